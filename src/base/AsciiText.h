#pragma once
// The one ASCII case fold and the byte comparison built on it: only the letters a..z fold, every other
// byte compares by its unsigned value, as the game's name lookups and the scripts' string lists need.
#include <algorithm>
#include <string_view>

inline unsigned char FoldAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

// <0, 0 or >0; with Fold the letters compare without regard to case. No copies are made.
template <bool Fold>
int CompareAsciiBytes(std::string_view A, std::string_view B) {
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char a = static_cast<unsigned char>(A[i]);
    unsigned char b = static_cast<unsigned char>(B[i]);
    if constexpr (Fold) {
      a = FoldAscii(a);
      b = FoldAscii(b);
    }
    if (a != b) return a < b ? -1 : 1;
  }
  return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
}
