/*
 * Drives a GUI with mouse and keyboard calls and checks which input it claims, which events fire
 * and what it draws. The fixture builds one window at (100, 100) over a recording context, so no
 * display is needed. Events are bound by name: handlers registered with the GUI append to FFired,
 * and the controls carry the matching names. Child positions are relative to the window while
 * presses use screen coordinates, so a child at (10, 30) is hit at (115, 135).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitFiles.h"
#include "KitFont.h"
#include "KitGui.h"
#include "KitGuiControls.h"
#include "KitImage.h"
#include "KitInput.h"
#include "KitRecording.h"
#include "KitUtf8.h"

namespace {
// Members are destroyed in reverse order, so the GUI goes before the font and image lists whose
// addresses it was given, and the scope before its context.
class KitGuiTest : public ::testing::Test {
protected:
  void SetUp() override {
    TTestFont file;
    // Codes 32 to 126 get a glyph that advances 7 pixels; the text fitting test relies on that
    // width and on other codes having no glyph.
    for (int c = 32; c < 127; ++c) file.Characters.push_back({c, 0, 0, 6, 12, 0, 0, 7});
    TKitStream stream(file.Bytes().Data);
    TKitFont* font = FFonts.Add();
    font->LoadFromStream(stream);
    font->SetName("font.phfnt");
    FGui.RegisterEvent("Click", [this](TKitControl* c) { FFired.push_back("click " + c->Name()); });
    FGui.RegisterEvent("Change", [this](TKitControl* c) { FFired.push_back("change " + c->Name()); });
    FWindow = FGui.Root().Add<TKitWindow>();
    FWindow->SetName("Window");
    FWindow->SetBounds(100, 100, 300, 200);
    FWindow->SetFontName("font.phfnt");
  }

  template <class T>
  T* Add(const std::string& Name, int Left, int Top, int Width = 80, int Height = 20) {
    T* control = FWindow->Add<T>();
    control->SetName(Name);
    control->SetBounds(Left, Top, Width, Height);
    control->SetFontName("font.phfnt");
    control->SetClickEvent("Click");
    control->SetChangeEvent("Change");
    return control;
  }
  // Presses and releases at one point and returns whether the GUI claimed the press. Both halves
  // must be claimed alike, or the game below would see half a click.
  bool Press(int X, int Y) {
    const bool down = FGui.MouseDown(X, Y, KitMouse::Left);
    const bool up = FGui.MouseUp(X, Y, KitMouse::Left);
    EXPECT_EQ(down, up);
    return down;
  }

  TKitRecordingContext FContext;
  TKitContextScope FScope{&FContext};
  TKitFontList FFonts;
  TKitImageList FImages;
  TKitGui FGui{&FFonts, &FImages, 1024, 768};
  TKitWindow* FWindow = nullptr;
  std::vector<std::string> FFired;
};

TEST_F(KitGuiTest, PressesOverVisibleControlsAreTheGuisAndTheRestPassOn) {
  TKitButton* button = Add<TKitButton>("Button", 10, 30);
  EXPECT_TRUE(Press(115, 135));  // on the button
  EXPECT_EQ(FFired, (std::vector<std::string>{"click Button"}));
  EXPECT_TRUE(Press(390, 290));  // on the bare window
  EXPECT_FALSE(Press(50, 50));   // the screen
  FWindow->SetVisible(false);
  EXPECT_FALSE(Press(115, 135));
  FWindow->SetVisible(true);
  FGui.SetInputEnabled(false);
  EXPECT_FALSE(Press(115, 135));
  EXPECT_FALSE(FGui.KeyPressed('A'));
  FGui.SetInputEnabled(true);
  button->SetEnabled(false);
  EXPECT_TRUE(Press(115, 135));  // a disabled button still covers the map below it
  EXPECT_EQ(FFired.size(), 1u);
}

TEST_F(KitGuiTest, AButtonClicksOnlyWhenReleasedOverIt) {
  Add<TKitButton>("Button", 10, 30);
  EXPECT_TRUE(FGui.MouseDown(115, 135, KitMouse::Left));
  FGui.MouseMove(300, 300);
  // Row 300 is just past the window's last row, 299, yet the release is claimed because its press
  // was.
  EXPECT_TRUE(FGui.MouseUp(300, 300, KitMouse::Left));
  EXPECT_TRUE(FFired.empty());
  FGui.MouseDown(115, 135, KitMouse::Right);
  FGui.MouseUp(115, 135, KitMouse::Right);
  EXPECT_TRUE(FFired.empty());
}

TEST_F(KitGuiTest, FindByNameIsScopedToAWindow) {
  TKitWindow* other = FGui.Root().Add<TKitWindow>();
  other->SetName("Other");
  TKitPanel* panel = other->Add<TKitPanel>();
  TKitButton* inner = panel->Add<TKitButton>();
  inner->SetName("BtnOK");
  TKitButton* mine = Add<TKitButton>("BtnOK", 0, 30);
  EXPECT_EQ(FWindow->FindControl("BtnOK"), mine);
  EXPECT_EQ(other->FindControl("BtnOK"), inner);
  EXPECT_EQ(other->FindControl("btnok"), nullptr);
  // inner was created before mine, but FWindow precedes other under the root, so its whole subtree
  // is searched first.
  EXPECT_EQ(FGui.Root().FindControl("BtnOK"), mine);  // depth first, in creation order
}

TEST_F(KitGuiTest, TextColourBelongsToTheControlNotTheSharedFont) {
  TKitLabel* red = Add<TKitLabel>("Red", 10, 30);
  red->SetCaption("red");
  red->SetColor({1, 0, 0, 1});
  TKitLabel* blue = Add<TKitLabel>("Blue", 10, 60);
  blue->SetCaption("blue");
  blue->SetColor({0, 0, 1, 1});
  FContext.ClearRecords();
  FGui.Render();
  std::vector<std::pair<std::string, TKitColor>> texts;
  for (const TKitRecord& r : FContext.Records())
    if (r.Kind == rkText) texts.emplace_back(r.Text, r.Color);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], (std::pair<std::string, TKitColor>{"red", {1, 0, 0, 1}}));
  EXPECT_EQ(texts[1], (std::pair<std::string, TKitColor>{"blue", {0, 0, 1, 1}}));
  // Both labels draw with this one font, so a colour left on it would leak into the next text.
  EXPECT_EQ(FFonts.Find("font.phfnt")->Color(), (TKitColor{1, 1, 1, 1}));
}

TEST_F(KitGuiTest, EditsTakeTypedCharactersWhileFocused) {
  TKitEdit* edit = Add<TKitEdit>("Edit", 10, 30, 150);
  edit->SetText("Ann");
  EXPECT_FALSE(FGui.CharacterTyped('x'));  // nothing focused yet
  Press(115, 135);
  EXPECT_EQ(FGui.Focused(), edit);
  FGui.CharacterTyped('a');
  FGui.CharacterTyped(0x159);  // UTF-8, two bytes
  EXPECT_EQ(edit->Text(), "Anna\xC5\x99");
  // One Backspace removes both bytes of the last character; removing one would leave broken UTF-8.
  EXPECT_TRUE(FGui.KeyPressed(KitKey::Backspace));
  EXPECT_EQ(edit->Text(), "Anna");
  FGui.CharacterTyped('\n');  // control characters are not text
  for (int i = 0; i < 100; ++i) FGui.CharacterTyped('z');
  EXPECT_EQ(edit->Text().size(), TKitEdit::MaxLength);
  Press(50, 50);  // elsewhere: the focus goes
  EXPECT_EQ(FGui.Focused(), nullptr);
  EXPECT_EQ(FFired.front(), "change Edit");
}

// A label cuts a caption too long for it after whole characters and marks the cut with "..."; an
// edit shows the end of a text too long for it, where the caret is.
TEST_F(KitGuiTest, TextsLongerThanTheirControlStayInside) {
  // Of the 23 characters, 21 are 7 wide and two have no glyph, so the text is 147 wide. Of the
  // widths tried below, 150 and 400 hold it whole, 21 holds just the dots and 20 not even those.
  const std::string caption = "Zv\xC3\xAD\xC5\x99ka of the long name";  // 7 px a character of the test font
  TKitLabel* label = Add<TKitLabel>("Label", 0, 30);
  label->SetCaption(caption);
  TKitEdit* edit = Add<TKitEdit>("Edit", 0, 60);
  edit->SetText(caption);
  Press(105, 165);  // focus the edit: its caret is drawn
  // Renders a frame and returns the first text whose top lies within the control's 20 rows, or an
  // empty string if there is none. The label and the edit sit on separate rows, which is how their
  // texts are told apart.
  const auto drawn = [this](const TKitControl* Control) {
    FContext.ClearRecords();
    FGui.Render();
    for (const TKitRecord& r : FContext.Records())
      if (r.Kind == rkText && r.Quad.Y0 >= float(Control->ScreenRect().Y) &&
          r.Quad.Y0 < float(Control->ScreenRect().Y + 20))
        return r.Text;
    return std::string();
  };
  const TKitFont& font = *FFonts.Find("font.phfnt");
  std::vector<char32_t> codes;
  for (int width : {0, 20, 21, 60, 80, 150, 400}) {
    label->SetWidth(width);
    edit->SetWidth(width + 10);
    const std::string shown = drawn(label);
    EXPECT_LE(font.TextWidth(shown), width) << width;
    EXPECT_TRUE(DecodeUtf8(shown, codes)) << width;
    if (font.TextWidth(caption) <= width) {
      EXPECT_EQ(shown, caption);
    } else if (!shown.empty()) {
      // The subtraction on the next line is unsigned and would wrap for a shorter string, so the
      // test stops here.
      ASSERT_GE(shown.size(), 3u);
      const std::string kept = shown.substr(0, shown.size() - 3);
      EXPECT_EQ(shown.substr(kept.size()), "...") << width;
      EXPECT_EQ(caption.compare(0, kept.size(), kept), 0) << shown;
      // The longest beginning that fits: one character more does not.
      std::string more = caption.substr(0, kept.size() + 1);
      // UTF-8 continuation bytes have the form 10xxxxxx. Taking them along makes the addition a
      // whole character, so after "Zv" both C3 and AD are added.
      while (more.size() < caption.size() && (static_cast<unsigned char>(caption[more.size()]) & 0xC0) == 0x80)
        more += caption[more.size()];
      EXPECT_GT(font.TextWidth(more + "..."), width) << shown;
    } else {
      EXPECT_LT(width, font.TextWidth("...")) << width;
    }
    const std::string tail = drawn(edit);
    EXPECT_LE(font.TextWidth(tail), width) << width;
    EXPECT_TRUE(DecodeUtf8(tail, codes)) << width;
    EXPECT_EQ(caption.compare(caption.size() - tail.size(), tail.size(), tail), 0) << tail;
  }
  // Beside the 21 of the dots, 80 leaves 59: eight characters take 56 and a ninth would need 63.
  label->SetWidth(80);
  EXPECT_EQ(drawn(label), "Zv\xC3\xAD\xC5\x99ka of ...");  // the two letters beyond the font are 0 wide
}

TEST_F(KitGuiTest, CheckBoxesToggleAndListBoxesSelectTheRowPressed) {
  TKitCheckBox* check = Add<TKitCheckBox>("Check", 10, 30);
  TKitListBox* list = Add<TKitListBox>("List", 10, 60, 100, 80);
  list->Items() = {"One", "Two", "Three"};
  list->SetItemIndex(0);
  Press(115, 135);
  EXPECT_TRUE(check->Checked());
  Press(115, 160 + 3 + 18 + 2);  // the second row (18 pixels each)
  EXPECT_EQ(list->ItemIndex(), 1);
  // 160 + 3 + 54 + 2 = 219 is still within the list, which ends at 240, so the list is pressed but
  // there is no row at that point.
  Press(115, 160 + 3 + 18 * 3 + 2);  // below the last item: no change
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(FFired, (std::vector<std::string>{"change Check", "change List"}));
  list->SetItemIndex(7);
  EXPECT_EQ(list->ItemIndex(), 2);
}

TEST_F(KitGuiTest, CentringOnTheScreenAndOnAnotherControl) {
  TKitWindow* dialog = FGui.Root().Add<TKitWindow>();
  dialog->SetBounds(0, 0, 100, 50);
  dialog->CenterOnScreen();
  // (1024 - 100) / 2 = 462 and (768 - 50) / 2 = 359.
  EXPECT_EQ(dialog->Bounds(), (TKitRect{462, 359, 100, 50}));
  dialog->CenterOn(*FWindow);
  EXPECT_EQ(dialog->Bounds(), (TKitRect{200, 175, 100, 50}));
  TKitLabel* label = Add<TKitLabel>("Label", 0, 0, 20, 10);
  // The centred corner (502, 379) means a stored position of (402, 279), relative to the window.
  label->CenterOnScreen();  // screen terms, within a parent at (100, 100)
  EXPECT_EQ(label->ScreenRect(), (TKitRect{502, 379, 20, 10}));
}

TEST_F(KitGuiTest, FreeingAControlForgetsItsFocusAndPress) {
  TKitEdit* edit = Add<TKitEdit>("Edit", 10, 30, 150);
  // The button goes down and stays down, so the edit is both focused and pressed when its window
  // is removed; pointers kept to it would dangle.
  FGui.MouseDown(115, 135, KitMouse::Left);
  FGui.Root().Remove(FWindow);
  EXPECT_EQ(FGui.Focused(), nullptr);
  EXPECT_EQ(FGui.Pressed(), nullptr);
  EXPECT_FALSE(FGui.MouseUp(115, 135, KitMouse::Left));
  (void)edit;
}
}  // namespace
