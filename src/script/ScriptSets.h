#pragma once
// Sets of ordinals 0..255 as 256 bits. A set whose element type ends below 64 lives in an Int cell as a
// 64-bit mask (the fast, common case); a wider one lives in a Str cell as its 32 bytes of bits (null for
// the empty set), shared on assignment and copied before it changes, like a string. The compiler folds
// constant sets with the same type the executor uses, and the executor reads any byte string as a set
// (missing bytes are empty), so damaged byte code can only give a wrong set, never a bad read.
#include <cstdint>
#include <cstring>
#include <string>

namespace ScriptSets {

constexpr int64_t MaxOrdinal = 255;   // the largest member of any set
constexpr int64_t MaskOrdinal = 63;   // sets of element types up to this live in a 64-bit mask
constexpr size_t Bytes = 32;

struct TBits {
  uint64_t W[4] = {0, 0, 0, 0};

  static TBits FromMask(int64_t mask) {
    TBits b;
    b.W[0] = static_cast<uint64_t>(mask);
    return b;
  }
  // The bytes of a wide set; shorter text leaves the rest empty, longer text is cut.
  static TBits FromText(const std::string& text) {
    TBits b;
    std::memcpy(b.W, text.data(), text.size() < Bytes ? text.size() : Bytes);
    return b;
  }
  std::string Text() const {  // empty for the empty set, else all 32 bytes
    if (Empty()) return std::string();
    return std::string(reinterpret_cast<const char*>(W), Bytes);
  }
  int64_t Mask() const { return static_cast<int64_t>(W[0]); }
  bool Empty() const { return (W[0] | W[1] | W[2] | W[3]) == 0; }
  bool Has(int64_t v) const { return v >= 0 && v <= MaxOrdinal && ((W[v >> 6] >> (v & 63)) & 1); }
  void Add(int64_t v) {
    if (v >= 0 && v <= MaxOrdinal) W[v >> 6] |= uint64_t{1} << (v & 63);
  }
  void Remove(int64_t v) {
    if (v >= 0 && v <= MaxOrdinal) W[v >> 6] &= ~(uint64_t{1} << (v & 63));
  }
  // Members Lo..Hi, clipped to 0..255; nothing when Lo > Hi.
  void AddRange(int64_t lo, int64_t hi) {
    if (lo < 0) lo = 0;
    if (hi > MaxOrdinal) hi = MaxOrdinal;
    for (int64_t v = lo; v <= hi; ++v) W[v >> 6] |= uint64_t{1} << (v & 63);
  }
  // Members outside Lo..Hi removed (a set stored into a narrower set type).
  void Clip(int64_t lo, int64_t hi) {
    TBits keep;
    keep.AddRange(lo, hi);
    for (int i = 0; i < 4; ++i) W[i] &= keep.W[i];
  }
  TBits operator|(const TBits& o) const { return Each(o, [](uint64_t a, uint64_t b) { return a | b; }); }
  TBits operator&(const TBits& o) const { return Each(o, [](uint64_t a, uint64_t b) { return a & b; }); }
  TBits Minus(const TBits& o) const { return Each(o, [](uint64_t a, uint64_t b) { return a & ~b; }); }
  bool operator==(const TBits& o) const {
    return W[0] == o.W[0] && W[1] == o.W[1] && W[2] == o.W[2] && W[3] == o.W[3];
  }
  bool SubsetOf(const TBits& o) const { return Minus(o).Empty(); }

private:
  template <class F>
  TBits Each(const TBits& o, F f) const {
    TBits r;
    for (int i = 0; i < 4; ++i) r.W[i] = f(W[i], o.W[i]);
    return r;
  }
};

// Bits 0..63 from Lo to Hi (clipped), the mask form of a range.
inline int64_t RangeMask(int64_t lo, int64_t hi) {
  if (lo < 0) lo = 0;
  if (hi > MaskOrdinal) hi = MaskOrdinal;
  if (lo > hi) return 0;
  const uint64_t upper = hi == 63 ? ~uint64_t{0} : (uint64_t{1} << (hi + 1)) - 1;
  return static_cast<int64_t>(upper & ~((uint64_t{1} << lo) - 1));
}

}  // namespace ScriptSets
