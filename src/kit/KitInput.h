#pragma once
// The kit's input: which keys are held (by the game's key codes), the mouse position, its buttons,
// the absolute wheel position and the characters typed, plus the events in the order they came.
// A window layer (GLFW, a script player, a test) feeds it; the game reads state and takes events.
#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

// Key codes: printable keys by their upper-case character code, special keys from 256 up.
namespace KitKey {
constexpr int Space = 32;
constexpr int Special = 256;
constexpr int Escape = 257;
constexpr int F1 = 258;  // F1..F25 are 258..282
constexpr int Up = 283;
constexpr int Down = 284;
constexpr int Left = 285;
constexpr int Right = 286;
constexpr int LeftShift = 287;
constexpr int RightShift = 288;
constexpr int LeftCtrl = 289;
constexpr int RightCtrl = 290;
constexpr int LeftAlt = 291;
constexpr int RightAlt = 292;
constexpr int Tab = 293;
constexpr int Enter = 294;
constexpr int Backspace = 295;
constexpr int Insert = 296;
constexpr int Delete = 297;
constexpr int PageUp = 298;
constexpr int PageDown = 299;
constexpr int Home = 300;
constexpr int End = 301;
constexpr int KP0 = 302;  // keypad 0..9 are 302..311
constexpr int KP1 = 303;
constexpr int KP2 = 304;
constexpr int KP3 = 305;
constexpr int KP4 = 306;
constexpr int KP5 = 307;
constexpr int KP6 = 308;
constexpr int KP7 = 309;
constexpr int KP8 = 310;
constexpr int KP9 = 311;
constexpr int KPEnter = 318;
}  // namespace KitKey

namespace KitMouse {
constexpr int Left = 0;
constexpr int Right = 1;
constexpr int Middle = 2;
}  // namespace KitMouse

enum class TKitInputEventKind { KeyDown, KeyUp, Character, MouseDown, MouseUp, MouseMove, Wheel };

struct TKitInputEvent {
  TKitInputEventKind Kind = TKitInputEventKind::KeyDown;
  int Key = 0;          // KeyDown, KeyUp
  uint32_t Char = 0;    // Character: a Unicode code point
  int X = 0, Y = 0;     // mouse events: the position when it happened
  int Button = 0;       // MouseDown, MouseUp
  int Wheel = 0;        // Wheel: the new absolute position
  bool operator==(const TKitInputEvent&) const = default;
};

class TKitInput {
public:
  bool KeyDown(int Key) const { return FKeys.count(Key) > 0; }
  bool ButtonDown(int Button) const { return FButtons.count(Button) > 0; }
  int MouseX() const { return FMouseX; }
  int MouseY() const { return FMouseY; }
  int WheelPosition() const { return FWheel; }

  // Feeding. A press of a key already held is a repeat and is dropped; so is a release of a key
  // not held, a move to the same point and a wheel that did not turn.
  void PressKey(int Key);
  void ReleaseKey(int Key);
  void TypeCharacter(uint32_t Char);
  void MoveMouse(int X, int Y);
  void PressButton(int Button);
  void ReleaseButton(int Button);
  // Relative turns (a GLFW scroll) add to the absolute position, which stops at +-WheelLimit, so
  // the turn between two positions is always an int.
  static constexpr int WheelLimit = (1 << 30) - 1;
  void TurnWheel(int Steps) { SetWheel(int(std::clamp<long long>(0LL + FWheel + Steps, -WheelLimit, WheelLimit))); }
  void SetWheel(int Position);
  // Lets go of every key and button (a window losing focus never sends their releases).
  void ReleaseAll();

  // The events since the last call, oldest first.
  std::vector<TKitInputEvent> TakeEvents();
  // The events TakeEvents would return, left in place (a recorder reads them).
  const std::vector<TKitInputEvent>& PendingEvents() const { return FEvents; }

private:
  void Push(TKitInputEvent Event) { FEvents.push_back(Event); }

  std::set<int> FKeys;
  std::set<int> FButtons;
  int FMouseX = 0, FMouseY = 0;
  int FWheel = 0;
  std::vector<TKitInputEvent> FEvents;
};
