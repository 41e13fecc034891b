#pragma once
// The editor's clock: microseconds of a monotonic counter; only differences of two readings mean anything.
#include <chrono>
#include <cstdint>

inline int64_t EditorClockMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
