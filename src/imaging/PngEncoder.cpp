#include "PngEncoder.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>

#include <zlib.h>

#include "Format.h"
#include "PngChunks.h"
#include "PngRowFilters.h"

namespace {

// Filtered bytes deflated as one run, and deflate's window: a run is primed with the window before it.
constexpr size_t RunBytes = size_t{1} << 20;
constexpr size_t WindowBytes = 32768;

struct TRowLayout {
  int Width = 0, Height = 0;
  bool Alpha = false;
  size_t Bpp = 0;       // bytes a pixel
  size_t RowBytes = 0;  // channel bytes of one row, without the filter byte
  size_t Filtered() const { return RowBytes + 1; }
  // Rows before a run whose filtered bytes fill deflate's window.
  int PrimeRows() const { return int((WindowBytes + Filtered() - 1) / Filtered()); }
};

// Row Y of the picture as PNG's channel bytes: R, G, B and, with alpha, A.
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

struct TRun {
  int FirstRow = 0, EndRow = 0;
  std::vector<uint8_t> Deflated;  // raw deflate, ending on a byte boundary (the last run finishes the stream)
  uint32_t Adler = 1;             // of the run's filtered bytes
  size_t FilteredSize = 0;
};

// Rows of the picture that a caller handed over: Count rows from Source's row SourceFirst on. Source is
// a shared (copy-on-write) picture, so the caller may go on with its own copy.
struct TRowSpan {
  TImageData Source;
  int SourceFirst = 0, PictureFirst = 0, Count = 0;
};

// A run's rows, from the row above its priming rows on.
struct TRunJob {
  size_t Index = 0;
  int FirstRowHeld = 0;
  std::vector<TRowSpan> Spans;
};

[[noreturn]] void ZlibFailed(int code) {
  throw EImagingError(Format("Cannot save the image as PNG: the compressor failed (zlib error %d).", code));
}

void DeflateRun(const TRowLayout& layout, int level, bool last, const TRunJob& job, TRun& run) {
  // The rows just before the run are filtered again to give deflate the window it would have had.
  const int startRow = std::max(0, run.FirstRow - layout.PrimeRows());
  std::vector<uint8_t> filtered(size_t(run.EndRow - startRow) * layout.Filtered());
  const std::vector<uint8_t> zeros(startRow == 0 ? layout.RowBytes : 0);
  std::vector<uint8_t> rows(size_t(run.EndRow - job.FirstRowHeld) * layout.RowBytes);
  const auto held = [&](int y) { return rows.data() + size_t(y - job.FirstRowHeld) * layout.RowBytes; };
  for (const TRowSpan& span : job.Spans)
    for (int i = 0; i < span.Count; ++i) ChannelBytes(span.Source, layout, span.SourceFirst + i, held(span.PictureFirst + i));
  for (int y = startRow; y < run.EndRow; ++y) {
    FilterPngRow(held(y), y == 0 ? zeros.data() : held(y - 1), layout.RowBytes, layout.Bpp,
                 filtered.data() + size_t(y - startRow) * layout.Filtered());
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

// The two bytes before the deflate data: 32 KB window, the level's class, and the check bits.
std::array<uint8_t, 2> ZlibHeader(int level) {
  const int levelClass = level <= 1 ? 0 : level <= 5 ? 1 : level == 6 ? 2 : 3;
  const int cmf = 0x78;
  int flg = levelClass << 6;
  flg += (31 - (cmf << 8 | flg) % 31) % 31;
  return {uint8_t(cmf), uint8_t(flg)};
}

}  // namespace

struct TPngRowEncoder::TState {
  TRowLayout Layout;
  int Level = 6;
  std::vector<TRun> Runs;
  // The rows gathered for the next run (with those that prime it), and the next row to come.
  TRunJob Gathering;
  int NextRow = 0;

  std::mutex Lock;
  std::condition_variable WorkReady, SpaceFree;
  std::deque<TRunJob> Queue;
  size_t MaxQueued = 0;
  bool Closing = false;
  std::exception_ptr Failure;
  std::vector<std::thread> Workers;
  bool Finished = false;

  // The job that gathers run Index's rows, holding already those it shares with the run before.
  TRunJob Gather(size_t index, const TRunJob* previous) const {
    const TRun& run = Runs[index];
    TRunJob job;
    job.Index = index;
    job.FirstRowHeld = std::max(0, run.FirstRow - Layout.PrimeRows() - 1);
    if (!previous) return job;
    for (const TRowSpan& span : previous->Spans) {
      const int skip = std::max(0, job.FirstRowHeld - span.PictureFirst);
      if (skip < span.Count) job.Spans.push_back({span.Source, span.SourceFirst + skip, span.PictureFirst + skip,
                                                  span.Count - skip});
    }
    return job;
  }

  void Work() {
    for (;;) {
      TRunJob job;
      {
        std::unique_lock<std::mutex> lock(Lock);
        WorkReady.wait(lock, [&] { return !Queue.empty() || Closing; });
        if (Queue.empty()) return;
        job = std::move(Queue.front());
        Queue.pop_front();
        SpaceFree.notify_one();
        if (Failure) continue;
      }
      try {
        DeflateRun(Layout, Level, job.Index + 1 == Runs.size(), job, Runs[job.Index]);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(Lock);
        if (!Failure) Failure = std::current_exception();
        SpaceFree.notify_all();
      }
    }
  }

  void Hand(TRunJob job) {
    if (Workers.empty()) return DeflateRun(Layout, Level, job.Index + 1 == Runs.size(), job, Runs[job.Index]);
    std::unique_lock<std::mutex> lock(Lock);
    SpaceFree.wait(lock, [&] { return Queue.size() < MaxQueued || Failure; });
    if (Failure) std::rethrow_exception(Failure);
    Queue.push_back(std::move(job));
    WorkReady.notify_one();
  }

  // Lets the workers finish what is queued (or, when Abandon, only what they hold) and waits for them.
  void StopWorkers(bool abandon) {
    {
      const std::lock_guard<std::mutex> lock(Lock);
      Closing = true;
      if (abandon) Queue.clear();
    }
    WorkReady.notify_all();
    for (auto& worker : Workers) worker.join();
    Workers.clear();
  }
};

TPngRowEncoder::TPngRowEncoder(int width, int height, bool alpha, const TPngEncodeOptions& options)
    : F(std::make_unique<TState>()) {
  if (width < 1 || height < 1) throw EImagingError("Cannot save an empty image.");
  TRowLayout& layout = F->Layout;
  layout.Width = width;
  layout.Height = height;
  layout.Alpha = alpha;
  layout.Bpp = alpha ? 4 : 3;
  layout.RowBytes = size_t(width) * layout.Bpp;
  F->Level = std::clamp(options.Level, 1, 9);
  const int rowsPerRun = int(std::max<size_t>(1, RunBytes / layout.Filtered()));
  for (int y = 0; y < height; y += rowsPerRun) {
    TRun& run = F->Runs.emplace_back();
    run.FirstRow = y;
    run.EndRow = std::min(height, y + rowsPerRun);
  }
  F->Gathering = F->Gather(0, nullptr);
  const int hardware = int(std::max(1u, std::thread::hardware_concurrency()));
  const int threads = std::clamp(options.Threads > 0 ? options.Threads : hardware, 1, int(F->Runs.size()));
  // Enough waiting runs for a strip of rows to be queued while the caller draws the next one.
  F->MaxQueued = size_t(4 * threads);
  for (int t = 0; t < threads && threads > 1; ++t) {
    try {
      F->Workers.emplace_back([state = F.get()] { state->Work(); });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones running share the work
    }
  }
}

TPngRowEncoder::~TPngRowEncoder() { F->StopWorkers(true); }

void TPngRowEncoder::AddRows(const TImageData& source, int first, int count) {
  const TRowLayout& layout = F->Layout;
  if (source.Format() != (layout.Alpha ? ifA8R8G8B8 : ifR8G8B8) || source.Width() != layout.Width) {
    throw EImagingError("Cannot save the image as PNG: the rows do not match the picture.");
  }
  if (count < 0 || first < 0 || int64_t{first} + count > source.Height() ||
      int64_t{F->NextRow} + count > layout.Height) {
    throw EImagingError("Cannot save the image as PNG: rows outside the picture.");
  }
  while (count > 0) {
    TRunJob& gathering = F->Gathering;
    const int take = std::min(count, F->Runs[gathering.Index].EndRow - F->NextRow);
    gathering.Spans.push_back({source, first, F->NextRow, take});
    F->NextRow += take;
    first += take;
    count -= take;
    if (F->NextRow < F->Runs[gathering.Index].EndRow) continue;
    TRunJob finished = std::move(gathering);
    if (finished.Index + 1 < F->Runs.size()) F->Gathering = F->Gather(finished.Index + 1, &finished);
    F->Hand(std::move(finished));
  }
}

std::vector<uint8_t> TPngRowEncoder::Finish() {
  const TRowLayout& layout = F->Layout;
  if (F->NextRow != layout.Height) {
    throw EImagingError(Format("Cannot save the image as PNG: %d of its %d rows were given.", F->NextRow,
                               layout.Height));
  }
  if (F->Finished) throw EImagingError("Cannot save the image as PNG: the file was already made.");
  F->Finished = true;
  F->StopWorkers(false);
  if (F->Failure) std::rethrow_exception(F->Failure);
  std::vector<TRun>& runs = F->Runs;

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
  const auto zlibHeader = ZlibHeader(F->Level);
  runs.front().Deflated.insert(runs.front().Deflated.begin(), zlibHeader.begin(), zlibHeader.end());
  AppendU32BE(runs.back().Deflated, adler);
  for (TRun& run : runs) {
    AppendChunk(file, "IDAT", run.Deflated);
    std::vector<uint8_t>().swap(run.Deflated);
  }
  AppendChunk(file, "IEND", {});
  return file;
}

std::vector<uint8_t> EncodePng(const TImageData& image, const TPngEncodeOptions& options) {
  if (image.Empty()) throw EImagingError("Cannot save an empty image.");
  const TImageFormat format = image.Format();
  if (format != ifR8G8B8 && format != ifA8R8G8B8) {
    throw EImagingError("Cannot save the image as PNG: only 24- and 32-bit pictures are encoded here.");
  }
  TPngRowEncoder encoder(image.Width(), image.Height(), format == ifA8R8G8B8, options);
  encoder.AddRows(image, 0, image.Height());
  return encoder.Finish();
}
