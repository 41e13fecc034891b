#pragma once
// The kit's GUI component engine: a tree of controls under a root that covers the screen, drawn
// through the kit's drawing context, with events bound by name. The engine takes each input event
// before the game does and consumes presses over its visible controls.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "KitTypes.h"

class TKitFont;
class TKitFontList;
class TKitImage;
class TKitImageList;
class TKitGui;

class TKitControl {
public:
  explicit TKitControl(TKitControl* AParent);
  virtual ~TKitControl();
  TKitControl(const TKitControl&) = delete;
  TKitControl& operator=(const TKitControl&) = delete;

  TKitGui& Gui() const { return *FGui; }
  TKitControl* Parent() const { return FParent; }
  const std::vector<std::unique_ptr<TKitControl>>& Controls() const { return FControls; }
  // A new child of type T, owned by this control and drawn above the earlier ones.
  template <class T, class... Args>
  T* Add(Args&&... args) {
    auto control = std::make_unique<T>(this, std::forward<Args>(args)...);
    T* result = control.get();
    FControls.push_back(std::move(control));
    return result;
  }
  // Frees the child and everything in it (nothing when it is not a child of this control).
  void Remove(TKitControl* Child);
  // Depth-first through the children and theirs, comparing names exactly; nullptr when absent.
  TKitControl* FindControl(std::string_view AName) const;
  template <class T>
  T* Find(std::string_view AName) const { return dynamic_cast<T*>(FindControl(AName)); }

  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  // Caption or text, by the kind of control.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { FCaption = Value; }

  int Left() const { return FBounds.X; }
  int Top() const { return FBounds.Y; }
  int Width() const { return FBounds.Width; }
  int Height() const { return FBounds.Height; }
  void SetLeft(int Value) { FBounds.X = Value; }
  void SetTop(int Value) { FBounds.Y = Value; }
  void SetWidth(int Value) { FBounds.Width = Value; }
  void SetHeight(int Value) { FBounds.Height = Value; }
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) { FBounds = {ALeft, ATop, AWidth, AHeight}; }
  // Relative to the parent's top-left corner.
  const TKitRect& Bounds() const { return FBounds; }
  TKitRect ScreenRect() const;
  bool ContainsScreenPoint(int X, int Y) const;

  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  // Visible, and so is every container above it.
  bool Showing() const;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }

  // The font by its file name in the engine's font list; nullptr when the list has none of that name.
  const std::string& FontName() const { return FFontName; }
  void SetFontName(const std::string& Value) { FFontName = Value; }
  TKitFont* Font() const;
  // Text colour of labels, buttons and inputs; background of windows and panels. The control owns
  // it: fonts are shared, so drawing sets the font's colour for each text and puts it back.
  const TKitColor& Color() const { return FColor; }
  void SetColor(const TKitColor& Value) { FColor = Value; }

  // Names of the engine events raised by a click (buttons, labels) and a change (inputs).
  const std::string& ClickEvent() const { return FClickEvent; }
  void SetClickEvent(const std::string& Value) { FClickEvent = Value; }
  const std::string& ChangeEvent() const { return FChangeEvent; }
  void SetChangeEvent(const std::string& Value) { FChangeEvent = Value; }

  // Centres the control on the screen, or on another control (in screen terms).
  void CenterOnScreen();
  void CenterOn(const TKitControl& Other);

  // Draws the control, then its visible children; nothing when hidden.
  void Render() const;

  // Input, in screen coordinates, delivered by the engine to the control under the mouse.
  virtual void MouseDown(int X, int Y, int Button);
  virtual void MouseUp(int X, int Y, int Button);
  virtual void KeyPressed(int Key);
  virtual void CharacterTyped(uint32_t Char);
  // Whether a press gives it the keyboard.
  virtual bool Focusable() const { return false; }
  // Whether presses over it belong to the GUI (the root's do not).
  virtual bool Solid() const { return true; }

  // Raise the bound event when enabled and bound.
  void Click();
  void Change();

protected:
  // The control's own drawing, before its children.
  virtual void Paint() const {}
  // Drawing helpers, in screen coordinates.
  void FillRect(const TKitRect& Rect, const TKitColor& Color) const;
  void FrameRect(const TKitRect& Rect, const TKitColor& Color) const;
  // The text in this control's font and the given colour, its top-left at (X, Y).
  void DrawText(int X, int Y, std::string_view Text, const TKitColor& Color) const;
  int TextWidth(std::string_view Text) const;
  int TextHeight(std::string_view Text) const;
  // Text cut to Width at a character boundary: the beginning followed by "...", or the end (what
  // is being typed); Text itself when it fits.
  std::string ElidedText(std::string_view Text, int Width) const;
  std::string_view TextTail(std::string_view Text, int Width) const;

private:
  friend class TKitGui;
  explicit TKitControl(TKitGui& AGui);  // the root

  TKitGui* FGui;
  TKitControl* FParent;
  std::vector<std::unique_ptr<TKitControl>> FControls;
  std::string FName, FCaption, FFontName, FClickEvent, FChangeEvent;
  TKitRect FBounds;
  bool FVisible = true;
  bool FEnabled = true;
  TKitColor FColor{0, 0, 0, 1};
};

class TKitGui {
public:
  using THandler = std::function<void(TKitControl* Sender)>;

  // Fonts and images are looked up by name in the lists, which the caller keeps alive.
  TKitGui(TKitFontList* AFonts, TKitImageList* AImages, int AScreenWidth, int AScreenHeight);
  ~TKitGui();
  TKitGui(const TKitGui&) = delete;
  TKitGui& operator=(const TKitGui&) = delete;

  TKitControl& Root() { return *FRoot; }
  const TKitControl& Root() const { return *FRoot; }
  TKitFontList* FontList() const { return FFonts; }
  TKitImageList* ImageList() const { return FImages; }
  int ScreenWidth() const { return FScreenWidth; }
  int ScreenHeight() const { return FScreenHeight; }
  void SetScreenSize(int AWidth, int AHeight);

  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  // While off, the engine takes no input: every event goes on to the game.
  bool InputEnabled() const { return FInputEnabled; }
  void SetInputEnabled(bool Value);

  // A handler under a name; binding a control to the name makes its click or change call it.
  void RegisterEvent(const std::string& AName, THandler Handler);
  void Fire(const std::string& AName, TKitControl* Sender);

  TKitFont* FindFont(const std::string& AName) const;
  TKitImage* FindImage(const std::string& AName) const;
  // Measures of a text in a font of the list (0 without the font).
  int TextWidth(const std::string& AFontName, std::string_view Text) const;
  int TextHeight(const std::string& AFontName, std::string_view Text) const;

  // Draws every visible control; nothing when the engine is hidden.
  void Render() const;

  // Input. Each returns true when the engine consumed the event, which then must not reach the game.
  bool MouseDown(int X, int Y, int Button);
  bool MouseUp(int X, int Y, int Button);
  // Moves are never consumed; a window being dragged follows the mouse.
  void MouseMove(int X, int Y);
  bool MouseWheel(int X, int Y);
  bool KeyPressed(int Key);
  bool CharacterTyped(uint32_t Char);

  int MouseX() const { return FMouseX; }
  int MouseY() const { return FMouseY; }
  // The visible control under a screen point, nullptr over the bare screen.
  TKitControl* ControlAt(int X, int Y) const;
  TKitControl* Focused() const { return FFocused; }
  void SetFocused(TKitControl* Control) { FFocused = Control; }
  TKitControl* Pressed() const { return FPressed; }
  // A control is about to be freed: forget every reference to it or to its children.
  void Forget(const TKitControl* Control);

  // Drags a window by its caption bar from now until the button is released.
  void BeginDrag(TKitControl* Window, int X, int Y);
  void FillRect(const TKitRect& Rect, const TKitColor& Color) const;

private:
  TKitFontList* FFonts;
  TKitImageList* FImages;
  int FScreenWidth, FScreenHeight;
  bool FVisible = true;
  bool FInputEnabled = true;
  std::map<std::string, THandler> FHandlers;
  std::unique_ptr<TKitControl> FRoot;
  TKitControl* FFocused = nullptr;
  TKitControl* FPressed = nullptr;
  TKitControl* FDragged = nullptr;
  int FDragX = 0, FDragY = 0;
  int FMouseX = 0, FMouseY = 0;
};
