// The screens outside the battle: intro, main menu, win, high scores, credits, help and new game.
#include "GameStates.h"

#include "GameGraphics.h"
#include "GameGuis.h"
#include "GameHost.h"
#include "GameProjects.h"
#include "KitFont.h"
#include "KitGui.h"
#include "KitScreen.h"
#include "KitImage.h"

// Borrowed pointers: CreateGameStates gives the objects to the game object and keeps these for
// access. They are null until it has run.
TIntroState* IntroState = nullptr;
TMainMenuState* MainMenuState = nullptr;
TWinState* WinState = nullptr;
TScoreState* ScoreState = nullptr;
TCreditsState* CreditsState = nullptr;
THelpState* HelpState = nullptr;
TNewGameState* NewGameState = nullptr;
TInGameState* InGameState = nullptr;

namespace {
constexpr TKitColor White{1, 1, 1, 1};
constexpr TKitColor Black{0, 0, 0, 1};
constexpr const char* VersionLabel = "Tarnvale 1.0, built " __DATE__;

// Gives null without an image manager, so the drawing code tests each picture before using it.
TKitImage* Picture(const char* Name) {
  TImageManager* manager = GameHost().ImageManager;
  return manager ? manager->GetKitImage(Name) : nullptr;
}

TKitFont* InterfaceFont(const char* Name) {
  const int index = Game().Fonts().IndexOf(Name);
  return index < 0 ? nullptr : Game().Fonts().Fonts(index);
}

// The font object is shared by all users of that font, so its colour is put back after drawing. An
// unknown font draws nothing.
void DrawText(const char* FontName, float X, float Y, std::string_view Text, const TKitColor& Color) {
  TKitFont* font = InterfaceFont(FontName);
  if (!font) return;
  const TKitColor shared = font->Color();
  font->SetColor(Color);
  font->TextOut(X, Y, Text);
  font->SetColor(shared);
}

// Centred horizontally on the screen, its top at Y.
void DrawCentredText(const char* FontName, int Y, std::string_view Text, const TKitColor& Color) {
  const TKitFont* font = InterfaceFont(FontName);
  if (!font || !Game().Screen()) return;
  // On a screen 800 wide, a text 200 wide starts at X 300. A text wider than the screen gets a
  // negative X and runs over both edges.
  DrawText(FontName, float((Game().Screen()->Width() - font->TextWidth(Text)) / 2), float(Y), Text, Color);
}

int ScreenWidth() { return Game().Screen() ? Game().Screen()->Width() : 0; }
int ScreenHeight() { return Game().Screen() ? Game().Screen()->Height() : 0; }

// Accepts null because windows are built on first use and a named control may not be found.
void SetShown(TKitControl* Control, bool Visible) {
  if (Control) Control->SetVisible(Visible);
}

// The root-level controls of the new-game screen besides the slot windows.
const char* const NewGameControls[] = {"BtnStart", "BtnBack", "LabSetupMessage"};
}  // namespace

// Must run before any screen is activated, since the screens reach each other through these
// globals.
void CreateGameStates() {
  TGameClass& game = Game();
  IntroState = game.AddState(std::make_unique<TIntroState>());
  MainMenuState = game.AddState(std::make_unique<TMainMenuState>());
  WinState = game.AddState(std::make_unique<TWinState>());
  ScoreState = game.AddState(std::make_unique<TScoreState>());
  CreditsState = game.AddState(std::make_unique<TCreditsState>());
  HelpState = game.AddState(std::make_unique<THelpState>());
  NewGameState = game.AddState(std::make_unique<TNewGameState>());
  InGameState = game.AddState(std::make_unique<TInGameState>());
}

// ---- TIntroState

void TIntroState::Activate(bool Resumed) {
  TGameState::Activate(Resumed);
  FSplash = Picture("Interface\\SplashScreen.jng");
  FFont = InterfaceFont(SFontBold);
  // Shown at once, before the first frame cleared the screen.
  if (TKitScreen* screen = Game().Screen()) screen->Clear();
  // On the first visit FReady is still false, so this draws the splash without the prompt to
  // continue.
  Render(0);
  // Puts the splash on display before the loading below holds up the frame loop.
  Game().Present();
  LoadScreenPictures();
  // Set last: until then Continue ignores keys and clicks, so the menu cannot open without its
  // pictures.
  FReady = true;
}

// Writes into the menu and help screens, so CreateGameStates must have run. The intro calls it
// behind its splash, and a quick start calls it directly.
void LoadScreenPictures() {
  Game().LoadMusic("Music\\gh-cof.mo3");
  MainMenuState->FBackground = Picture("Interface\\MenuBackground.jng");
  MainMenuState->FLogo = Picture("Interface\\Logo.png");
  HelpState->FPage1 = Picture("Interface\\HelpScreen.png");
  HelpState->FPage2 = Picture("Interface\\HelpScreen2.png");
}

void TIntroState::Render(float) {
  // Without a splash picture the prompt is not drawn either, but a key or click still continues.
  if (!FSplash) return;
  const int w = ScreenWidth(), h = ScreenHeight();
  FSplash->Draw(0, float((w - FSplash->Width()) / 2), float((h - FSplash->Height()) / 2));
  // The prompt sits 110 pixels above the splash's lower edge. With a splash 600 high on a screen
  // 800 high, that edge is at 700 and the text at 600 + 100 - 110 = 590.
  if (FReady)
    DrawCentredText(SFontBold, FSplash->Height() + (h - FSplash->Height()) / 2 - 110,
                    "Game is ready. Press any key or mouse button to continue.", White);
}

void TIntroState::Continue() {
  if (FReady) Game().StateManager().Change(MainMenuState);
}

void TIntroState::KeyPressed(int) { Continue(); }
void TIntroState::MouseDown(int, int, int) { Continue(); }

// ---- TMainMenuState

void TMainMenuState::Activate(bool Resumed) {
  TGameState::Activate(Resumed);
  // Coming back from a screen above only shows the window again; returning here early keeps the
  // music from being started over.
  if (Resumed && FWindow) {
    FWindow->SetVisible(true);
    return;
  }
  Game().PlayMusic("Music\\gh-cof.mo3", true);
  if (FWindow)
    FWindow->SetVisible(true);
  else
    BuildMenuWindow(*this);
}

void TMainMenuState::Deactivate(bool Paused) {
  TGameState::Deactivate(Paused);
  SetShown(FWindow, false);
}

// Also called by the window screens and the new-game screen, so it draws only the pictures and no
// GUI. Either picture may be missing.
void TMainMenuState::DrawBackground() {
  const int w = ScreenWidth(), h = ScreenHeight();
  if (FBackground) FBackground->DrawStretched(0, 0, 0, float(w), float(h));
  // The logo's right edge stays 50 pixels from the screen's right edge, whatever its width.
  if (FLogo) FLogo->Draw(0, float(w - FLogo->Width() - 50), 64);
}

void TMainMenuState::Render(float) {
  DrawBackground();
  Game().RenderGUI();
  DrawText(SFontBold, 10, float(ScreenHeight() - 20), VersionLabel, Black);
}

// ---- TWindowState and its screens

void TWindowState::Deactivate(bool Paused) {
  TGameState::Deactivate(Paused);
  // The window is hidden, not freed, so FWindow stays set and the credits can show the same one
  // again.
  SetShown(FWindow, false);
}

void TWindowState::Render(float) {
  MainMenuState->DrawBackground();
  Game().RenderGUI();
}

void TWinState::Activate(bool Resumed) {
  TGameState::Activate(Resumed);
  BuildWinWindow(*this);
  Game().SaveScores();
}

void TScoreState::Activate(bool Resumed) {
  TGameState::Activate(Resumed);
  BuildScoreWindow(*this);
}

void TCreditsState::Activate(bool Resumed) {
  TGameState::Activate(Resumed);
  if (FWindow)
    FWindow->SetVisible(true);
  else
    BuildCreditsWindow(*this);
}

// ---- THelpState

void THelpState::Activate(bool Resumed) {
  TGameState::Activate(Resumed);
  // The battle screen hides its panels when it is deactivated; these two are brought back as part
  // of the picture behind the help page.
  SetShown(InGameState->FWindowActUnit, true);
  SetShown(InGameState->FWindowGame, true);
  // The battle's windows are drawn under the page, not used: a click over one turns the page.
  if (TKitGui* gui = Game().GUI()) gui->SetInputEnabled(false);
  FPage = 1;
}

void THelpState::Deactivate(bool Paused) {
  TGameState::Deactivate(Paused);
  // Undoes the switch made in Activate; without it the battle's windows would stay deaf after the
  // help closes.
  if (TKitGui* gui = Game().GUI()) gui->SetInputEnabled(true);
}

void THelpState::KeyPressed(int) {
  // The first press moves from page 1 to page 2, the second makes the count 3 and closes the help.
  // MouseDown applies the same limit, so keys and clicks can be mixed.
  if (++FPage >= 3) Game().StateManager().PopAndResume();
}

void THelpState::MouseDown(int, int, int) {
  if (++FPage > 2) Game().StateManager().PopAndResume();
}

void THelpState::Render(float FrameTime) {
  // Draws the battle without calling its Update, so no actions run and no turn passes while the
  // help is open.
  InGameState->Render(FrameTime);
  if (TKitImage* page = FPage == 1 ? FPage1 : FPage2)
    page->DrawStretched(0, 0, 0, float(ScreenWidth()), float(ScreenHeight()));
  DrawCentredText(SFontBold, ScreenHeight() - 32, "* Press any key or mouse button to continue *", White);
}

// ---- TNewGameState

void TNewGameState::Activate(bool Resumed) {
  TGameState::Activate(Resumed);
  // The first slot window stands for the whole set: if it exists, the screen was built on an
  // earlier visit and is only shown again.
  if (!FSlotWindows[0]) {
    BuildNewGameGUI();
    return;
  }
  for (TKitWindow* window : FSlotWindows) SetShown(window, true);
  TKitControl& root = Game().GUI()->Root();
  // LabSetupMessage is left out on purpose: Deactivate hid it, and ShowMessage shows it when there
  // is a reason to tell.
  SetShown(root.FindControl("BtnStart"), true);
  SetShown(root.FindControl("BtnBack"), true);
}

void TNewGameState::Deactivate(bool Paused) {
  TGameState::Deactivate(Paused);
  for (TKitWindow* window : FSlotWindows) SetShown(window, false);
  // These controls hang directly from the GUI root, not from a slot window, so hiding the windows
  // would leave them on top of the next screen.
  if (TKitGui* gui = Game().GUI())
    for (const char* name : NewGameControls) SetShown(gui->Root().FindControl(name), false);
}

void TNewGameState::Render(float) {
  MainMenuState->DrawBackground();
  Game().RenderGUI();
}

// Reads the widgets afresh at each call, so they are the one record of the player's choices. A
// slot without a window keeps the defaults of TPlayerSlots.
TPlayerSlots TNewGameState::ReadSlots() const {
  TPlayerSlots playerSlots;
  for (size_t i = 0; i < 4; ++i) {
    const TKitWindow* w = FSlotWindows[i];
    if (!w) continue;
    TPlayerInfo& slot = playerSlots[i];
    slot.Name = Control<TKitEdit>(w, "EditName")->Text();
    slot.Enabled = Control<TKitCheckBox>(w, "CheckEnabled")->Checked();
    slot.Team = Control<TKitListBox>(w, "ListTeams")->ItemIndex();
    // One label carries two values: its colour is the player's colour and its caption names the
    // faction.
    const TKitLabel* faction = Control<TKitLabel>(w, "LabFaction");
    slot.Color = ColorToARGB(faction->Color());
    slot.Faction = 0;
    // The caption is turned back into an index by comparing names; a caption that matches none
    // leaves faction 0.
    for (int f = 0; f < FactionCount; ++f)
      if (faction->Caption() == FactionName(f)) slot.Faction = f;
  }
  return playerSlots;
}

void TNewGameState::ShowMessage(const std::string& Text) {
  if (!Game().GUI()) return;
  if (auto* label = Game().GUI()->Root().Find<TKitLabel>("LabSetupMessage")) {
    label->SetCaption(Text);
    label->SetVisible(!Text.empty());
  }
}

void TNewGameState::StartBattle() {
  const TPlayerSlots playerSlots = ReadSlots();
  const std::string refusal = CheckBattleSetup(playerSlots, *GameHost().Project, Game().BattleMapFile());
  // Also runs on success, where the empty text hides the reason left from an earlier refusal.
  ShowMessage(refusal);
  if (!refusal.empty()) return;
  // Must precede PushOver, because the battle screen reads its slots while it is being activated.
  InGameState->SetSlots(playerSlots);
  TStateManager& states = Game().StateManager();
  try {
    states.PushOver(InGameState);
  } catch (const std::exception& error) {
    // The map file changed since the check: the battle leaves again (clearing what it built).
    if (states.Current() == InGameState) states.PopAndResume();
    // Shown after the battle screen has left: this screen's Deactivate hides the label and its
    // Activate does not bring it back.
    ShowMessage(error.what());
  }
}
