/*
 * Turns lines of text into input events and input events back into lines. Load passes each line to
 * ParseLine and keeps the events in frame order; Feed then plays them into a TKitInput, with FNext
 * marking the next event due. Record goes the other way and writes one frame's events at a time.
 * Both directions share KeyNames, so a key added there can be both read and written.
 */
#include "GameInputScript.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "Errors.h"
#include "KitUtf8.h"

namespace {
struct TKeyName {
  const char* Name;
  int Code;
};
// Letters and digits are missing because their codes are their own characters. Names are compared
// exactly, including case.
constexpr TKeyName KeyNames[] = {
    {"Space", KitKey::Space}, {"Enter", KitKey::Enter}, {"Escape", KitKey::Escape}, {"Backspace", KitKey::Backspace},
    {"Up", KitKey::Up},       {"Down", KitKey::Down},   {"Left", KitKey::Left},     {"Right", KitKey::Right},
    {"KP1", KitKey::KP1},     {"KP2", KitKey::KP2},     {"KP3", KitKey::KP3},       {"KP4", KitKey::KP4},
    {"KP5", KitKey::KP5},     {"KP6", KitKey::KP6},     {"KP7", KitKey::KP7},       {"KP8", KitKey::KP8},
    {"KP9", KitKey::KP9},     {"KP0", KitKey::KP0}};

// Accepts a string only when all of it is a number: "12x" stops at the x and fails, as do an empty
// string, a leading plus and a value too large for long long.
bool ParseInt(const std::string& S, long long& Value) {
  const char* end = S.data() + S.size();
  auto [ptr, error] = std::from_chars(S.data(), end, Value);
  return error == std::errc() && ptr == end;
}

// One line into an event; the reason when it is not one.
std::string ParseLine(const std::string& Line, TScriptEvent& Event) {
  std::istringstream in(Line);
  std::string frame, action;
  in >> frame >> action;
  long long number = 0;
  // A missing frame arrives here as an empty string and fails in ParseInt. The upper limit also
  // leaves room for the + 1 in EndFrame.
  if (!ParseInt(frame, number) || number < 0 || number > TInputScript::MaxFrame) return "a frame number expected";
  Event.Frame = number;
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  // The number of words must match exactly, so extra words are refused. The limits make the casts
  // to int lossless, and X and Y are set only after each value has passed; for one value Y becomes
  // 0.
  const auto coordinates = [&](int Count) {
    if (int(words.size()) != Count) return false;
    long long v[2] = {0, 0};
    for (int i = 0; i < Count; ++i)
      if (!ParseInt(words[size_t(i)], v[i]) || v[i] < -1000000 || v[i] > 1000000) return false;
    Event.X = int(v[0]);
    Event.Y = int(v[1]);
    return true;
  };
  if (action == "key" || action == "down" || action == "up") {
    Event.Action = action == "key" ? TScriptAction::Key : action == "down" ? TScriptAction::Down : TScriptAction::Up;
    // The size is tested first so that words[0] exists. Code 0 stands for an unknown name, so no
    // key may have it.
    if (words.size() != 1 || (Event.Key = ScriptKeyCode(words[0])) == 0) return "a key name expected";
  } else if (action == "click" || action == "move") {
    Event.Action = action == "click" ? TScriptAction::Click : TScriptAction::Move;
    if (!coordinates(2)) return "two coordinates expected";
  } else if (action == "wheel") {
    Event.Action = TScriptAction::Wheel;
    if (!coordinates(1)) return "a number of steps expected";
  } else if (action == "text" || action == "screenshot") {
    Event.Action = action == "text" ? TScriptAction::Text : TScriptAction::Screenshot;
    // Cut from the raw line, not from the split words, so that inner spaces survive: in "12 text a
    // b" the action is found at 3, at is 7, and the text from 8 on is "a  b". The frame before it
    // is a number, so the search cannot match too early.
    const size_t at = Line.find(action) + action.size();
    Event.Text = at < Line.size() ? Line.substr(at + 1) : std::string();
    std::vector<char32_t> codes;
    if (Event.Text.empty()) return action == "text" ? "a text expected" : "a file name expected";
    // Checked while loading, so Feed can decode the text again without testing the result.
    if (!DecodeUtf8(Event.Text, codes)) return "the text is not UTF-8";
  } else {
    return "unknown event \"" + action + "\"";
  }
  return {};
}
}  // namespace

int ScriptKeyCode(const std::string& AName) {
  // A single character is decided here and never reaches the table. Lower case gives the capital's
  // code, so "q" and "Q" are the same key.
  if (AName.size() == 1) {
    const char c = AName[0];
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    return 0;
  }
  for (const TKeyName& k : KeyNames)
    if (AName == k.Name) return k.Code;
  return 0;
}

// Gives an empty string for a code without a name; the recorder relies on that to skip such keys.
std::string ScriptKeyName(int ACode) {
  if ((ACode >= 'A' && ACode <= 'Z') || (ACode >= '0' && ACode <= '9')) return std::string(1, char(ACode));
  for (const TKeyName& k : KeyNames)
    if (ACode == k.Code) return k.Name;
  return {};
}

void TInputScript::Load(std::istream& AStream, const std::string& ASourceName) {
  // Collected apart and moved into FEvents only at the end, so a script that fails leaves the
  // loaded one and its position as they were.
  std::vector<TScriptEvent> events;
  std::string line;
  int number = 0;
  const auto fail = [&](const std::string& Why) {
    throw Exception(ASourceName + ":" + std::to_string(number) + ": " + Why);
  };
  while (std::getline(AStream, line)) {
    ++number;
    if (line.size() > MaxLineLength) fail("line too long");
    // LoadFromFile opens in binary mode, so lines ending in CR LF still carry the CR here. It
    // counts towards the length checked above.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    // Only a # that comes first makes a comment; a later one belongs to the line, for instance to
    // a text.
    if (first == std::string::npos || line[first] == '#') continue;
    TScriptEvent event;
    if (std::string why = ParseLine(line.substr(first), event); !why.empty()) fail(why);
    // Equal frames are allowed, and their events keep the order of the file.
    if (!events.empty() && event.Frame < events.back().Frame) fail("frames must not go down");
    if (events.size() >= MaxEvents) fail("too many events");
    events.push_back(std::move(event));
  }
  FEvents = std::move(events);
  FNext = 0;
}

void TInputScript::LoadFromFile(const std::string& AFileName) {
  std::ifstream in(AFileName, std::ios::binary);
  if (!in) throw EFOpenError("Cannot open file \"" + AFileName + "\"");
  Load(in, AFileName);
}

std::vector<std::string> TInputScript::Feed(long long AFrame, TKitInput& AInput) {
  std::vector<std::string> screenshots;
  // Also plays events of frames that were passed over: with events at 3 and 5, Feed(6) delivers
  // both. FNext only moves forward here, so an event is fed once until the next Load.
  for (; FNext < FEvents.size() && FEvents[FNext].Frame <= AFrame; ++FNext) {
    const TScriptEvent& e = FEvents[FNext];
    switch (e.Action) {
      case TScriptAction::Key:
        AInput.PressKey(e.Key);
        AInput.ReleaseKey(e.Key);
        break;
      case TScriptAction::Down: AInput.PressKey(e.Key); break;
      case TScriptAction::Up: AInput.ReleaseKey(e.Key); break;
      case TScriptAction::Text: {
        std::vector<char32_t> codes;
        DecodeUtf8(e.Text, codes);
        for (char32_t c : codes) AInput.TypeCharacter(c);
        break;
      }
      case TScriptAction::Click:
        // PressButton takes no point, so the mouse has to be moved first.
        AInput.MoveMouse(e.X, e.Y);
        AInput.PressButton(KitMouse::Left);
        AInput.ReleaseButton(KitMouse::Left);
        break;
      case TScriptAction::Move: AInput.MoveMouse(e.X, e.Y); break;
      case TScriptAction::Wheel: AInput.TurnWheel(e.X); break;
      case TScriptAction::Screenshot: screenshots.push_back(e.Text); break;
    }
  }
  return screenshots;
}

void TInputRecorder::Record(long long AFrame, const std::vector<TKitInputEvent>& AEvents) {
  // Moves are not written one by one: the latest position waits here until a click or the end of
  // the frame.
  bool moved = false;
  int mouseX = 0, mouseY = 0;
  for (size_t i = 0; i < AEvents.size(); ++i) {
    const TKitInputEvent& e = AEvents[i];
    switch (e.Kind) {
      case TKitInputEventKind::KeyDown:
      case TKitInputEventKind::KeyUp: {
        const std::string name = ScriptKeyName(e.Key);
        if (name.empty()) break;
        const bool down = e.Kind == TKitInputEventKind::KeyDown;
        // A press let go later in the same frame is one key.
        bool released = false;
        // Looks ahead for the release. A press and release of A in frame 7 give "7 key A", and the
        // release then finds that press and writes nothing. A release whose press came in an
        // earlier frame becomes "up".
        if (down)
          for (size_t j = i + 1; j < AEvents.size() && !released; ++j)
            released = AEvents[j].Kind == TKitInputEventKind::KeyUp && AEvents[j].Key == e.Key;
        if (down && released) {
          FStream << AFrame << " key " << name << "\n";
        } else if (down) {
          FStream << AFrame << " down " << name << "\n";
        } else {
          bool pressedHere = false;
          for (size_t j = 0; j < i && !pressedHere; ++j)
            pressedHere = AEvents[j].Kind == TKitInputEventKind::KeyDown && AEvents[j].Key == e.Key;
          if (!pressedHere) FStream << AFrame << " up " << name << "\n";
        }
        break;
      }
      case TKitInputEventKind::Character:
        // Control characters are left out; a line break among them would split the script line.
        if (e.Char >= 32 && e.Char != 127) {
          std::string text;
          AppendUtf8(text, e.Char);
          FStream << AFrame << " text " << text << "\n";
        }
        break;
      case TKitInputEventKind::MouseMove:
        moved = true;
        mouseX = e.X;
        mouseY = e.Y;
        break;
      case TKitInputEventKind::MouseDown:
        if (e.Button != KitMouse::Left) break;
        // The waiting move is written before the click to keep the order, then cleared so that it
        // is not repeated at the end.
        if (moved) FStream << AFrame << " move " << mouseX << " " << mouseY << "\n";
        moved = false;
        FStream << AFrame << " click " << e.X << " " << e.Y << "\n";
        break;
      case TKitInputEventKind::Wheel:
        // The event holds the wheel's absolute position but the script holds steps, so the
        // difference is written: positions 3 and then 5 give 3 and 2. FLastWheel carries over
        // between frames.
        FStream << AFrame << " wheel " << e.Wheel - FLastWheel << "\n";
        FLastWheel = e.Wheel;
        break;
      case TKitInputEventKind::MouseUp: break;
    }
  }
  if (moved) FStream << AFrame << " move " << mouseX << " " << mouseY << "\n";
  // Flushed on each call, so the frames recorded so far do not wait in the stream's buffer if the
  // game stops suddenly.
  FStream.flush();
}
