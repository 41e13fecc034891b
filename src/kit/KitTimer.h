#pragma once
// The frame timer: the time between two frames in seconds, measured on a monotonic clock, or a
// fixed step for runs that must repeat exactly (headless runs, replays, tests).
#include <chrono>

class TKitTimer {
public:
  // A frame never counts longer than this: a stall (a dragged window, a debugger) must not make
  // the game jump.
  static constexpr float MaxFrameTime = 0.25f;

  TKitTimer();
  // From now on every frame lasts Seconds; 0 goes back to the clock.
  void SetFixedFrameTime(float Seconds) { FFixed = Seconds; }
  float FixedFrameTime() const { return FFixed; }
  // Seconds since the previous call (or since construction), clamped to 0..MaxFrameTime.
  float Update();
  // Frames counted by Update.
  long long Frames() const { return FFrames; }

private:
  std::chrono::steady_clock::time_point FLast;
  float FFixed = 0.0f;
  long long FFrames = 0;
};
