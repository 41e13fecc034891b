#pragma once
// The eight screens of the game: intro, main menu, new game, battle, win, high scores, credits and
// the two-page help over the battle.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BattleSetup.h"
#include "GameMain.h"
#include "GameMaps.h"

class TComputerPlayer;
class TKitControl;
class TKitImage;
class TKitFont;
class TKitWindow;
class THero;
class TTurn;
class TUnit;
class TMapTile;
class TMapObject;
class TGameProject;

class TIntroState : public TGameState {
public:
  void Activate(bool Resumed) override;
  void Render(float FrameTime) override;
  void KeyPressed(int Key) override;
  void MouseDown(int X, int Y, int Button) override;
  bool Ready() const { return FReady; }

private:
  void Continue();
  TKitImage* FSplash = nullptr;
  TKitFont* FFont = nullptr;
  bool FReady = false;
};

class TMainMenuState : public TGameState {
public:
  void Activate(bool Resumed) override;
  void Deactivate(bool Paused) override;
  void Render(float FrameTime) override;
  // The menu's backdrop, shared by the screens outside the battle.
  void DrawBackground();

  TKitWindow* FWindow = nullptr;
  TKitImage* FLogo = nullptr;
  TKitImage* FBackground = nullptr;
};

// A screen of one window over the menu's backdrop: win, high scores, credits. Leaving hides the window.
class TWindowState : public TGameState {
public:
  void Deactivate(bool Paused) override;
  void Render(float FrameTime) override;
  TKitWindow* FWindow = nullptr;
};

// Builds a new win window every time.
class TWinState : public TWindowState {
public:
  void Activate(bool Resumed) override;
};

// Rebuilt on every visit, so the list shows the latest battles.
class TScoreState : public TWindowState {
public:
  void Activate(bool Resumed) override;
};

// Built once, shown again on later visits.
class TCreditsState : public TWindowState {
public:
  void Activate(bool Resumed) override;
};

class THelpState : public TGameState {
public:
  void Activate(bool Resumed) override;
  void Deactivate(bool Paused) override;
  void Render(float FrameTime) override;
  void KeyPressed(int Key) override;
  void MouseDown(int X, int Y, int Button) override;

  TKitImage* FPage1 = nullptr;
  TKitImage* FPage2 = nullptr;
  int32_t FPage = 1;
};

class TNewGameState : public TGameState {
public:
  void Activate(bool Resumed) override;
  void Deactivate(bool Paused) override;
  void Render(float FrameTime) override;
  // The four slots as their windows show them.
  TPlayerSlots ReadSlots() const;
  // "Start Battle": checks the slots and either starts the battle or says why not.
  void StartBattle();
  // The reason the last start was refused, shown under the slots; empty hides it.
  void ShowMessage(const std::string& Text);

  std::array<TKitWindow*, 4> FSlotWindows{};
};

class TInGameState : public TGameState {
public:
  TInGameState();
  ~TInGameState() override;

  void Activate(bool Resumed) override;
  void Deactivate(bool Paused) override;
  void Update(float FrameTime) override;
  void Render(float FrameTime) override;
  void UpdateCursor() override;
  void KeyPressed(int Key) override;
  void MouseDown(int X, int Y, int Button) override;
  void MouseWheel(int Position) override;
  void MouseMoved() override;

  // The slots the next battle starts with (checked by the caller).
  void SetSlots(const TPlayerSlots& Slots) { FSlots = Slots; }
  // The slots (1..4) whose players the computer plays; other numbers are ignored.
  void SetComputerSlots(const std::vector<int>& Slots);
  // The current player is the computer's: the turn takes no input from a person.
  bool ComputerToMove() const;

  void EndTurn();
  void NextUnit();
  void SelectUnit(TUnit* AUnit);
  void SetInfoMode(int AMode);
  void UpdatePlan();
  void UpdateExamine();
  void ShowLevelUp(THero* AHero, int ALevels);
  // The level-up window's buttons.
  void ChangeLevelUpPoint(const std::string& AName, bool ASkill, int ADelta);
  void ResetLevelUpPoints();
  void AcceptLevelUp();
  // Closes the window without confirming anything (its hero is gone).
  void CloseLevelUp();

  TUnit* ActiveUnit() const;
  // Queued actions still to run: the turn's input waits for them.
  bool Busy() const;
  TTurn& Turn() { return *FTurn; }

  int32_t FInfoMode = 0;
  std::unique_ptr<TTurn> FTurn;
  TKitWindow* FWindowActUnit = nullptr;
  TKitWindow* FWindowLog = nullptr;
  TKitWindow* FWindowGame = nullptr;
  TKitWindow* FWindowStats = nullptr;
  TKitWindow* FWindowExamine = nullptr;
  TKitWindow* FWindowSpells = nullptr;
  TKitWindow* FWindowLevelUp = nullptr;
  int32_t FLastWheel = 0;
  // Points allotted per attribute or skill name in the level-up window.
  std::map<std::string, int> FLevelUpPoints;
  int32_t FAttributePoints = 0;
  int32_t FSkillPoints = 0;
  THero* FLevelUpHero = nullptr;
  int32_t FLevelUpLevels = 0;

private:
  void StartBattle();
  void HandOnTurn();
  void Scroll(float FrameTime);
  bool LevelUpHeroAlive() const;
  bool IsComputer(const TPlayer* APlayer) const;
  // When it is the computer's turn and nothing is queued: its next order, or the end of its turn.
  void PlayComputer();
  TPlayerSlots FSlots;
  std::array<bool, SlotCount> FComputerSlots{};
  std::unique_ptr<TComputerPlayer> FComputer;
  const TPlayer* FComputerPlayer = nullptr;  // whose turn the computer is playing, for StartTurn
};

extern TIntroState* IntroState;
extern TMainMenuState* MainMenuState;
extern TWinState* WinState;
extern TScoreState* ScoreState;
extern TCreditsState* CreditsState;
extern THelpState* HelpState;
extern TNewGameState* NewGameState;
extern TInGameState* InGameState;

// Creates the eight screens and registers them with the game object.
void CreateGameStates();
// What the intro loads while its splash is shown: the music, the menu's pictures, the help pages.
void LoadScreenPictures();

// The slots, factions, armies and the set-up checks are the engine's (BattleSetup.h), shared with
// the battle simulator. This loads the game's battle map into the host's map, sets up the teams, players
// and armies of the slots, which CheckBattleSetup accepted, and scrolls the map to its corner.
void SetUpBattle(const TPlayerSlots& Slots);
