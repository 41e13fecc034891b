#include "PngEncoder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>

#include <zlib.h>

#include "Format.h"
#include "PngChunks.h"

namespace {

// Filtered bytes deflated as one run, and deflate's window: a run is primed with the window before it.
constexpr size_t RunBytes = size_t{1} << 20;
constexpr size_t WindowBytes = 32768;

enum TPngFilter : uint8_t { pfNone, pfSub, pfUp, pfAverage, pfPaeth };

struct TRowLayout {
  int Width = 0, Height = 0;
  bool Alpha = false;
  size_t Bpp = 0;        // bytes a pixel
  size_t RowBytes = 0;   // channel bytes of one row, without the filter byte
  size_t Filtered() const { return RowBytes + 1; }
};

// Row Y as PNG's channel bytes: R, G, B and, with alpha, A.
void ChannelBytes(const TImageData& image, const TRowLayout& layout, int y, uint8_t* out) {
  if (!layout.Alpha) {
    std::memcpy(out, image.ScanLine(y), layout.RowBytes);
    return;
  }
  const auto* pixels = reinterpret_cast<const uint32_t*>(image.ScanLine(y));
  for (int x = 0; x < layout.Width; ++x, out += 4) {
    const uint32_t v = pixels[x];
    out[0] = uint8_t(v >> 16);
    out[1] = uint8_t(v >> 8);
    out[2] = uint8_t(v);
    out[3] = uint8_t(v >> 24);
  }
}

// The filters' predictions of a byte from the one to its left (A), above (B) and above-left (C); left
// of a row's first pixel counts as zero. Each loop below is written so that the compiler vectorises it.
struct TPredictNone {
  static constexpr TPngFilter Filter = pfNone;
  static int Of(int, int, int) { return 0; }
};
struct TPredictSub {
  static constexpr TPngFilter Filter = pfSub;
  static int Of(int a, int, int) { return a; }
};
struct TPredictUp {
  static constexpr TPngFilter Filter = pfUp;
  static int Of(int, int b, int) { return b; }
};
struct TPredictAverage {
  static constexpr TPngFilter Filter = pfAverage;
  static int Of(int a, int b, int) { return (a + b) >> 1; }
};
struct TPredictPaeth {
  static constexpr TPngFilter Filter = pfPaeth;
  // The neighbour closest to a + b - c, ties in the order a, b, c.
  static int Of(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
  }
};

// The filtered bytes read as signed differences, summed by magnitude: small when the filter predicts well.
// Summed in 32 bits a block at a time (a block's sum stays below 2^31).
template <class Predict>
uint64_t FilteredMagnitude(const uint8_t* row, const uint8_t* prev, size_t n, size_t bpp) {
  constexpr size_t Block = size_t{1} << 23;
  uint64_t sum = 0;
  const size_t first = std::min(bpp, n);
  for (size_t i = 0; i < first; ++i) {
    const uint8_t v = uint8_t(row[i] - Predict::Of(0, prev[i], 0));
    sum += std::min<uint8_t>(v, uint8_t(-v));
  }
  for (size_t start = first; start < n; start += Block) {
    const size_t end = std::min(n, start + Block);
    uint32_t part = 0;
    for (size_t i = start; i < end; ++i) {
      const uint8_t v = uint8_t(row[i] - Predict::Of(row[i - bpp], prev[i], prev[i - bpp]));
      part += std::min<uint8_t>(v, uint8_t(-v));
    }
    sum += part;
  }
  return sum;
}

// The filter byte, then the filtered row.
template <class Predict>
void WriteFiltered(const uint8_t* row, const uint8_t* prev, size_t n, size_t bpp, uint8_t* out) {
  *out++ = Predict::Filter;
  const size_t first = std::min(bpp, n);
  for (size_t i = 0; i < first; ++i) out[i] = uint8_t(row[i] - Predict::Of(0, prev[i], 0));
  for (size_t i = first; i < n; ++i) out[i] = uint8_t(row[i] - Predict::Of(row[i - bpp], prev[i], prev[i - bpp]));
}

// Writes the row (Filtered() bytes at Out) with the filter of least magnitude, the first of equals.
// Prev is the row above (zeros above the first).
void FilterRow(const uint8_t* row, const uint8_t* prev, const TRowLayout& layout, uint8_t* out) {
  using TMagnitude = uint64_t (*)(const uint8_t*, const uint8_t*, size_t, size_t);
  using TWrite = void (*)(const uint8_t*, const uint8_t*, size_t, size_t, uint8_t*);
  static constexpr TMagnitude magnitudes[] = {FilteredMagnitude<TPredictNone>, FilteredMagnitude<TPredictSub>,
                                              FilteredMagnitude<TPredictUp>, FilteredMagnitude<TPredictAverage>,
                                              FilteredMagnitude<TPredictPaeth>};
  static constexpr TWrite writers[] = {WriteFiltered<TPredictNone>, WriteFiltered<TPredictSub>,
                                       WriteFiltered<TPredictUp>, WriteFiltered<TPredictAverage>,
                                       WriteFiltered<TPredictPaeth>};
  size_t best = 0;
  uint64_t bestSum = UINT64_MAX;
  for (size_t f = 0; f < std::size(magnitudes); ++f) {
    const uint64_t sum = magnitudes[f](row, prev, layout.RowBytes, layout.Bpp);
    if (sum < bestSum) bestSum = sum, best = f;
  }
  writers[best](row, prev, layout.RowBytes, layout.Bpp, out);
}

struct TRun {
  int FirstRow = 0, EndRow = 0;
  std::vector<uint8_t> Deflated;  // raw deflate, ending on a byte boundary (the last run finishes the stream)
  uint32_t Adler = 1;             // of the run's filtered bytes
  size_t FilteredSize = 0;
};

[[noreturn]] void ZlibFailed(int code) {
  throw EImagingError(Format("Cannot save the image as PNG: the compressor failed (zlib error %d).", code));
}

void DeflateRun(const TImageData& image, const TRowLayout& layout, int level, bool last, TRun& run) {
  // The rows just before the run are filtered again to give deflate the window it would have had.
  const int primeRows = int((WindowBytes + layout.Filtered() - 1) / layout.Filtered());
  const int startRow = std::max(0, run.FirstRow - primeRows);
  std::vector<uint8_t> filtered(size_t(run.EndRow - startRow) * layout.Filtered());
  std::vector<uint8_t> rows[2] = {std::vector<uint8_t>(layout.RowBytes), std::vector<uint8_t>(layout.RowBytes)};
  if (startRow > 0) ChannelBytes(image, layout, startRow - 1, rows[(startRow + 1) % 2].data());
  for (int y = startRow; y < run.EndRow; ++y) {
    std::vector<uint8_t>& row = rows[y % 2];
    const std::vector<uint8_t>& prev = rows[(y + 1) % 2];
    ChannelBytes(image, layout, y, row.data());
    FilterRow(row.data(), prev.data(), layout, filtered.data() + size_t(y - startRow) * layout.Filtered());
  }
  const size_t primed = size_t(run.FirstRow - startRow) * layout.Filtered();
  const std::span<const uint8_t> input(filtered.data() + primed, filtered.size() - primed);
  run.FilteredSize = input.size();
  run.Adler = uint32_t(adler32_z(1, input.data(), input.size()));

  z_stream z{};
  int code = deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  if (code != Z_OK) ZlibFailed(code);
  const size_t window = std::min(primed, WindowBytes);
  if (window > 0) deflateSetDictionary(&z, filtered.data() + primed - window, uInt(window));
  run.Deflated.resize(deflateBound(&z, uLong(input.size())) + 16);
  z.next_in = const_cast<Bytef*>(input.data());
  z.avail_in = uInt(input.size());
  z.next_out = run.Deflated.data();
  z.avail_out = uInt(run.Deflated.size());
  const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
  for (;;) {
    code = deflate(&z, flush);
    if (code == Z_STREAM_END || (code == Z_OK && z.avail_out > 0 && z.avail_in == 0 && !last)) break;
    if (code != Z_OK && code != Z_BUF_ERROR) {
      deflateEnd(&z);
      ZlibFailed(code);
    }
    const size_t used = run.Deflated.size() - z.avail_out;
    run.Deflated.resize(run.Deflated.size() * 2);
    z.next_out = run.Deflated.data() + used;
    z.avail_out = uInt(run.Deflated.size() - used);
  }
  run.Deflated.resize(run.Deflated.size() - z.avail_out);
  run.Deflated.shrink_to_fit();  // every run is kept until the file is written: hold only what it needs
  deflateEnd(&z);
}

// Runs every job on up to Threads threads; the first failure is raised after all have stopped.
template <typename Job>
void RunOnThreads(size_t jobs, int threads, Job job) {
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto work = [&] {
    for (size_t i; !failed && (i = next++) < jobs;) {
      try {
        job(i);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(failureLock);
        if (!failure) failure = std::current_exception();
        failed = true;
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones running share the work
    }
  }
  work();
  for (auto& thread : pool) thread.join();
  if (failure) std::rethrow_exception(failure);
}

// The two bytes before the deflate data: 32 KB window, the level's class, and the check bits.
std::array<uint8_t, 2> ZlibHeader(int level) {
  const int levelClass = level <= 1 ? 0 : level <= 5 ? 1 : level == 6 ? 2 : 3;
  const int cmf = 0x78;
  int flg = levelClass << 6;
  flg += (31 - (cmf << 8 | flg) % 31) % 31;
  return {uint8_t(cmf), uint8_t(flg)};
}

}  // namespace

std::vector<uint8_t> EncodePng(const TImageData& image, const TPngEncodeOptions& options) {
  if (image.Empty()) throw EImagingError("Cannot save an empty image.");
  const TImageFormat format = image.Format();
  if (format != ifR8G8B8 && format != ifA8R8G8B8) {
    throw EImagingError("Cannot save the image as PNG: only 24- and 32-bit pictures are encoded here.");
  }
  TRowLayout layout;
  layout.Width = image.Width();
  layout.Height = image.Height();
  layout.Alpha = format == ifA8R8G8B8;
  layout.Bpp = layout.Alpha ? 4 : 3;
  layout.RowBytes = size_t(layout.Width) * layout.Bpp;
  const int level = std::clamp(options.Level, 1, 9);

  const int rowsPerRun = int(std::max<size_t>(1, RunBytes / layout.Filtered()));
  std::vector<TRun> runs;
  for (int y = 0; y < layout.Height; y += rowsPerRun) {
    TRun& run = runs.emplace_back();
    run.FirstRow = y;
    run.EndRow = std::min(layout.Height, y + rowsPerRun);
  }
  const int hardware = int(std::max(1u, std::thread::hardware_concurrency()));
  const int threads = std::clamp(options.Threads > 0 ? options.Threads : hardware, 1, int(runs.size()));
  RunOnThreads(runs.size(), threads,
               [&](size_t i) { DeflateRun(image, layout, level, i + 1 == runs.size(), runs[i]); });

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  AppendU32BE(header, uint32_t(layout.Width));
  AppendU32BE(header, uint32_t(layout.Height));
  header.insert(header.end(), {8, uint8_t(layout.Alpha ? 6 : 2), 0, 0, 0});  // depth, colour type, methods
  AppendChunk(file, "IHDR", header);

  uint32_t adler = 1;
  size_t total = 0;
  for (const TRun& run : runs) {
    adler = uint32_t(adler32_combine(adler, run.Adler, z_off_t(run.FilteredSize)));
    total += run.Deflated.size() + 12;
  }
  file.reserve(file.size() + total + 32);
  const auto zlibHeader = ZlibHeader(level);
  runs.front().Deflated.insert(runs.front().Deflated.begin(), zlibHeader.begin(), zlibHeader.end());
  AppendU32BE(runs.back().Deflated, adler);
  for (TRun& run : runs) {
    AppendChunk(file, "IDAT", run.Deflated);
    std::vector<uint8_t>().swap(run.Deflated);
  }
  AppendChunk(file, "IEND", {});
  return file;
}
