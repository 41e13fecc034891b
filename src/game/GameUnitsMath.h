#pragma once
// 32-bit integer arithmetic as the game rules define it: scripts may set any value, so sums and
// products wrap around instead of overflowing, and reals round halves to the even integer.
#include <cmath>
#include <cstdint>

inline int WrapAdd(int A, int B) { return static_cast<int>(static_cast<int64_t>(A) + B); }
inline int WrapSub(int A, int B) { return static_cast<int>(static_cast<int64_t>(A) - B); }
inline int WrapMul(int A, int B) {
  return static_cast<int>(static_cast<uint32_t>(A) * static_cast<uint32_t>(B));
}
inline int WrapNeg(int A) { return WrapSub(0, A); }

// Nearest integer, halves to even; the result wraps into 32 bits like an assignment would.
inline int RoundHalfEven(double Value) {
  if (!std::isfinite(Value)) return 0;
  double rounded = std::round(Value);
  if (std::fabs(Value - std::trunc(Value)) == 0.5) rounded = 2.0 * std::round(Value / 2.0);
  if (std::fabs(rounded) >= 9.0e18) return 0;
  return static_cast<int>(static_cast<int64_t>(rounded));
}
