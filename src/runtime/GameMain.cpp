/*
 * Drives a frame of the game and decides who receives its input. ProcessFrame dispatches the
 * waiting events one by one, to a GUI engine first and then to the current screen, and afterwards
 * lets the state manager process that screen, which updates and draws itself. The modal engine's
 * input switch decides both where events go and whether the veil is drawn. One game object is
 * shared through Game(), and the order in which it is torn down matters.
 */
#include "GameMain.h"

#include "BassHybridSystem.h"
#include "Configs.h"
#include "GameGraphics.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GameProjects.h"
#include "InterfaceFonts.h"
#include "KitFont.h"
#include "KitGui.h"
#include "KitImage.h"
#include "KitLog.h"
#include "KitScreen.h"

namespace {
// Null while no game object exists; Game() fills it and FreeGame() empties it.
TGameClass* TheGame = nullptr;

// The veil laid over the main GUI while a modal window is open.
constexpr TKitColor ModalVeil{1, 1, 1, 0.4f};
}  // namespace

// ---- TGameState

void TGameState::Activate(bool Resumed) {
  TAbstractState::Activate(Resumed);
  if (TKitScreen* screen = Game().Screen()) screen->SetClearColor({0, 0, 0, 1});
  UpdateCursor();
}

void TGameState::Deactivate(bool Paused) { TAbstractState::Deactivate(Paused); }

void TGameState::Process(float FrameTime) {
  TAbstractState::Process(FrameTime);
  Update(FrameTime);
  Render(FrameTime);
  UpdateCursor();
  if (FCursor) FCursor->Draw(0, float(Game().Input().MouseX()), float(Game().Input().MouseY()));
}

void TGameState::UpdateCursor() {
  TImageManager* manager = GameHost().ImageManager;
  // Looked up again on each call instead of being kept for good. Without an image manager it is
  // null, and Process then draws no cursor.
  FCursor = manager ? manager->GetKitImage("Graphics\\CurDefault.png") : nullptr;
}

// ---- TGameClass::TInputHandler

void TGameClass::TInputHandler::Dispatch(const TKitInputEvent& Event) {
  TGameClass& game = *FGame;
  // The engine that takes input now: the modal one while it is active, else the main one.
  TKitGui* gui = game.ModalGUIActive() ? game.FModalGUI : game.FGUI;
  // Fetched for each event, since an earlier one may have changed the screen. It is null when the
  // current state is not a TGameState, hence the tests below.
  auto* state = dynamic_cast<TGameState*>(game.FStateManager->Current());
  switch (Event.Kind) {
    case TKitInputEventKind::KeyDown:
      if (gui && gui->KeyPressed(Event.Key)) return;
      if (state) state->KeyPressed(Event.Key);
      return;
    case TKitInputEventKind::KeyUp:
      return;
    case TKitInputEventKind::Character:
      // Typed characters go to the GUI alone; screens get key presses but no characters.
      if (gui) gui->CharacterTyped(Event.Char);
      return;
    case TKitInputEventKind::MouseDown:
      if (gui && gui->MouseDown(Event.X, Event.Y, Event.Button)) return;
      if (state) state->MouseDown(Event.X, Event.Y, Event.Button);
      return;
    case TKitInputEventKind::MouseUp:
      if (gui && gui->MouseUp(Event.X, Event.Y, Event.Button)) return;
      if (state) state->MouseUp(Event.X, Event.Y, Event.Button);
      return;
    case TKitInputEventKind::MouseMove:
      // Both engines follow the mouse, whichever takes input, and the screen is told even when the
      // pointer is over a control.
      for (TKitGui* engine : {game.FGUI, game.FModalGUI})
        if (engine) engine->MouseMove(Event.X, Event.Y);
      if (state) state->MouseMoved();
      return;
    case TKitInputEventKind::Wheel: {
      const int x = game.FInput->MouseX(), y = game.FInput->MouseY();
      if (gui && gui->MouseWheel(x, y)) return;
      if (state) state->MouseWheel(Event.Wheel);
      return;
    }
  }
}

// ---- TGameClass

TGameClass::TGameClass()
    : FStateManager(std::make_unique<TStateManager>()),
      FSoundSystem(std::make_unique<TBassSoundSystem>()),
      FConfig(std::make_unique<TConfig>()),
      FInputHandler(std::make_unique<TInputHandler>(*this)),
      FMap(std::make_unique<TGameMap>()),
      FTimer(std::make_unique<TKitTimer>()),
      FFonts(std::make_unique<TKitFontList>()),
      FInput(std::make_unique<TKitInput>()) {
  // Holds plain pointers to the map and the fonts, so it is filled only once both exist.
  FHostParts.emplace(TGameHost{.Map = FMap.get(), .InterfaceFonts = FFonts.get()});
}

TGameClass::~TGameClass() {
  // The screens leave the stack first: a battle still on it clears the map while the map exists.
  FStateManager->PopAll();
  // Goes before the map and the fonts it points to. Further down, the state manager goes before
  // FStates, which owns the screens.
  FHostParts.reset();
  FMap.reset();
  FFonts.reset();
  FInput.reset();
  FTimer.reset();
  FInputHandler.reset();
  FStateManager.reset();
  FStates.clear();
  FConfig.reset();
  FSoundSystem.reset();
}

void TGameClass::ShowModalGUI() {
  if (FGUI) FGUI->SetInputEnabled(false);
  if (FModalGUI) FModalGUI->SetInputEnabled(true);
}

void TGameClass::HideModalGUI() {
  if (FGUI) FGUI->SetInputEnabled(true);
  if (FModalGUI) FModalGUI->SetInputEnabled(false);
}

// There is no separate flag: the modal engine's own input switch is the state, set by ShowModalGUI
// and HideModalGUI.
bool TGameClass::ModalGUIActive() const { return FModalGUI && FModalGUI->InputEnabled(); }

void TGameClass::RenderGUI() {
  if (FGUI) FGUI->Render();
  if (!ModalGUIActive()) return;
  TImageManager* manager = GameHost().ImageManager;
  // Without the image or a screen only the veil is skipped; the modal GUI is still drawn.
  if (TKitImage* black = manager ? manager->GetKitImage("Interface\\Black.png") : nullptr; black && FScreen)
    black->DrawStretched(0, 0, 0, float(FScreen->Width()), float(FScreen->Height()), ModalVeil);
  FModalGUI->Render();
}

void TGameClass::ProcessFrame(float FrameTime) {
  for (const TKitInputEvent& event : FInput->TakeEvents()) {
    FInputHandler->Dispatch(event);
    // Once the game is terminated, the remaining events and the screen's frame are dropped.
    if (FTerminated) return;
  }
  FStateManager->Process(FrameTime);
}

void TGameClass::LoadMusic(const std::string& AFileName) {
  FSoundSystem->GetMusic(GameHost().Project->FindFile(AFileName));
}

void TGameClass::PlayMusic(const std::string& AFileName, bool Loop) {
  FSoundSystem->PlayMusic(GameHost().Project->FindFile(AFileName), Loop);
}

void TGameClass::SetScoreFile(const std::string& Value) {
  FScoreFile = Value;
  FScores.LoadFromFile(Value);
}

void TGameClass::SaveScores() {
  if (FScoreFile.empty()) return;
  try {
    FScores.SaveToFile(FScoreFile);
  } catch (const std::exception& error) {
    KitLog().Log(llError, "TGameClass.SaveScores", error.what());
  }
}

void TGameClass::Present() {
  // Calling an empty std::function would throw, so without a presenter this does nothing.
  if (FPresenter) FPresenter();
}

TGameClass& Game() {
  // TheGame is set only after the constructor returns, so nothing run by the constructor may call
  // Game(): it would start building another object.
  if (!TheGame) TheGame = new TGameClass;
  return *TheGame;
}

bool GameExists() { return TheGame != nullptr; }

void FreeGame() {
  TGameClass* game = TheGame;
  // The pointer is cleared after the delete, so that screens leaving the stack in the destructor
  // can still reach this object through Game() instead of creating a new one.
  delete game;
  TheGame = nullptr;
}
