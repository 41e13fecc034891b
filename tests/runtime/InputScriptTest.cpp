/*
 * Tests the text form of player input in both directions. A script is read into events, and Feed
 * then hands a frame's events to a TKitInput; a TInputRecorder turns the events taken from a
 * TKitInput back into script lines. Malformed lines must raise an Exception naming the line. The
 * last test closes the circle: played input is recorded, parsed and fed to a second input, which
 * must end up in the same state.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string_view>

#include "Errors.h"
#include "GameInputScript.h"

namespace {
// The "s" is the source name that opens the error messages, as in "s:2: frames must not go down".
TInputScript Parse(const std::string& Text) {
  std::istringstream in(Text);
  TInputScript script;
  script.Load(in, "s");
  return script;
}

// Also covers the loose parts of the format: comments, empty lines, a leading space and a Windows
// line end are ignored, a lower-case key name means the same key, and a screenshot's path may
// contain spaces.
TEST(InputScriptTest, ReadsEveryEventKind) {
  const TInputScript script = Parse(
      "# comment\n\n0 key a\n0 key Space\n1 down KP6\n 2 up KP6\r\n3 text Zv\xC3\xAD\xC5\x99ka\n4 click 10 20\n"
      "5 move -3 7\n6 wheel -2\n7 screenshot out dir/shot.png\n");
  using A = TScriptAction;
  // Fields not named here keep their defaults, so the comparison also shows that an event leaves
  // the fields it does not use untouched.
  const std::vector<TScriptEvent> expected = {
      {.Frame = 0, .Action = A::Key, .Key = 'A'},
      {.Frame = 0, .Action = A::Key, .Key = 32},
      {.Frame = 1, .Action = A::Down, .Key = 308},
      {.Frame = 2, .Action = A::Up, .Key = 308},
      {.Frame = 3, .Action = A::Text, .Text = "Zv\xC3\xAD\xC5\x99ka"},
      {.Frame = 4, .Action = A::Click, .X = 10, .Y = 20},
      {.Frame = 5, .Action = A::Move, .X = -3, .Y = 7},
      {.Frame = 6, .Action = A::Wheel, .X = -2},
      {.Frame = 7, .Action = A::Screenshot, .Text = "out dir/shot.png"}};
  EXPECT_EQ(script.Events(), expected);
  // One past the last event's frame: the screenshot is in frame 7.
  EXPECT_EQ(script.EndFrame(), 8);
}

// A script and the whole message it must give, compared in full. Some scripts have a good first
// line, to show that the right line is counted.
struct TBadLine {
  const char* Text;
  const char* Message;
};

// Shown in test names (ctest lists them) instead of the structure's raw bytes, which hold addresses.
// Line breaks between lines show as ", ", bytes outside plain printable ASCII as <NN> in hex.
void PrintTo(const TBadLine& c, std::ostream* os) {
  // The last line break is dropped so that it does not show as a trailing ", ": "5 key A\n4 key
  // A\n" prints as "5 key A, 4 key A".
  std::string_view text(c.Text);
  if (text.ends_with('\n')) text.remove_suffix(1);
  // Unsigned, because bytes from 0x80 up would be negative where char is signed, and the shift
  // below would give a negative index. Byte 0xC3 gives digits 12 and 3, printed as <C3>.
  for (const unsigned char ch : text) {
    if (ch == '\n')
      *os << ", ";
    else if (ch >= 0x20 && ch < 0x7F &&
             std::string_view("\"\\;|").find(static_cast<char>(ch)) == std::string_view::npos)
      *os << ch;
    else
      *os << '<' << "0123456789ABCDEF"[ch >> 4] << "0123456789ABCDEF"[ch & 15] << '>';
  }
}

class InputScriptRefusalTest : public ::testing::TestWithParam<TBadLine> {};

// FAIL leaves the test when Parse accepts the text, so a script read without complaint cannot pass
// unnoticed.
TEST_P(InputScriptRefusalTest, NamesTheLineAndTheFault) {
  try {
    Parse(GetParam().Text);
    FAIL() << "accepted";
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(), GetParam().Message);
  }
}

// Too much is refused like too little: "click 1 2 3" fails as "click 1" does. The coordinate
// 99999999 would fit an int, so the reader has a narrower limit of its own. The frame number of
// twenty nines exceeds 64 bits and must be refused, not wrapped round to some other frame.
INSTANTIATE_TEST_SUITE_P(
    Lines, InputScriptRefusalTest,
    ::testing::Values(TBadLine{"key A\n", "s:1: a frame number expected"},
                      TBadLine{"1 key A\n-1 key A\n", "s:2: a frame number expected"},
                      TBadLine{"5 key A\n4 key A\n", "s:2: frames must not go down"},
                      TBadLine{"1 key F13\n", "s:1: a key name expected"},
                      TBadLine{"1 key\n", "s:1: a key name expected"},
                      TBadLine{"1 click 1\n", "s:1: two coordinates expected"},
                      TBadLine{"1 click 1 2 3\n", "s:1: two coordinates expected"},
                      TBadLine{"1 move 1 99999999\n", "s:1: two coordinates expected"},
                      TBadLine{"1 wheel up\n", "s:1: a number of steps expected"},
                      TBadLine{"1 text\n", "s:1: a text expected"},
                      TBadLine{"1 text \xC3\n", "s:1: the text is not UTF-8"},
                      TBadLine{"1 jump\n", "s:1: unknown event \"jump\""},
                      TBadLine{"99999999999999999999 key A\n", "s:1: a frame number expected"}));

// Frames are fed in order, one call each. Frame 1 has no events, and KP4 stays down through it
// until its "up" in frame 2. Feed does not take the screenshots itself; it returns their file
// names to the caller.
TEST(InputScriptTest, FeedsEachFrameItsEventsAndReportsScreenshots) {
  TInputScript script = Parse("0 down KP4\n2 up KP4\n2 click 5 6\n2 screenshot a.png\n3 wheel 2\n");
  TKitInput input;
  EXPECT_TRUE(script.Feed(0, input).empty());
  EXPECT_TRUE(input.KeyDown(KitKey::KP4));
  script.Feed(1, input);
  EXPECT_TRUE(input.KeyDown(KitKey::KP4));
  EXPECT_EQ(script.Feed(2, input), std::vector<std::string>{"a.png"});
  EXPECT_FALSE(input.KeyDown(KitKey::KP4));
  EXPECT_EQ(input.MouseX(), 5);
  script.Feed(3, input);
  EXPECT_EQ(input.WheelPosition(), 2);
}

// W goes down and up within frame 3 and is recorded as one "key" line; KP6 is still held at the
// end of that frame, so it becomes "down" there and "up" in frame 4.
TEST(InputScriptTest, ARecordReplaysToTheSameInput) {
  TKitInput played;
  played.MoveMouse(100, 50);
  played.PressKey('W');
  played.ReleaseKey('W');
  played.PressKey(KitKey::KP6);
  // U+0159 is written to the record in UTF-8, as the bytes C5 99.
  played.TypeCharacter(0x159);
  played.PressButton(0);
  played.ReleaseButton(0);
  played.PressButton(1);  // the game has no use for the right button: not recorded
  played.TurnWheel(-1);
  // Taking the events also empties the input's list, so the second batch holds just what happened
  // after this point.
  std::vector<TKitInputEvent> first = played.TakeEvents();
  played.MoveMouse(120, 60);
  played.ReleaseKey(KitKey::KP6);
  std::vector<TKitInputEvent> second = played.TakeEvents();
  std::ostringstream record;
  TInputRecorder recorder(record);
  recorder.Record(3, first);
  recorder.Record(4, second);
  // Within a frame the order is not that of the input: the mouse moved first, yet its line follows
  // the keys and the text. The move still comes before the click.
  EXPECT_EQ(record.str(),
            "3 key W\n3 down KP6\n3 text \xC5\x99\n3 move 100 50\n3 click 100 50\n3 wheel -1\n4 up KP6\n4 move 120 60\n");

  TInputScript replay = Parse(record.str());
  TKitInput again;
  replay.Feed(3, again);
  EXPECT_TRUE(again.KeyDown(KitKey::KP6));
  EXPECT_EQ(again.WheelPosition(), -1);
  replay.Feed(4, again);
  EXPECT_FALSE(again.KeyDown(KitKey::KP6));
  EXPECT_EQ(again.MouseX(), 120);
}
}  // namespace
