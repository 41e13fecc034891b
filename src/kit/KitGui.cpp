/*
 * Keeps a tree of controls, draws it and routes input into it. TKitGui owns the root and each
 * control owns its children, with positions relative to the parent. A press goes to the deepest
 * solid control under the mouse, which is remembered so that the release reaches the same one; a
 * resulting click or change runs the handler registered under the control's event name. The engine
 * remembers the focused, pressed and dragged controls by bare pointer, so a dying control has to
 * call Forget.
 */
#include "KitGui.h"

#include <algorithm>

#include "KitContext.h"
#include "KitFont.h"
#include "KitImage.h"

// ---- TKitControl

TKitControl::TKitControl(TKitGui& AGui) : FGui(&AGui), FParent(nullptr) {}

// Takes the engine from the parent, which must not be null. The parent's list is not touched here:
// Add puts the control in it.
TKitControl::TKitControl(TKitControl* AParent) : FGui(AParent->FGui), FParent(AParent) {}

TKitControl::~TKitControl() {
  // Children go first, so that each one's Forget can still walk up through this control while it
  // is whole.
  FControls.clear();
  FGui->Forget(this);
}

void TKitControl::Remove(TKitControl* Child) {
  auto it = std::find_if(FControls.begin(), FControls.end(), [Child](const auto& c) { return c.get() == Child; });
  if (it != FControls.end()) FControls.erase(it);
}

// The control itself is not tested. When several share a name, the first one met wins, a child's
// whole subtree coming before its next sibling.
TKitControl* TKitControl::FindControl(std::string_view AName) const {
  for (const auto& child : FControls) {
    if (child->FName == AName) return child.get();
    if (TKitControl* found = child->FindControl(AName)) return found;
  }
  return nullptr;
}

// Adds up the offsets of all ancestors: a button at (10, 20) in a window at (100, 50) under the
// root at (0, 0) gives (110, 70). Computed anew at each call, so moving a window moves its
// contents.
TKitRect TKitControl::ScreenRect() const {
  TKitRect rect = FBounds;
  for (const TKitControl* p = FParent; p; p = p->FParent) {
    rect.X += p->FBounds.X;
    rect.Y += p->FBounds.Y;
  }
  return rect;
}

bool TKitControl::ContainsScreenPoint(int X, int Y) const {
  const TKitRect r = ScreenRect();
  // The right and bottom edges are outside: X 10 with width 5 covers 10 to 14, so two controls
  // side by side never both claim a point.
  return X >= r.X && Y >= r.Y && X < r.X + r.Width && Y < r.Y + r.Height;
}

bool TKitControl::Showing() const {
  for (const TKitControl* c = this; c; c = c->FParent)
    if (!c->FVisible) return false;
  return true;
}

TKitFont* TKitControl::Font() const { return FGui->FindFont(FFontName); }

// Bounds are relative, so the parent's screen position is taken off: on a screen 800 wide, a
// control 200 wide in a parent at X 100 gets X = 300 - 100 = 200.
void TKitControl::CenterOnScreen() {
  const TKitRect parent = FParent ? FParent->ScreenRect() : TKitRect{};
  FBounds.X = (FGui->ScreenWidth() - FBounds.Width) / 2 - parent.X;
  FBounds.Y = (FGui->ScreenHeight() - FBounds.Height) / 2 - parent.Y;
}

void TKitControl::CenterOn(const TKitControl& Other) {
  const TKitRect parent = FParent ? FParent->ScreenRect() : TKitRect{};
  const TKitRect other = Other.ScreenRect();
  FBounds.X = other.X + (other.Width - FBounds.Width) / 2 - parent.X;
  FBounds.Y = other.Y + (other.Height - FBounds.Height) / 2 - parent.Y;
}

void TKitControl::Render() const {
  if (!FVisible) return;
  Paint();
  // Later children are painted over earlier ones; DeepestAt searches in the reverse order so that
  // a press hits what is seen on top.
  for (const auto& child : FControls) child->Render();
}

void TKitControl::MouseDown(int, int, int) {}
void TKitControl::MouseUp(int, int, int) {}
void TKitControl::KeyPressed(int) {}
void TKitControl::CharacterTyped(uint32_t) {}

void TKitControl::Click() {
  if (FEnabled && !FClickEvent.empty()) FGui->Fire(FClickEvent, this);
}

void TKitControl::Change() {
  if (FEnabled && !FChangeEvent.empty()) FGui->Fire(FChangeEvent, this);
}

void TKitControl::FillRect(const TKitRect& Rect, const TKitColor& Color) const { FGui->FillRect(Rect, Color); }

// The strips lie inside the rectangle: at Y 20 with height 10 the bottom one is row 29.
void TKitControl::FrameRect(const TKitRect& r, const TKitColor& Color) const {
  FillRect({r.X, r.Y, r.Width, 1}, Color);
  FillRect({r.X, r.Y + r.Height - 1, r.Width, 1}, Color);
  FillRect({r.X, r.Y, 1, r.Height}, Color);
  FillRect({r.X + r.Width - 1, r.Y, 1, r.Height}, Color);
}

void TKitControl::DrawText(int X, int Y, std::string_view Text, const TKitColor& Color) const {
  TKitFont* font = Font();
  if (!font || Text.empty()) return;
  const TKitColor shared = font->Color();
  font->SetColor(Color);
  font->TextOut(float(X), float(Y), Text);
  font->SetColor(shared);
}

int TKitControl::TextWidth(std::string_view Text) const { return FGui->TextWidth(FFontName, Text); }
int TKitControl::TextHeight(std::string_view Text) const { return FGui->TextHeight(FFontName, Text); }

namespace {
// The byte offsets where the characters of a UTF-8 text begin, and its end.
std::vector<size_t> CharacterStarts(std::string_view Text) {
  // Bytes of the form 10xxxxxx continue a character and are skipped: the bytes 61 C3 A9 give 0, 1
  // and 3. The end is always added, so the list is never empty and has one entry more than there
  // are characters.
  std::vector<size_t> starts;
  for (size_t i = 0; i < Text.size(); ++i)
    if ((static_cast<unsigned char>(Text[i]) & 0xC0) != 0x80) starts.push_back(i);
  starts.push_back(Text.size());
  return starts;
}

// The last index in 0..Count-1 for which Fits holds, Fits being true up to some index and false
// after it; -1 when it holds for none.
template <typename TFits> int LastFitting(int Count, TFits Fits) {
  // Binary search: low fits or is -1, high does not fit or is Count, until they are neighbours.
  // With Count 5 and Fits true up to 2, it tries 2, then 3, and returns 2.
  int low = -1, high = Count;
  while (high - low > 1) {
    const int middle = low + (high - low) / 2;
    (Fits(middle) ? low : high) = middle;
  }
  return low;
}
}  // namespace

std::string TKitControl::ElidedText(std::string_view Text, int Width) const {
  if (TextWidth(Text) <= Width) return std::string(Text);
  static constexpr std::string_view Ellipsis = "...";
  const std::vector<size_t> starts = CharacterStarts(Text);
  const int kept = LastFitting(int(starts.size()), [&](int I) {
    return TextWidth(std::string(Text.substr(0, starts[size_t(I)])) + std::string(Ellipsis)) <= Width;
  });
  return kept < 0 ? std::string() : std::string(Text.substr(0, starts[size_t(kept)])) + std::string(Ellipsis);
}

std::string_view TKitControl::TextTail(std::string_view Text, int Width) const {
  const std::vector<size_t> starts = CharacterStarts(Text);
  // Index I stands for the tail that begins I characters from the end.
  const int n = int(starts.size()) - 1;
  // For "abc" with room for two characters, n is 3 and longest is 2, so the tail starts at
  // starts[1]: "bc". A negative Width fits nothing, and the max then yields the empty tail. The
  // result is a view into Text, which must outlive it.
  const int longest = LastFitting(n + 1, [&](int I) { return TextWidth(Text.substr(starts[size_t(n - I)])) <= Width; });
  return Text.substr(starts[size_t(n - std::max(0, longest))]);
}

// ---- TKitGui

namespace {
// The root covers the screen but is no surface of its own: presses on it go to the game.
class TKitRootControl : public TKitControl {
public:
  using TKitControl::TKitControl;
  bool Solid() const override { return false; }
};

// A control is found only where its parents contain the point too, so a part sticking out of its
// parent is drawn but gets no presses. A child that is not solid lets the search go on to the
// siblings beneath it. Disabled controls are found as well, so they still block presses from the
// game.
TKitControl* DeepestAt(const TKitControl& Control, int X, int Y) {
  const auto& children = Control.Controls();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    const TKitControl& child = **it;
    if (!child.Visible() || !child.ContainsScreenPoint(X, Y)) continue;
    if (TKitControl* inner = DeepestAt(child, X, Y)) return inner;
    if (child.Solid()) return const_cast<TKitControl*>(&child);
  }
  return nullptr;
}

// A control counts as within itself; a null Control is within nothing.
bool IsWithin(const TKitControl* Control, const TKitControl* Ancestor) {
  for (const TKitControl* c = Control; c; c = c->Parent())
    if (c == Ancestor) return true;
  return false;
}
}  // namespace

TKitGui::TKitGui(TKitFontList* AFonts, TKitImageList* AImages, int AScreenWidth, int AScreenHeight)
    : FFonts(AFonts), FImages(AImages), FScreenWidth(AScreenWidth), FScreenHeight(AScreenHeight) {
  // Plain new, because the constructor taking a TKitGui is private: this class is a friend of
  // TKitControl, std::make_unique is not.
  FRoot.reset(new TKitRootControl(*this));
  FRoot->SetBounds(0, 0, AScreenWidth, AScreenHeight);
}

TKitGui::~TKitGui() {
  // Children forget themselves in the engine while it still exists.
  auto root = std::move(FRoot);
  root.reset();
}

// Only the root is resized. Other controls keep their bounds, so centred ones have to be centred
// again.
void TKitGui::SetScreenSize(int AWidth, int AHeight) {
  FScreenWidth = AWidth;
  FScreenHeight = AHeight;
  FRoot->SetBounds(0, 0, AWidth, AHeight);
}

void TKitGui::SetInputEnabled(bool Value) {
  FInputEnabled = Value;
  // A press under way is dropped, so its release will not click. The focus stays, and typing
  // resumes once input is enabled again.
  if (!Value) FPressed = FDragged = nullptr;
}

// Registering a name again replaces its handler; an empty handler makes Fire do nothing for it.
void TKitGui::RegisterEvent(const std::string& AName, THandler Handler) { FHandlers[AName] = std::move(Handler); }

void TKitGui::Fire(const std::string& AName, TKitControl* Sender) {
  auto it = FHandlers.find(AName);
  if (it == FHandlers.end() || !it->second) return;
  THandler handler = it->second;  // the handler may register others while it runs
  handler(Sender);
}

TKitFont* TKitGui::FindFont(const std::string& AName) const {
  if (!FFonts) return nullptr;
  const int index = FFonts->IndexOf(AName);
  return index < 0 ? nullptr : FFonts->Fonts(index);
}

TKitImage* TKitGui::FindImage(const std::string& AName) const {
  if (!FImages || AName.empty()) return nullptr;
  const int index = FImages->IndexOf(AName);
  return index < 0 ? nullptr : FImages->Images(index);
}

int TKitGui::TextWidth(const std::string& AFontName, std::string_view Text) const {
  const TKitFont* font = FindFont(AFontName);
  return font ? font->TextWidth(Text) : 0;
}

int TKitGui::TextHeight(const std::string& AFontName, std::string_view Text) const {
  const TKitFont* font = FindFont(AFontName);
  return font ? font->TextHeight(Text) : 0;
}

void TKitGui::Render() const {
  if (FVisible) FRoot->Render();
}

TKitControl* TKitGui::ControlAt(int X, int Y) const { return DeepestAt(*FRoot, X, Y); }

bool TKitGui::MouseDown(int X, int Y, int Button) {
  FMouseX = X;
  FMouseY = Y;
  if (!FVisible || !FInputEnabled) return false;
  TKitControl* hit = ControlAt(X, Y);
  if (!hit) {
    FFocused = nullptr;
    return false;
  }
  FFocused = hit->Focusable() && hit->Enabled() ? hit : nullptr;
  // Recorded before the control's own MouseDown, whose handler may free the control: Forget can
  // then clear the pointer. Disabled controls are recorded too, so that their release is consumed
  // like their press.
  FPressed = hit;
  if (hit->Enabled()) hit->MouseDown(X, Y, Button);
  return true;
}

bool TKitGui::MouseUp(int X, int Y, int Button) {
  FMouseX = X;
  FMouseY = Y;
  FDragged = nullptr;
  if (!FVisible || !FInputEnabled) return false;
  TKitControl* pressed = FPressed;
  // Cleared before the control hears of the release. That control is the one pressed, wherever the
  // mouse is now, so controls check the position themselves.
  FPressed = nullptr;
  if (pressed) {
    if (pressed->Enabled()) pressed->MouseUp(X, Y, Button);
    return true;
  }
  return ControlAt(X, Y) != nullptr;
}

void TKitGui::MouseMove(int X, int Y) {
  FMouseX = X;
  FMouseY = Y;
  if (FDragged) {
    // Moves by the distance since the last event, then takes the new position as the reference: a
    // mouse going from 50 to 58 adds 8 to Left.
    FDragged->SetLeft(FDragged->Left() + X - FDragX);
    FDragged->SetTop(FDragged->Top() + Y - FDragY);
    FDragX = X;
    FDragY = Y;
  }
}

bool TKitGui::MouseWheel(int X, int Y) { return FVisible && FInputEnabled && ControlAt(X, Y) != nullptr; }

bool TKitGui::KeyPressed(int Key) {
  // A focused control inside a hidden window gets no keys but keeps the focus for when the window
  // shows again.
  if (!FVisible || !FInputEnabled || !FFocused || !FFocused->Showing()) return false;
  FFocused->KeyPressed(Key);
  return true;
}

bool TKitGui::CharacterTyped(uint32_t Char) {
  if (!FVisible || !FInputEnabled || !FFocused || !FFocused->Showing()) return false;
  FFocused->CharacterTyped(Char);
  return true;
}

// Walks up from each remembered control, so freeing a window also clears the focus of an input
// inside it. Must run while those controls and their parents still exist.
void TKitGui::Forget(const TKitControl* Control) {
  if (IsWithin(FFocused, Control)) FFocused = nullptr;
  if (IsWithin(FPressed, Control)) FPressed = nullptr;
  if (IsWithin(FDragged, Control)) FDragged = nullptr;
}

void TKitGui::BeginDrag(TKitControl* Window, int X, int Y) {
  FDragged = Window;
  FDragX = X;
  FDragY = Y;
}

void TKitGui::FillRect(const TKitRect& Rect, const TKitColor& Color) const {
  TKitContext* context = KitContext();
  if (!context || Rect.Width <= 0 || Rect.Height <= 0) return;
  context->SetColor(Color);
  // The context takes corners, not a size: {10, 20, 5, 1} is passed as 10, 20, 15, 21.
  context->FillRect(float(Rect.X), float(Rect.Y), float(Rect.X + Rect.Width), float(Rect.Y + Rect.Height));
}
