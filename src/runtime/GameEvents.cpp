// What the game's buttons do: the battle's panel buttons, the level-up window, the menu, the win
// window and the new-game screen.
#include "GameGuis.h"
#include "GameMain.h"
#include "GamePlay.h"
#include "GameStates.h"
#include "GameUnits.h"
#include "KitGui.h"

namespace {
// Latches the sender's look among the three buttons of its radio group, found in its parent.
void Radio(TKitControl* Sender, const char* const (&Group)[3]) {
  for (const char* name : Group)
    if (auto* button = Sender->Parent() ? Sender->Parent()->Find<TMyBitmapButton>(name) : nullptr)
      button->FDown = button == Sender;
}

int IndexIn(const std::string& Name, const char* const (&Group)[3]) {
  for (int i = 0; i < 3; ++i)
    if (Name == Group[i]) return i;
  return -1;
}

constexpr const char* Preferences[3] = {"BtnAPMelee", "BtnAPRanged", "BtnAPSpell"};
constexpr const char* InfoModes[3] = {"BtnStats", "BtnSpellBook", "BtnExamine"};
constexpr TActionPreference PreferenceOf[3] = {apMelee, apRanged, apSpell};

bool StartsWith(const std::string& S, const std::string& Prefix) { return S.compare(0, Prefix.size(), Prefix) == 0; }
}  // namespace

void TEventHandlers::InGameClick(TKitControl* Sender) {
  const std::string& name = Sender->Name();
  if (const int preference = IndexIn(name, Preferences); preference >= 0) {
    if (TUnit* unit = InGameState->ActiveUnit()) unit->SetActionPreference(PreferenceOf[preference]);
    Radio(Sender, Preferences);
  } else if (const int mode = IndexIn(name, InfoModes); mode >= 0) {
    InGameState->SetInfoMode(mode);
    Radio(Sender, InfoModes);
  } else if (name == "BtnNext") {
    InGameState->NextUnit();
  } else if (name == "BtnHelp") {
    Game().StateManager().PushOver(HelpState);
  } else if (name == "BtnEndTurn") {
    InGameState->EndTurn();
  } else if (name == "BtnExit") {
    Game().StateManager().PopAndResume();
  }
}

void TEventHandlers::LevelUpClick(TKitControl* Sender) {
  const std::string& name = Sender->Name();
  if (name == "BtnAccept") {
    InGameState->AcceptLevelUp();
  } else if (name == "BtnReset") {
    InGameState->ResetLevelUpPoints();
  } else if (name.size() > 5 && (StartsWith(name, "BtnP") || StartsWith(name, "BtnM"))) {
    // "BtnP" or "BtnM", then "A" (attribute) or "S" (skill), then the attribute's name.
    const char kind = name[4];
    if (kind == 'A' || kind == 'S') InGameState->ChangeLevelUpPoint(name.substr(5), kind == 'S', name[3] == 'P' ? 1 : -1);
  }
}

void TEventHandlers::MainMenuClick(TKitControl* Sender) {
  const std::string& name = Sender->Name();
  TStateManager& states = Game().StateManager();
  // The score and credits windows' "BtnOK" share the event name with the menu.
  if (name == "BtnOK") {
    states.PopAndResume();
  } else if (name == "BtnGame") {
    states.PushOver(NewGameState);
  } else if (name == "BtnScores") {
    states.PushOver(ScoreState);
  } else if (name == "BtnCredits") {
    states.PushOver(CreditsState);
  } else if (name == "BtnExit") {
    Game().Terminate();
  }
}

void TEventHandlers::WinClick(TKitControl* Sender) {
  if (Sender->Name() != "BtnOK") return;
  // Off goes the win screen, then the battle, whose game is over: the screen below it resumes.
  TStateManager& states = Game().StateManager();
  states.Pop();
  states.PopAndResume();
}

void TEventHandlers::NewGameClick(TKitControl* Sender) {
  const std::string& name = Sender->Name();
  if (name == "BtnStart") {
    NewGameState->StartBattle();
  } else if (name == "BtnBack") {
    Game().StateManager().PopAndResume();
  }
}
