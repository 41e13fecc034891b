/*
 * Computes scroll ranges and wheel steps in whole numbers; only the wheel keeps state between
 * calls.
 */
#include "MapViewMath.h"

#include <algorithm>

namespace {
constexpr int WheelNotch = 120;
}

TScrollRange ScrollRange(int MapPixels, int ViewPixels) {
  const int view = std::max(0, ViewPixels);
  return {std::max(0, MapPixels - view), std::max(1, view)};
}

int TWheelZoom::Feed(int Delta) {
  if ((Delta > 0 && FAccumulated < 0) || (Delta < 0 && FAccumulated > 0)) FAccumulated = 0;
  FAccumulated += Delta;
  const int steps = FAccumulated / WheelNotch;
  // Deltas of 50, 50 and 50 return 0, 0 and 1, leaving 30.
  FAccumulated -= steps * WheelNotch;
  return steps;
}
