/*
 * Counts frames and returns the length of each, measured or fixed.
 */
#include "KitTimer.h"

#include <algorithm>

TKitTimer::TKitTimer() : FLast(std::chrono::steady_clock::now()) {}

float TKitTimer::Update() {
  ++FFrames;
  const auto now = std::chrono::steady_clock::now();
  const float measured = std::chrono::duration<float>(now - FLast).count();
  FLast = now;
  // FLast has already moved on, so going back to the clock does not count the fixed frames as one
  // long one.
  if (FFixed > 0.0f) return FFixed;
  return std::clamp(measured, 0.0f, MaxFrameTime);
}
