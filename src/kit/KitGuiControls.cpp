/*
 * Paints the kit's stock controls and turns the presses, releases and characters the engine
 * delivers into clicks and changes. Buttons, labels and check boxes act on the release, list boxes
 * on the press. A new value is stored before Change is raised, so the handler bound to it reads
 * the new state. Painting works from the screen rectangle and current state each time, with
 * nothing cached here.
 */
#include "KitGuiControls.h"

#include <algorithm>

#include "KitFont.h"
#include "KitImage.h"
#include "KitInput.h"
#include "KitUtf8.h"

namespace {
const TKitColor Ink{0, 0, 0, 1};
const TKitColor Paper{1, 1, 1, 1};
const TKitColor ButtonFace{0.86f, 0.84f, 0.78f, 1};
const TKitColor ButtonLit{0.95f, 0.93f, 0.86f, 1};
const TKitColor ButtonDown{0.70f, 0.68f, 0.62f, 1};
const TKitColor Selection{0.20f, 0.35f, 0.75f, 1};
const TKitColor Grey{0.5f, 0.5f, 0.5f, 1};

// A disabled control's colour keeps 45% of its opacity: alpha 1 becomes 0.45. The colour is a
// copy, so the control's own stays as set.
TKitColor Dimmed(TKitColor C, bool Enabled) {
  if (!Enabled) C.A *= 0.45f;
  return C;
}
}  // namespace

// ---- TKitWindow

TKitWindow::TKitWindow(TKitControl* AParent) : TKitControl(AParent) { SetColor({1, 1, 0, 1}); }

void TKitWindow::MouseDown(int X, int Y, int) {
  // Checking Y is enough, as the engine sends a press only to a control under the mouse. A child
  // lying on the caption bar gets the press instead.
  if (FDraggable && Y < ScreenRect().Y + CaptionHeight) Gui().BeginDrag(this, X, Y);
}

void TKitWindow::Paint() const {
  const TKitRect r = ScreenRect();
  FillRect(r, Color());
  FillRect({r.X, r.Y, r.Width, CaptionHeight}, {0, 0, 0, 0.12f});
  FrameRect(r, Ink);
  DrawText(r.X + 6, r.Y + (CaptionHeight - TextHeight(Caption())) / 2, Caption(), Ink);
}

// ---- TKitPicture

void TKitPicture::Paint() const {
  const TKitImage* image = Gui().FindImage(FImageName);
  // The image is looked up at each painting, so a missing image or a pattern out of range just
  // draws nothing.
  if (!image || FPattern < 0 || FPattern >= image->PatternCount()) return;
  const TKitRect r = ScreenRect();
  if (FWrapMode == TKitWrapMode::Stretch) {
    image->DrawStretched(FPattern, float(r.X), float(r.Y), float(r.Width), float(r.Height));
  } else {
    const TKitPattern& p = image->Patterns(FPattern);
    // The pivot is added to the corner: at X 100 with PivotX 16, 116 is passed. The control's
    // width and height play no part here.
    image->Draw(FPattern, float(r.X + p.PivotX), float(r.Y + p.PivotY));
  }
}

// ---- TKitButton

void TKitButton::MouseDown(int, int, int) {}

void TKitButton::MouseUp(int X, int Y, int Button) {
  // The release arrives even when the mouse has left the button; sliding off before letting go
  // thus cancels the click.
  if (Button == KitMouse::Left && ContainsScreenPoint(X, Y)) Click();
}

bool TKitButton::Hovered() const { return ContainsScreenPoint(Gui().MouseX(), Gui().MouseY()); }

void TKitButton::Paint() const {
  const TKitRect r = ScreenRect();
  const bool down = Gui().Pressed() == this && Hovered();
  // Disabled is tested first, since the engine also records a disabled button as pressed.
  FillRect(r, !Enabled() ? ButtonFace : down ? ButtonDown : Hovered() ? ButtonLit : ButtonFace);
  FrameRect(r, Ink);
  const int shift = down ? 1 : 0;
  DrawText(r.X + (r.Width - TextWidth(Caption())) / 2 + shift, r.Y + (r.Height - TextHeight(Caption())) / 2 + shift,
           Caption(), Dimmed(Color(), Enabled()));
}

// ---- TKitLabel

void TKitLabel::MouseUp(int X, int Y, int Button) {
  if (Button == KitMouse::Left && ContainsScreenPoint(X, Y)) Click();
}

void TKitLabel::Paint() const {
  const TKitRect r = ScreenRect();
  DrawText(r.X, r.Y, ElidedText(Caption(), r.Width), Dimmed(Color(), Enabled()));
}

// ---- TKitEdit

void TKitEdit::KeyPressed(int Key) {
  if (Key != KitKey::Backspace || Caption().empty()) return;
  std::string text = Caption();
  PopUtf8(text);
  SetCaption(text);
  Change();
}

void TKitEdit::CharacterTyped(uint32_t Char) {
  // Refuses control characters, DEL, and the surrogates and values past 0x10FFFF that UTF-8 cannot
  // encode. Backspace is handled in KeyPressed.
  if (Char < 32 || Char == 127 || (Char >= 0xD800 && Char < 0xE000) || Char > 0x10FFFF) return;
  std::string text = Caption();
  AppendUtf8(text, Char);
  // The limit counts bytes, not characters: an é takes two. A character that does not fit is
  // refused whole, never cut.
  if (text.size() > MaxLength) return;
  SetCaption(text);
  Change();
}

void TKitEdit::Paint() const {
  const TKitRect r = ScreenRect();
  FillRect(r, Paper);
  FrameRect(r, Ink);
  // A fixed sample is measured, so the line and caret stay put whatever the text, even when it is
  // empty.
  const int textTop = r.Y + (r.Height - TextHeight("Wg")) / 2;
  // A text longer than the box shows its end, where typing goes on.
  const std::string_view shown = TextTail(Caption(), r.Width - 10);
  DrawText(r.X + 4, textTop, shown, Dimmed(Color(), Enabled()));
  // The shown text is at most Width - 10 wide, so the caret lies at most at Width - 5, inside the
  // frame.
  if (Gui().Focused() == this) FillRect({r.X + 5 + TextWidth(shown), textTop, 1, TextHeight("Wg")}, Ink);
}

// ---- TKitCheckBox

void TKitCheckBox::MouseUp(int X, int Y, int Button) {
  // The whole control is tested, so a click on the caption toggles the box too.
  if (Button != KitMouse::Left || !ContainsScreenPoint(X, Y)) return;
  FChecked = !FChecked;
  Change();
}

void TKitCheckBox::Paint() const {
  const TKitRect r = ScreenRect();
  const TKitRect box{r.X, r.Y + (r.Height - BoxSize) / 2, BoxSize, BoxSize};
  FillRect(box, Paper);
  FrameRect(box, Ink);
  if (FChecked) FillRect({box.X + 3, box.Y + 3, BoxSize - 6, BoxSize - 6}, Enabled() ? Ink : Grey);
  DrawText(r.X + BoxSize + 6, r.Y + (r.Height - TextHeight(Caption())) / 2, Caption(), Dimmed(Color(), Enabled()));
}

// ---- TKitListBox

void TKitListBox::SetItemIndex(int Value) { FItemIndex = std::clamp(Value, -1, int(FItems.size()) - 1); }

int TKitListBox::ItemHeight() const {
  const TKitFont* font = Font();
  // The fallback of 16 also keeps MouseDown from dividing by zero when there is no font.
  return font && font->LineHeight() > 0 ? font->LineHeight() : 16;
}

void TKitListBox::MouseDown(int, int Y, int Button) {
  if (Button != KitMouse::Left) return;
  const int row = (Y - ScreenRect().Y - 3) / ItemHeight();
  // The offset is tested apart from row, because integer division rounds towards zero: a press 1
  // pixel down gives -2 / 16 = 0 and would pick the first item. At 40 pixels, 37 / 16 gives row 2.
  // Pressing the selected item again raises no change.
  if (Y - ScreenRect().Y < 3 || row >= int(FItems.size()) || row == FItemIndex) return;
  FItemIndex = row;
  Change();
}

void TKitListBox::Paint() const {
  const TKitRect r = ScreenRect();
  FillRect(r, Paper);
  FrameRect(r, Ink);
  const int h = ItemHeight();
  for (int i = 0; i < int(FItems.size()); ++i) {
    // The 3 pixels above the first item are the same 3 that MouseDown subtracts; change them
    // together.
    const int top = r.Y + 3 + i * h;
    if (top + h > r.Y + r.Height) break;  // items below the box are not drawn over its edge
    if (i == FItemIndex) FillRect({r.X + 2, top, r.Width - 4, h}, Selection);
    DrawText(r.X + 5, top, FItems[size_t(i)], i == FItemIndex ? Paper : Dimmed(Color(), Enabled()));
  }
}
