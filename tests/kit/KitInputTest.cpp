/*
 * Checks the translation of GLFW keys to the game's codes, the input state with its event queue,
 * and the frame timer. Input calls update the held state and queue an event when something
 * changed, dropping repeats. TakeEvents hands the queue over and empties it, so a test can also
 * call it to discard events it does not count. No window is opened: GLFW is used here for its key
 * constants.
 */
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>
#include <limits>

#include "KitGLFWInput.h"
#include "KitInput.h"
#include "KitTimer.h"

namespace {
struct TKeyCase {
  int GLFW;
  int Kit;
};

class KitKeyTableTest : public ::testing::TestWithParam<TKeyCase> {};

TEST_P(KitKeyTableTest, GLFWKeysMapToTheGameCodes) { EXPECT_EQ(KitKeyFromGLFW(GetParam().GLFW), GetParam().Kit); }

// Letters, digits and space keep their values, and the function and keypad digit keys are tried at
// both ends of their runs, such as F1 to F12 as 258 to 269. The last two keys have no game code
// and give 0; GLFW_KEY_UNKNOWN is -1, which would be out of bounds as a plain table index.
INSTANTIATE_TEST_SUITE_P(Keys, KitKeyTableTest,
                         ::testing::Values(TKeyCase{GLFW_KEY_SPACE, 32}, TKeyCase{GLFW_KEY_A, 65},
                                           TKeyCase{GLFW_KEY_W, 87}, TKeyCase{GLFW_KEY_Z, 90},
                                           TKeyCase{GLFW_KEY_0, 48}, TKeyCase{GLFW_KEY_9, 57},
                                           TKeyCase{GLFW_KEY_ESCAPE, 257}, TKeyCase{GLFW_KEY_F1, 258},
                                           TKeyCase{GLFW_KEY_F12, 269}, TKeyCase{GLFW_KEY_UP, 283},
                                           TKeyCase{GLFW_KEY_DOWN, 284}, TKeyCase{GLFW_KEY_LEFT, 285},
                                           TKeyCase{GLFW_KEY_RIGHT, 286}, TKeyCase{GLFW_KEY_ENTER, 294},
                                           TKeyCase{GLFW_KEY_BACKSPACE, 295}, TKeyCase{GLFW_KEY_KP_0, 302},
                                           TKeyCase{GLFW_KEY_KP_1, 303}, TKeyCase{GLFW_KEY_KP_5, 307},
                                           TKeyCase{GLFW_KEY_KP_9, 311}, TKeyCase{GLFW_KEY_KP_ENTER, 318},
                                           TKeyCase{GLFW_KEY_CAPS_LOCK, 0}, TKeyCase{GLFW_KEY_UNKNOWN, 0}));

TEST(KitInputTest, StateAndEventsInOrderWithRepeatsDropped) {
  TKitInput input;
  input.PressKey('W');
  input.PressKey('W');  // a repeat
  EXPECT_TRUE(input.KeyDown('W'));
  input.MoveMouse(10, 20);
  input.MoveMouse(10, 20);  // no move
  input.PressButton(0);
  input.SetWheel(2);
  input.SetWheel(2);
  // Turning is relative: 2 - 3 = -1, and the event carries that new position, not the turn.
  input.TurnWheel(-3);
  input.TypeCharacter(0x159);
  input.ReleaseKey('W');
  input.ReleaseKey('W');  // not held
  input.ReleaseButton(0);
  const std::vector<TKitInputEvent> events = input.TakeEvents();
  using K = TKitInputEventKind;
  const std::vector<TKitInputEvent> expected = {
      {.Kind = K::KeyDown, .Key = 'W'},
      {.Kind = K::MouseMove, .X = 10, .Y = 20},
      {.Kind = K::MouseDown, .X = 10, .Y = 20, .Button = 0},
      {.Kind = K::Wheel, .Wheel = 2},
      {.Kind = K::Wheel, .Wheel = -1},
      {.Kind = K::Character, .Char = 0x159},
      {.Kind = K::KeyUp, .Key = 'W'},
      {.Kind = K::MouseUp, .X = 10, .Y = 20, .Button = 0},
  };
  EXPECT_EQ(events, expected);
  EXPECT_TRUE(input.TakeEvents().empty());
  EXPECT_EQ(input.WheelPosition(), -1);
  EXPECT_FALSE(input.KeyDown('W'));
}

TEST(KitInputTest, TheWheelStopsAtItsLimitBothWays) {
  for (const int direction : {1, -1}) {
    TKitInput input;
    // The turns add up to 3,000,000,000, past the int maximum of 2,147,483,647, so the position
    // has to be limited along the way, not at the end.
    for (int i = 0; i < 3000; ++i) input.TurnWheel(direction * 1000000);  // a script may turn this far
    EXPECT_EQ(input.WheelPosition(), direction * TKitInput::WheelLimit);
    input.SetWheel(direction * std::numeric_limits<int>::max());
    EXPECT_EQ(input.WheelPosition(), direction * TKitInput::WheelLimit);
    const std::vector<TKitInputEvent> events = input.TakeEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().Wheel, direction * TKitInput::WheelLimit);
  }
}

TEST(KitInputTest, ReleaseAllLetsGoOfHeldKeysAndButtons) {
  TKitInput input;
  input.PressKey(KitKey::KP6);
  input.PressButton(1);
  // Discards the two presses, so the two events counted below are the releases.
  input.TakeEvents();
  input.ReleaseAll();
  EXPECT_FALSE(input.KeyDown(KitKey::KP6));
  EXPECT_FALSE(input.ButtonDown(1));
  EXPECT_EQ(input.TakeEvents().size(), 2u);
}

TEST(KitTimerTest, FixedStepAndClampedClock) {
  TKitTimer timer;
  timer.SetFixedFrameTime(1.0f / 60);
  EXPECT_FLOAT_EQ(timer.Update(), 1.0f / 60);
  // Zero ends the fixed step and goes back to measured time.
  timer.SetFixedFrameTime(0);
  const float measured = timer.Update();
  EXPECT_GE(measured, 0.0f);
  EXPECT_LE(measured, TKitTimer::MaxFrameTime);
  EXPECT_EQ(timer.Frames(), 2);
}
}  // namespace
