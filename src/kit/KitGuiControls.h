#pragma once
// The kit's controls: windows with a caption bar, panels, pictures, push buttons, labels, one-line
// edits, check boxes and list boxes.
#include <string>
#include <vector>

#include "KitGui.h"

// A captioned surface filled with its colour. Presses on its caption bar drag it when allowed.
class TKitWindow : public TKitControl {
public:
  static constexpr int CaptionHeight = 22;
  explicit TKitWindow(TKitControl* AParent);
  bool Draggable() const { return FDraggable; }
  void SetDraggable(bool Value) { FDraggable = Value; }
  void MouseDown(int X, int Y, int Button) override;

protected:
  void Paint() const override;

private:
  bool FDraggable = false;
};

// A container that draws nothing of its own.
class TKitPanel : public TKitControl {
public:
  using TKitControl::TKitControl;
  bool Solid() const override { return false; }
};

enum class TKitWrapMode { None, Stretch };

// One pattern of a kit image, at its own size from the top-left corner or stretched over the control.
class TKitPicture : public TKitControl {
public:
  using TKitControl::TKitControl;
  const std::string& ImageName() const { return FImageName; }
  void SetImageName(const std::string& Value) { FImageName = Value; }
  int Pattern() const { return FPattern; }
  void SetPattern(int Value) { FPattern = Value; }
  TKitWrapMode WrapMode() const { return FWrapMode; }
  void SetWrapMode(TKitWrapMode Value) { FWrapMode = Value; }
  bool Solid() const override { return false; }

protected:
  void Paint() const override;

private:
  std::string FImageName;
  int FPattern = 0;
  TKitWrapMode FWrapMode = TKitWrapMode::None;
};

// A push button: pressed while the button is held, clicks when released over it.
class TKitButton : public TKitControl {
public:
  using TKitControl::TKitControl;
  void MouseDown(int X, int Y, int Button) override;
  void MouseUp(int X, int Y, int Button) override;
  // The mouse is over it (it draws itself lit).
  bool Hovered() const;

protected:
  void Paint() const override;
};

// A line of text; clicks like a button.
class TKitLabel : public TKitControl {
public:
  using TKitControl::TKitControl;
  void MouseUp(int X, int Y, int Button) override;

protected:
  void Paint() const override;
};

// One line of editable text (the caption); typing changes it.
class TKitEdit : public TKitControl {
public:
  // Bytes of text an edit holds at most.
  static constexpr size_t MaxLength = 64;
  using TKitControl::TKitControl;
  const std::string& Text() const { return Caption(); }
  void SetText(const std::string& Value) { SetCaption(Value); }
  bool Focusable() const override { return true; }
  void KeyPressed(int Key) override;
  void CharacterTyped(uint32_t Char) override;

protected:
  void Paint() const override;
};

class TKitCheckBox : public TKitControl {
public:
  static constexpr int BoxSize = 14;
  using TKitControl::TKitControl;
  bool Checked() const { return FChecked; }
  // Programs setting it raise no change.
  void SetChecked(bool Value) { FChecked = Value; }
  void MouseUp(int X, int Y, int Button) override;

protected:
  void Paint() const override;

private:
  bool FChecked = false;
};

// Items one text line each; a press selects the item under it.
class TKitListBox : public TKitControl {
public:
  using TKitControl::TKitControl;
  std::vector<std::string>& Items() { return FItems; }
  const std::vector<std::string>& Items() const { return FItems; }
  // -1 for none; SetItemIndex clamps to -1..Count-1 and raises no change.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  // Height of one item: the font's line height.
  int ItemHeight() const;
  void MouseDown(int X, int Y, int Button) override;

protected:
  void Paint() const override;

private:
  std::vector<std::string> FItems;
  int FItemIndex = -1;
};
