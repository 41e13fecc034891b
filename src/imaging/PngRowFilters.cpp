#include "PngRowFilters.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

enum TPngFilter : uint8_t { pfNone, pfSub, pfUp, pfAverage, pfPaeth };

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

}  // namespace

void FilterPngRow(const uint8_t* row, const uint8_t* prev, size_t rowBytes, size_t bpp, uint8_t* out) {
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
    const uint64_t sum = magnitudes[f](row, prev, rowBytes, bpp);
    if (sum < bestSum) bestSum = sum, best = f;
  }
  writers[best](row, prev, rowBytes, bpp, out);
}

