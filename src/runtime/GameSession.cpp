/*
 * Brings the game up for a host, drives it frame by frame and takes it down again. The constructor
 * opens the project, loads the fonts, builds the two GUI engines and hands them to the shared game
 * object, then creates the screens. Start chooses between the intro and a quick battle, and after
 * that Frame passes the time to the game object. The screens refer to windows inside the GUI
 * engines, so teardown frees the game before the engines.
 */
#include "GameSession.h"

#include <filesystem>

#include "Errors.h"
#include "GameHost.h"
#include "SoundSystem.h"
#include "GameGraphics.h"
#include "GameGuis.h"
#include "GameMain.h"
#include "GameMaps.h"
#include "GameProjects.h"
#include "GameStates.h"
#include "InterfaceFonts.h"
#include "KitFont.h"
#include "KitGui.h"
#include "KitScreen.h"

const char* const InterfaceFontFiles[3] = {"Interface\\Segoe16.phfnt", "Interface\\Segoe16Bold.phfnt",
                                           "Interface\\Calligraphia24.phfnt"};

namespace {
// A project named by its path lives in its data folder; a name is looked up in the data folder.
void OpenGameProject(const std::string& AProject, std::string ADataDir) {
  std::error_code error;
  // Only an empty data folder is derived from the project path; a given one is kept. The data
  // folder is set before loading.
  if (ADataDir.empty() && std::filesystem::is_regular_file(AProject, error))
    ADataDir = std::filesystem::absolute(AProject, error).parent_path().string();
  if (!ADataDir.empty()) GameHost().Project->SetDataDir(ADataDir);
  GameHost().Project->LoadFromFile(AProject);
}

void LoadFonts() {
  for (const char* name : InterfaceFontFiles) LoadInterfaceFont(name, {0, 0, 0, 1});
}
}  // namespace

TGameSession::TGameSession(const TGameOptions& AOptions, TKitScreen& AScreen) : FScreen(AScreen), FQuick(AOptions.Quick) {
  OpenGameProject(AOptions.Project, AOptions.DataDir);
  TGameClass& game = Game();
  // The destructor does not run when a constructor throws, so the handler undoes the global state
  // itself; the GUI pointers are members and are released by the language.
  try {
    LoadFonts();
    game.SetScreen(&AScreen);
    TKitImageList* images = &GameHost().ImageManager->KitImages();
    FGUI = std::make_unique<TKitGui>(&game.Fonts(), images, AScreen.Width(), AScreen.Height());
    FModalGUI = std::make_unique<TKitGui>(&game.Fonts(), images, AScreen.Width(), AScreen.Height());
    EventHandlers = new TEventHandlers;
    EventHandlers->RegisterWith(*FGUI);
    EventHandlers->RegisterWith(*FModalGUI);
    game.SetGUI(FGUI.get());
    game.SetModalGUI(FModalGUI.get());
    game.HideModalGUI();
    game.SetScrollSpeed(AOptions.ScrollSpeed);
    game.SetCheats(AOptions.Cheats);
    if (!AOptions.MapFile.empty()) game.SetBattleMapFile(AOptions.MapFile);
    game.SetScoreFile(AOptions.ScoreFile);
    CreateGameStates();
    // InGameState is set by CreateGameStates, so this cannot come earlier.
    InGameState->SetComputerSlots(AOptions.ComputerSlots);
    if (AOptions.Sound) game.SoundSystem().Initialize();
  } catch (...) {
    FreeGame();
    delete EventHandlers;
    EventHandlers = nullptr;
    throw;
  }
}

TGameSession::~TGameSession() {
  // The screens leave the stack (a battle clears the map) before the engines holding their windows go.
  FreeGame();
  delete EventHandlers;
  EventHandlers = nullptr;
  EventName.clear();
  FModalGUI.reset();
  FGUI.reset();
  GameHost().Project->Clear();
}

void TGameSession::Start() {
  TStateManager& states = Game().StateManager();
  if (!FQuick) {
    states.Push(IntroState);
    return;
  }
  const TPlayerSlots playerSlots = DefaultPlayerSlots();
  const std::string refusal = CheckBattleSetup(playerSlots, *GameHost().Project, Game().BattleMapFile());
  // Raised before any screen is pushed, so a refused set-up leaves the state stack as it was.
  if (!refusal.empty()) throw Exception(refusal);
  // The intro normally does this loading; a quick start skips the intro and must do it here.
  LoadScreenPictures();
  states.Push(MainMenuState);
  states.PushOver(NewGameState);
  // The slots go in first because activating the battle screen sets up the battle from them.
  InGameState->SetSlots(playerSlots);
  states.PushOver(InGameState);
}

void TGameSession::Frame(float FrameTime) {
  FScreen.Clear();
  Game().ProcessFrame(FrameTime);
}

bool TGameSession::Terminated() const { return Game().Terminated(); }

std::string TGameSession::Result() const { return Game().BattleResult(); }
