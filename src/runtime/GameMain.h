#pragma once
// The game object: the stack of screens and everything a running game shares (map, fonts, input,
// timer, scores, sound, the two GUI engines), the frame of a screen and the drawing of the GUI.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameHost.h"
#include "GameScores.h"
#include "KitInput.h"
#include "KitTimer.h"
#include "KitTypes.h"
#include "StateProcessing.h"

class TConfig;
class TGameMap;
class TKitFontList;
class TKitGui;
class TKitImage;
class TKitScreen;
class TSoundSystem;

class TGameState : public TAbstractState {
public:
  void Activate(bool Resumed) override;
  void Deactivate(bool Paused) override;
  // Update, Render, UpdateCursor, then the cursor at the mouse point, on top of everything.
  void Process(float FrameTime) override;

  virtual void Update(float FrameTime) { (void)FrameTime; }
  virtual void Render(float FrameTime) { (void)FrameTime; }
  // The default arrow.
  virtual void UpdateCursor();
  virtual void KeyPressed(int Key) { (void)Key; }
  virtual void MouseDown(int X, int Y, int Button) { (void)X, (void)Y, (void)Button; }
  virtual void MouseUp(int X, int Y, int Button) { (void)X, (void)Y, (void)Button; }
  // The wheel's new absolute position.
  virtual void MouseWheel(int Position) { (void)Position; }
  virtual void MouseMoved() {}

  TKitImage* Cursor() const { return FCursor; }

protected:
  TKitImage* FCursor = nullptr;  // owned by the image manager
};

class TGameClass {
public:
  // Hands the input events to the GUI engines first and to the current screen when they pass them on.
  class TInputHandler {
  public:
    explicit TInputHandler(TGameClass& AGame) : FGame(&AGame) {}
    void Dispatch(const TKitInputEvent& Event);

  private:
    TGameClass* FGame;
  };

  TGameClass();
  ~TGameClass();
  TGameClass(const TGameClass&) = delete;
  TGameClass& operator=(const TGameClass&) = delete;

  // Registers the state (the game object owns it from now on) and returns it.
  template <class T>
  T* AddState(std::unique_ptr<T> AState) {
    T* state = AState.get();
    FStates.push_back(std::move(AState));
    return state;
  }

  // Input goes to the modal GUI until HideModalGUI; the main GUI stops reacting.
  void ShowModalGUI();
  void HideModalGUI();
  bool ModalGUIActive() const;
  // The main GUI; with the modal GUI active, the 40 % black veil and the modal GUI over it.
  void RenderGUI();

  // One frame of the host's loop: the input events of the frame, then the current screen.
  void ProcessFrame(float FrameTime);

  TStateManager& StateManager() { return *FStateManager; }
  TConfig& Config() { return *FConfig; }
  TInputHandler& InputHandler() { return *FInputHandler; }
  TGameMap& Map() { return *FMap; }
  TScoreList& Scores() { return FScores; }
  int ScrollSpeed() const { return FScrollSpeed; }
  void SetScrollSpeed(int Value) { FScrollSpeed = Value; }
  TKitScreen* Screen() const { return FScreen; }
  void SetScreen(TKitScreen* Value) { FScreen = Value; }
  // Shows the frame drawn so far (the host's buffer swap); the intro shows its splash at once.
  void SetPresenter(std::function<void()> Value) { FPresenter = std::move(Value); }
  TKitTimer& Timer() { return *FTimer; }
  TKitFontList& Fonts() { return *FFonts; }
  TKitInput& Input() { return *FInput; }
  // Constructed with the game object; the host opens its device (Initialize).
  TSoundSystem& SoundSystem() { return *FSoundSystem; }
  TKitGui* GUI() const { return FGUI; }
  TKitGui* ModalGUI() const { return FModalGUI; }
  void SetGUI(TKitGui* Value) { FGUI = Value; }
  void SetModalGUI(TKitGui* Value) { FModalGUI = Value; }

  // Designer keys in battle (A: a level, W: the others' heroes die); players do not get them.
  bool Cheats() const { return FCheats; }
  void SetCheats(bool Value) { FCheats = Value; }
  // Whether the mouse at a screen edge scrolls the battle map (the host turns it off while the
  // cursor is outside its window or the window has no focus).
  bool EdgeScrolling() const { return FEdgeScrolling; }
  void SetEdgeScrolling(bool Value) { FEdgeScrolling = Value; }
  // The battle map, resolved through the project's look-up.
  const std::string& BattleMapFile() const { return FBattleMapFile; }
  void SetBattleMapFile(const std::string& Value) { FBattleMapFile = Value; }
  // The main menu's "Exit": the host ends its loop.
  bool Terminated() const { return FTerminated; }
  void Terminate() { FTerminated = true; }
  // Music by its file name, resolved through the project's look-up; silent until the device is open.
  void LoadMusic(const std::string& AFileName);
  void PlayMusic(const std::string& AFileName, bool Loop);
  // Where the high scores are kept; empty keeps them for this run only.
  const std::string& ScoreFile() const { return FScoreFile; }
  // Sets the file and loads the list from it.
  void SetScoreFile(const std::string& Value);
  // Writes the list to the score file; a failure is logged, the game goes on.
  void SaveScores();
  // The line of the last battle's win ('Team "Team 1" has won the battle'), empty before.
  const std::string& BattleResult() const { return FBattleResult; }
  void SetBattleResult(const std::string& Value) { FBattleResult = Value; }
  // Shows the frame drawn so far at once, when the host can.
  void Present();

private:
  std::unique_ptr<TStateManager> FStateManager;
  std::vector<std::unique_ptr<TGameState>> FStates;
  std::unique_ptr<TSoundSystem> FSoundSystem;
  std::unique_ptr<TConfig> FConfig;
  std::unique_ptr<TInputHandler> FInputHandler;
  std::unique_ptr<TGameMap> FMap;
  TScoreList FScores;
  int FScrollSpeed = 0;
  TKitScreen* FScreen = nullptr;
  std::function<void()> FPresenter;
  std::unique_ptr<TKitTimer> FTimer;
  std::unique_ptr<TKitFontList> FFonts;
  // The host's map and interface fonts are FMap and FFonts while this object exists.
  std::optional<TGameHostScope> FHostParts;
  std::unique_ptr<TKitInput> FInput;
  TKitGui* FGUI = nullptr;
  TKitGui* FModalGUI = nullptr;
  bool FCheats = false;
  bool FEdgeScrolling = true;
  bool FTerminated = false;
  std::string FScoreFile;
  std::string FBattleResult;
  std::string FBattleMapFile = "Scenarios\\Old Ruins.gamemap";
};

// The one game object, created on the first call.
TGameClass& Game();
// True while the game object exists.
bool GameExists();
// Frees the game object (states first, then the map, ...); Game() makes a new one afterwards.
void FreeGame();
