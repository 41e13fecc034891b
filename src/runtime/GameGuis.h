#pragma once
// The game's GUI: control builders with the game's defaults, the bitmap button, the event names and
// handlers, the windows of every screen and the refresh of the battle's panels.
#include <string>
#include <vector>

#include "Errors.h"
#include "KitGuiControls.h"
#include "KitTypes.h"

class TKitGui;
class TInGameState;
class TMainMenuState;
class TWinState;
class TScoreState;
class TCreditsState;
class THero;
class TUnit;
class TMapTile;
class TMapObject;

extern const char* const SFontNormal;  // "Interface\Segoe16.phfnt"
extern const char* const SFontBold;    // "Interface\Segoe16Bold.phfnt"
extern const char* const SFontTitle;   // "Interface\Calligraphia24.phfnt"

namespace GuiColors {
constexpr TKitColor Window{1, 1, 0, 1};
constexpr TKitColor Text{0, 0, 0, 1};
constexpr TKitColor Title{0, 0, 1, 1};
constexpr TKitColor Bonus{0, 0.50196f, 0, 1};
constexpr TKitColor Points{1, 0, 0, 1};
}  // namespace GuiColors

// The measures the layouts use, read from the main GUI and the font list.
struct TGuiMeasures {
  int LH = 0;  // height of "WM" in the normal font
  int FH = 0;  // height of the normal font
  int CH = 0;  // height of the title font
  int W = 0, H = 0;
};
TGuiMeasures GuiMeasures();

// The event name the builders give the controls they create.
extern std::string EventName;

// A push button drawn from four patterns of one image: normal, hover, down (latched by the program)
// and disabled.
class TMyBitmapButton : public TKitButton {
public:
  using TKitButton::TKitButton;
  const std::string& Glyph() const { return FGlyph; }
  void SetGlyph(const std::string& Value) { FGlyph = Value; }
  int FIndexNormal = 0, FIndexDisabled = 3, FIndexHover = 1, FIndexDown = 2;
  bool FDown = false;
  void MouseDown(int X, int Y, int Button) override;
  void MouseUp(int X, int Y, int Button) override;
  // The pattern drawn now.
  int CurrentPattern() const;

protected:
  void Paint() const override;

private:
  std::string FGlyph;
};

TKitWindow* CreateWindow(const std::string& Name, const std::string& Caption, int Left, int Top, int Width,
                         int Height, TKitGui& Engine);
TKitPicture* CreatePicture(const std::string& Name, const std::string& ImageName, int Left, int Top, int Width,
                           int Height, TKitControl* Parent);
TKitButton* CreateButton(const std::string& Name, const std::string& Caption, int Left, int Top, int Width,
                         int Height, TKitControl* Parent);
TMyBitmapButton* CreateBitmapButton(const std::string& Name, const std::string& GlyphImage, int Left, int Top,
                                    int Width, int Height, TKitControl* Parent);
TKitLabel* CreateLabel(const std::string& Name, const std::string& Caption, int Left, int Top, int Width,
                       int Height, TKitControl* Parent);
TKitListBox* CreateListBox(const std::string& Name, int Left, int Top, int Width, int Height, TKitControl* Parent);
TKitPanel* CreatePanel(const std::string& Name, int Left, int Top, int Width, int Height, TKitControl* Parent);
TKitEdit* CreateEdit(const std::string& Name, const std::string& Text, int Left, int Top, int Width, int Height,
                     TKitControl* Parent);
TKitCheckBox* CreateCheckbox(const std::string& Name, const std::string& Caption, int Left, int Top, int Width,
                             int Height, TKitControl* Parent);

// Shows a piece's picture (the pattern the control already uses); an empty picture without one.
void ShowPieceImage(TKitPicture* Picture, const class TMapPiece* Piece);
// A control of the window by name; raises when the window lacks it (a builder and its user disagree).
template <class T>
T* Control(const TKitControl* Window, const std::string& Name) {
  T* control = Window ? Window->Find<T>(Name) : nullptr;
  if (!control) throw Exception("Control " + Name + " not found");
  return control;
}

// The handlers of the event names "InGame", "LevelUp", "MainMenu", "Win" and "NewGame".
class TEventHandlers {
public:
  void InGameClick(TKitControl* Sender);
  void LevelUpClick(TKitControl* Sender);
  void MainMenuClick(TKitControl* Sender);
  void WinClick(TKitControl* Sender);
  void NewGameClick(TKitControl* Sender);
  // Binds the five names in both engines.
  void RegisterWith(TKitGui& Engine);
};
extern TEventHandlers* EventHandlers;

// The screens' builders.
void BuildBattleGUI(TInGameState& State);
void BuildMenuWindow(TMainMenuState& State);
void BuildWinWindow(TWinState& State);
void BuildScoreWindow(TScoreState& State);
void BuildCreditsWindow(TCreditsState& State);
void BuildNewGameGUI();

// The battle's panels.
void RefreshActiveUnit(TInGameState& State, TUnit* AUnit);
void RefreshExamine(TInGameState& State, int X, int Y, TMapTile* Tile, TMapObject* AObject, TUnit* AUnit);
void RefreshGamePanel(TInGameState& State);
void RefreshLevelUp(TInGameState& State, THero* AHero);
void RefreshBattleLog(TInGameState& State);
// The level-up window's rows: the five attributes, then the nine skills.
std::vector<class TAttribute*> LevelUpAttributes(THero& Hero);
