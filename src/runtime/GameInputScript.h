#pragma once
// Input from a file and input written to one, one event a line, so a game can be played by a
// script and a played game replayed from its record:
//   FRAME key NAME        a key pressed and let go (NAME: a letter or digit, Space, Enter, Escape,
//                         Backspace, Up, Down, Left, Right, KP1..KP9)
//   FRAME down NAME       a key pressed and held ...
//   FRAME up NAME         ... and let go
//   FRAME text TEXT       characters typed (the rest of the line)
//   FRAME click X Y       the left button pressed and let go at the screen point
//   FRAME move X Y        the mouse moved to the point
//   FRAME wheel N         the wheel turned by N steps
//   FRAME screenshot OUT  a picture of that frame written to OUT
//   # ...                 a comment; blank lines are skipped
// Frames count from 0 and must not go down. Events are fed before their frame runs.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "KitInput.h"

enum class TScriptAction { Key, Down, Up, Text, Click, Move, Wheel, Screenshot };

struct TScriptEvent {
  long long Frame = 0;
  TScriptAction Action = TScriptAction::Key;
  int Key = 0;       // Key, Down, Up
  int X = 0, Y = 0;  // Click, Move; Wheel: X the steps
  std::string Text = {};  // Text: UTF-8; Screenshot: the file
  bool operator==(const TScriptEvent&) const = default;
};

// The game's code of a key name, 0 when the name is unknown; and back ("" for codes without a name).
int ScriptKeyCode(const std::string& AName);
std::string ScriptKeyName(int ACode);

class TInputScript {
public:
  // Lines with more than this are refused, as are scripts of more events.
  static constexpr size_t MaxLineLength = 4096;
  static constexpr size_t MaxEvents = 1000000;
  static constexpr long long MaxFrame = 1LL << 40;

  // Raises Exception "FILE:LINE: MESSAGE" for the first line that is not an event.
  void Load(std::istream& AStream, const std::string& ASourceName);
  void LoadFromFile(const std::string& AFileName);
  const std::vector<TScriptEvent>& Events() const { return FEvents; }

  // Feeds the input with the events of the frame; returns the screenshots asked for in it.
  std::vector<std::string> Feed(long long AFrame, TKitInput& AInput);
  // The frame after the last event (0 for an empty script).
  long long EndFrame() const { return FEvents.empty() ? 0 : FEvents.back().Frame + 1; }

private:
  std::vector<TScriptEvent> FEvents;
  size_t FNext = 0;
};

// Writes the input events of each frame in the script's form: key presses and releases as down and
// up (a press let go within the frame as key), typed characters as text, left clicks, the last
// mouse position of a frame, wheel turns.
class TInputRecorder {
public:
  explicit TInputRecorder(std::ostream& AStream) : FStream(AStream) {}
  void Record(long long AFrame, const std::vector<TKitInputEvent>& AEvents);

private:
  std::ostream& FStream;
  int FLastWheel = 0;
};
