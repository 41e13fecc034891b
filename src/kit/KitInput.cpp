/*
 * Compares incoming input with the state held so far and queues an event only for a real change.
 * Typed characters have no held state, so each one is queued. Taking the events empties the queue
 * but leaves the held keys, buttons and positions alone.
 */
#include "KitInput.h"

#include <algorithm>
#include <utility>

void TKitInput::PressKey(int Key) {
  if (!FKeys.insert(Key).second) return;
  Push({.Kind = TKitInputEventKind::KeyDown, .Key = Key});
}

void TKitInput::ReleaseKey(int Key) {
  if (!FKeys.erase(Key)) return;
  Push({.Kind = TKitInputEventKind::KeyUp, .Key = Key});
}

void TKitInput::TypeCharacter(uint32_t Char) { Push({.Kind = TKitInputEventKind::Character, .Char = Char}); }

void TKitInput::MoveMouse(int X, int Y) {
  if (X == FMouseX && Y == FMouseY) return;
  FMouseX = X;
  FMouseY = Y;
  Push({.Kind = TKitInputEventKind::MouseMove, .X = X, .Y = Y});
}

void TKitInput::PressButton(int Button) {
  if (!FButtons.insert(Button).second) return;
  // Carries the last position given to MoveMouse, so a feeder has to move the mouse before it
  // presses.
  Push({.Kind = TKitInputEventKind::MouseDown, .X = FMouseX, .Y = FMouseY, .Button = Button});
}

void TKitInput::ReleaseButton(int Button) {
  if (!FButtons.erase(Button)) return;
  Push({.Kind = TKitInputEventKind::MouseUp, .X = FMouseX, .Y = FMouseY, .Button = Button});
}

void TKitInput::SetWheel(int Position) {
  Position = std::clamp(Position, -WheelLimit, WheelLimit);
  if (Position == FWheel) return;
  FWheel = Position;
  Push({.Kind = TKitInputEventKind::Wheel, .Wheel = Position});
}

// Goes through the release methods so that each held key and button still yields its up event.
void TKitInput::ReleaseAll() {
  while (!FKeys.empty()) ReleaseKey(*FKeys.begin());
  while (!FButtons.empty()) ReleaseButton(*FButtons.begin());
}

std::vector<TKitInputEvent> TKitInput::TakeEvents() { return std::exchange(FEvents, {}); }
