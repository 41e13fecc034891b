/*
 * Supplies the shared pieces from which the game's windows are put together: font measures,
 * builders that add a control to a parent with the game's defaults, a four-look bitmap button, and
 * the binding of event names to handlers. Builders for clickable or changeable controls give them
 * the global EventName as it stands at that moment, so a screen must set that name before it
 * builds. RegisterWith ties the name to a handler in the engine that holds the window. The
 * builders return the new control, so callers can refine the defaults afterwards.
 */
#include "GameGuis.h"

#include "GameBase.h"
#include "GameGraphics.h"
#include "GameHost.h"
#include "GameMain.h"
#include "KitFont.h"
#include "KitGui.h"
#include "KitScreen.h"
#include "KitImage.h"
#include "KitInput.h"

const char* const SFontNormal = "Interface\\Segoe16.phfnt";
const char* const SFontBold = "Interface\\Segoe16Bold.phfnt";
const char* const SFontTitle = "Interface\\Calligraphia24.phfnt";

std::string EventName;
// Starts null, and RefreshActiveUnit calls through it unchecked, so it must be set before a battle
// window is refreshed.
TEventHandlers* EventHandlers = nullptr;

TGuiMeasures GuiMeasures() {
  TGuiMeasures m;
  TGameClass& game = Game();
  // A font absent from the list measures 0 instead of being indexed with a negative number.
  const auto height = [&game](const char* font) {
    const int index = game.Fonts().IndexOf(font);
    return index < 0 ? 0 : game.Fonts().Fonts(index)->LineHeight();
  };
  m.LH = game.GUI() ? game.GUI()->TextHeight(SFontNormal, "WM") : 0;
  m.FH = height(SFontNormal);
  m.CH = height(SFontTitle);
  if (TKitScreen* screen = game.Screen()) {
    m.W = screen->Width();
    m.H = screen->Height();
  }
  return m;
}

// ---- TMyBitmapButton

void TMyBitmapButton::MouseDown(int, int, int) {}

void TMyBitmapButton::MouseUp(int X, int Y, int Button) {
  // The click comes on release, and only with the pointer still over the button, so dragging off
  // it cancels. FDown is left alone, since the program latches it.
  if (Button == KitMouse::Left && ContainsScreenPoint(X, Y)) Click();
}

// The order sets the priority: a disabled button looks disabled even when latched, and a latched
// one ignores the pointer. With the default indices, a latched and hovered button yields 2.
int TMyBitmapButton::CurrentPattern() const {
  if (!Enabled()) return FIndexDisabled;
  if (FDown) return FIndexDown;
  if (Hovered()) return FIndexHover;
  return FIndexNormal;
}

void TMyBitmapButton::Paint() const {
  const TKitImage* image = Gui().FindImage(FGlyph);
  const int pattern = CurrentPattern();
  // An index outside the image's patterns draws nothing: with two patterns, the normal and hover
  // looks appear and the other two stay blank.
  if (!image || pattern < 0 || pattern >= image->PatternCount()) return;
  const TKitRect r = ScreenRect();
  image->DrawStretched(pattern, float(r.X), float(r.Y), float(r.Width), float(r.Height));
}

// ---- Builders

namespace {
template <class T>
T* Place(T* Control, const std::string& Name, const std::string& Caption, int Left, int Top, int Width, int Height) {
  Control->SetName(Name);
  Control->SetCaption(Caption);
  Control->SetBounds(Left, Top, Width, Height);
  return Control;
}

// T cannot be deduced from the arguments, so callers must name it. Callers may override the font
// and color on the result.
template <class T>
T* TextControl(const std::string& Name, const std::string& Caption, int Left, int Top, int Width, int Height,
               TKitControl* Parent) {
  T* control = Place(Parent->Add<T>(), Name, Caption, Left, Top, Width, Height);
  control->SetFontName(SFontNormal);
  control->SetColor(GuiColors::Text);
  return control;
}
}  // namespace

TKitWindow* CreateWindow(const std::string& Name, const std::string& Caption, int Left, int Top, int Width,
                         int Height, TKitGui& Engine) {
  TKitWindow* window = Place(Engine.Root().Add<TKitWindow>(), Name, Caption, Left, Top, Width, Height);
  window->SetDraggable(false);
  window->SetColor(GuiColors::Window);
  window->SetFontName(SFontBold);
  return window;
}

TKitPicture* CreatePicture(const std::string& Name, const std::string& ImageName, int Left, int Top, int Width,
                           int Height, TKitControl* Parent) {
  TKitPicture* picture = Place(Parent->Add<TKitPicture>(), Name, "", Left, Top, Width, Height);
  picture->SetWrapMode(TKitWrapMode::Stretch);
  picture->SetPattern(0);
  // Loaded as a piece picture, so its kit image carries the strip's three patterns.
  if (TImageManager* manager = GameHost().ImageManager) manager->GetImage(ImageName);
  picture->SetImageName(ImageName);
  return picture;
}

TKitButton* CreateButton(const std::string& Name, const std::string& Caption, int Left, int Top, int Width,
                         int Height, TKitControl* Parent) {
  TKitButton* button = TextControl<TKitButton>(Name, Caption, Left, Top, Width, Height, Parent);
  button->SetClickEvent(EventName);
  return button;
}

TMyBitmapButton* CreateBitmapButton(const std::string& Name, const std::string& GlyphImage, int Left, int Top,
                                    int Width, int Height, TKitControl* Parent) {
  TMyBitmapButton* button = Place(Parent->Add<TMyBitmapButton>(), Name, "", Left, Top, Width, Height);
  button->SetClickEvent(EventName);
  // The indices follow the strip from left to right. A 128-pixel-wide strip gives four 32-pixel
  // cells, and a width under 4 is left uncut because a quarter of it would be 0.
  button->FIndexNormal = 0;
  button->FIndexHover = 1;
  button->FIndexDown = 2;
  button->FIndexDisabled = 3;
  // The picture holds the four looks side by side.
  if (TImageManager* manager = GameHost().ImageManager)
    if (TKitImage* image = manager->GetKitImage(GlyphImage); image && image->Width() >= 4)
      manager->MakeGridPatterns(GlyphImage, image->Width() / 4, image->Height());
  button->SetGlyph(GlyphImage);
  return button;
}

TKitLabel* CreateLabel(const std::string& Name, const std::string& Caption, int Left, int Top, int Width,
                       int Height, TKitControl* Parent) {
  TKitLabel* label = TextControl<TKitLabel>(Name, Caption, Left, Top, Width, Height, Parent);
  label->SetClickEvent(EventName);
  return label;
}

TKitListBox* CreateListBox(const std::string& Name, int Left, int Top, int Width, int Height, TKitControl* Parent) {
  TKitListBox* list = TextControl<TKitListBox>(Name, "", Left, Top, Width, Height, Parent);
  list->Items().clear();
  list->SetChangeEvent(EventName);
  return list;
}

TKitPanel* CreatePanel(const std::string& Name, int Left, int Top, int Width, int Height, TKitControl* Parent) {
  return Place(Parent->Add<TKitPanel>(), Name, "", Left, Top, Width, Height);
}

TKitEdit* CreateEdit(const std::string& Name, const std::string& Text, int Left, int Top, int Width, int Height,
                     TKitControl* Parent) {
  TKitEdit* edit = TextControl<TKitEdit>(Name, Text, Left, Top, Width, Height, Parent);
  edit->SetChangeEvent(EventName);
  return edit;
}

TKitCheckBox* CreateCheckbox(const std::string& Name, const std::string& Caption, int Left, int Top, int Width,
                             int Height, TKitControl* Parent) {
  TKitCheckBox* check = TextControl<TKitCheckBox>(Name, Caption, Left, Top, Width, Height, Parent);
  check->SetChangeEvent(EventName);
  return check;
}

void ShowPieceImage(TKitPicture* Picture, const TMapPiece* Piece) {
  // A missing piece, a piece without an image and an image without a kit image all end in the
  // empty name, which replaces what the control showed before.
  const TPieceImage* image = Piece ? Piece->Image() : nullptr;
  Picture->SetImageName(image && image->KitImage() ? image->KitImage()->Name() : std::string());
}

void TEventHandlers::RegisterWith(TKitGui& Engine) {
  // The lambdas hold a bare this, so the handlers object must outlive the engine's use of them.
  // Windows sit in more than one engine, and each needs its own call.
  Engine.RegisterEvent("InGame", [this](TKitControl* c) { InGameClick(c); });
  Engine.RegisterEvent("LevelUp", [this](TKitControl* c) { LevelUpClick(c); });
  Engine.RegisterEvent("MainMenu", [this](TKitControl* c) { MainMenuClick(c); });
  Engine.RegisterEvent("Win", [this](TKitControl* c) { WinClick(c); });
  Engine.RegisterEvent("NewGame", [this](TKitControl* c) { NewGameClick(c); });
}
