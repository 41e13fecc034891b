// The windows of the screens outside the battle: main menu, win, high scores, credits and the four
// player slots of the new-game screen.
#include <algorithm>

#include "Format.h"
#include "GameGraphics.h"
#include "GameGuis.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GamePlay.h"
#include "GameStates.h"
#include "KitGui.h"
#include "KitImage.h"

namespace {
// The rows inside these windows start at 12 and are 488 wide, leaving 12 free on the right of the
// 512. The OK button ends at 409 + 96 = 505 and 368 + 25 = 393, inside 512 by 400. Those numbers
// are written out in the builders below, so a new size here means changing them as well.
constexpr int ResultWidth = 512, ResultHeight = 400;
// 16 higher than the fixed layout: the faction's name sits below the list of teams. The first row
// keeps its fixed top, clear of the logo; the second row and the set-up message move down.
constexpr int SlotHeight = 232, SlotRowsTop = 216;

// Creates the window at 0, 0 and places it afterwards, because centring works from the finished
// size. It centres on the main menu's window when there is one, and otherwise on the screen.
TKitWindow* ResultWindow(const std::string& Name, const std::string& Caption, int Height) {
  TKitWindow* w = CreateWindow(Name, Caption, 0, 0, ResultWidth, Height, *Game().GUI());
  if (MainMenuState->FWindow)
    w->CenterOn(*MainMenuState->FWindow);
  else
    w->CenterOnScreen();
  // Centred on the menu window, which sits below the logo: never past the screen's edges.
  const TGuiMeasures m = GuiMeasures();
  // std::clamp needs a lower bound no greater than the upper one, so max(0, ...) covers a screen
  // smaller than the window. On a screen 800 wide the limit is 800 - 512 = 288, and a left of 414
  // becomes 288; on one 400 wide the limit is 0, not -112.
  w->SetLeft(std::clamp(w->Left(), 0, std::max(0, m.W - w->Width())));
  w->SetTop(std::clamp(w->Top(), 0, std::max(0, m.H - w->Height())));
  return w;
}
}  // namespace

void BuildMenuWindow(TMainMenuState& State) {
  const TGuiMeasures m = GuiMeasures();
  EventName = "MainMenu";
  // Without a logo the width falls back to the window's own 160, which makes the centring term
  // below zero.
  const int logo = State.FLogo ? State.FLogo->Width() : 160;
  // Centres the 160 wide window within the logo's width, 50 from the right edge. With a screen of
  // 1024 and a logo of 300 the left is 1024 - 300 - 50 + 70 = 744.
  TKitWindow* w = CreateWindow("WindowMenu", "Main Menu", m.W - logo - 50 + (logo - 160) / 2, (m.H - 190) / 2, 160, 190,
                               *Game().GUI());
  State.FWindow = w;
  CreateButton("BtnGame", "Test Game", 25, 32, 110, 25, w);
  CreateButton("BtnScores", "High Scores", 25, 62, 110, 25, w);
  CreateButton("BtnCredits", "Credits", 25, 92, 110, 25, w);
  CreateButton("BtnExit", "Exit", 25, w->Height() - 35, 110, 25, w);
}

// Does more than build the window: it also stores the battle's result line and adds a score for
// each player of each team. Calling it again for the same battle would hand those scores to the
// list a second time.
void BuildWinWindow(TWinState& State) {
  const TGuiMeasures m = GuiMeasures();
  EventName = "Win";
  // The window of the previous win goes: nothing refers to it once its screen is left.
  if (State.FWindow) Game().GUI()->Root().Remove(State.FWindow);
  TKitWindow* w = ResultWindow("WindowWin", "Win Game", ResultHeight);
  State.FWindow = w;
  CreateButton("BtnOK", "OK", 409, 368, 96, 25, w);
  // There may be no winner; the line is then written with an empty team name.
  const TTeam* winner = GameHost().Map->Winner();
  Game().SetBattleResult(Format("Team \"%s\" has won the battle", winner ? winner->Name() : ""));
  TKitLabel* title = CreateLabel("LabTitle", Game().BattleResult(), 32, 32, 468, 50, w);
  title->SetFontName(SFontTitle);
  // The title ends at 32 + 50 = 82, so the rows start below it. With an LH of 20, 13 rows fit: the
  // last one starts at 344 and ends exactly at the limit of 364.
  int top = 100;
  TTeamList& teams = GameHost().Map->Teams();
  for (int i = 0; i < teams.Count(); ++i) {
    TTeam* team = teams.ObjectsByIndex(i);
    // Rows that would run into the OK button are left out; their scores are still recorded.
    const bool fits = top + m.LH <= 368 - 4;
    if (fits) CreateLabel(Format("LabT%d", i), Format("Team %d: %s", i + 1, team->Name()), 12, top, 488, m.LH, w);
    // Advances even for a row that was left out, so once one row does not fit, no later one does
    // either.
    top += m.LH;
    TPlayerList& players = team->Players();
    for (int j = 0; j < players.Count(); ++j) {
      TPlayer* p = players.ObjectsByIndex(j);
      if (top + m.LH <= 368 - 4)
        CreateLabel(Format("LabP%d_%d", i, j), Format("        %s, score: %d", p->Name(), p->Score()), 12, top, 488,
                    m.LH, w);
      Game().Scores().Add(p->Score(), p->Name());
      top += m.LH;
    }
  }
}

void BuildScoreWindow(TScoreState& State) {
  const TGuiMeasures m = GuiMeasures();
  // The window is rebuilt on every call, so it shows the entries as they are now; the previous one
  // must leave the root first.
  if (State.FWindow) Game().GUI()->Root().Remove(State.FWindow);
  TKitWindow* w = ResultWindow("WindowScores", "High Scores", ResultHeight);
  State.FWindow = w;
  CreateButton("BtnOK", "OK", 409, 368, 96, 25, w)->SetClickEvent("MainMenu");
  const auto& entries = Game().Scores().Entries();
  int top = TKitWindow::CaptionHeight + 4;
  // Stops at the first row that would reach the OK button. Ranks count from 1 for the reader,
  // while the entry and the label's name use rank - 1.
  for (int rank = 1; rank <= int(entries.size()) && top + m.LH <= 368 - 4; ++rank, top += m.LH) {
    const TScoreEntry& entry = entries[size_t(rank - 1)];
    CreateLabel(Format("LabP%d", rank - 1),
                Format("%d. %s, score: %s", rank, entry.Name, TScoreList::DisplayScore(entry.Score)), 12, top, 488,
                m.LH, w);
  }
}

void BuildCreditsWindow(TCreditsState& State) {
  const TGuiMeasures m = GuiMeasures();
  TKitWindow* w = ResultWindow("WindowCredits", "Credits", 300);
  State.FWindow = w;
  // A row's top is Lines * LH + Gap: the text lines above it plus a fixed distance, which grows by
  // 7 from one block to the next. With an LH of 20, "LabMe" starts at 52 and "LabGfxTitle" at 79,
  // 27 lower instead of 20. The last row ends at 9 * LH + 53, which stays above the OK button at
  // 268 for an LH of up to 23.
  const struct {
    const char* Name;
    const char* Caption;
    int Lines, Gap;
    bool Bold;
  } rows[] = {{"LabMeTitle", "Design, Programming, and some Graphics:", 0, 32, false},
              {"LabMe", "The Tarnvale team", 1, 32, true},
              {"LabGfxTitle", "Unit and Tile Graphics:", 2, 39, false},
              {"LabGfx1", "Pixel art drawn by the Tarnvale data generator", 3, 39, true},
              {"LabGfx2", "Magnified with our own hq2x and hq4x", 4, 39, true},
              {"LabMusicTitle", "Music:", 5, 46, false},
              {"LabMusic", "The Tarnvale theme, composed for the game", 6, 46, true},
              {"LabWebTitle", "Game Webpage:", 7, 53, false},
              {"LabWeb", "https://tarnvale.example.org", 8, 53, true}};
  for (const auto& row : rows) {
    TKitLabel* label = CreateLabel(row.Name, row.Caption, 12, row.Lines * m.LH + row.Gap, 488, m.LH, w);
    if (row.Bold) label->SetFontName(SFontBold);
  }
  CreateButton("BtnOK", "OK", w->Width() - 103, w->Height() - 32, 96, 25, w)->SetClickEvent("MainMenu");
}

namespace {
// Slot holds the slot's defaults: its name is the window's caption, its faction and colour the label's.
void BuildPlayerSlot(int Index, const TPlayerInfo& Slot, const TGuiMeasures& m) {
  const char* factionName = FactionName(Slot.Faction);
  // Even indexes form the left column and odd ones the right, meeting at the middle of the screen;
  // 0 and 1 are the upper row. At 1024 by 768 slot 0 is at 232, 168 and slot 3 at 512, 400.
  const int left = m.W / 2 - (Index % 2 == 0 ? 280 : 0);
  const int top = m.H / 2 - SlotRowsTop + (Index < 2 ? 0 : SlotHeight);
  TKitWindow* w = CreateWindow(Format("WindowP%d", Index + 1), Slot.Name, left, top, 280, SlotHeight, *Game().GUI());
  // The controls have the same names in all four slots, so a control is identified only together
  // with its window.
  NewGameState->FSlotWindows[size_t(Index)] = w;
  CreateLabel("LabName", "Name:", 12, 28, 60, m.FH, w)->SetFontName(SFontBold);
  CreateEdit("EditName", Slot.Name, 74, 26, 194, m.FH + 4, w);
  TKitCheckBox* enabled = CreateCheckbox("CheckEnabled", "Enabled", 12, m.FH + 42, 200, m.FH, w);
  enabled->SetFontName(SFontBold);
  enabled->SetChecked(Slot.Enabled);
  CreateLabel("LabTeam", "Select Team:", 12, 3 * m.FH + 34, 120, m.FH, w)->SetFontName(SFontBold);
  TKitListBox* teams = CreateListBox("ListTeams", 12, 4 * m.FH + 34, 256, 4 * m.FH + 6, w);
  teams->Items() = {"Team 1", "Team 2", "Team 3", "Team 4"};
  // Slot.Team is used as an index into the list above, 0 being "Team 1", so the items must stay in
  // team order.
  teams->SetItemIndex(Slot.Team);
  // Created with no width, because the text can be measured only through the label's GUI.
  // SetBounds below then centres it: a name 100 wide starts at (280 - 100) / 2 = 90.
  TKitLabel* faction = CreateLabel("LabFaction", factionName, 0, 0, 0, m.CH, w);
  faction->SetFontName(SFontTitle);
  TKitColor color;
  ARGBToColor(Slot.Color, color);
  faction->SetColor(color);
  const int e = faction->Gui().TextWidth(SFontTitle, factionName);
  faction->SetBounds((w->Width() - e) / 2, w->Height() - m.CH - 10, e, m.CH);
}
}  // namespace

void BuildNewGameGUI() {
  const TGuiMeasures m = GuiMeasures();
  EventName = "NewGame";
  const TPlayerSlots playerSlots = DefaultPlayerSlots();
  for (int i = 0; i < 4; ++i) BuildPlayerSlot(i, playerSlots[size_t(i)], m);
  TKitControl& root = Game().GUI()->Root();
  // These buttons sit on the root, not in a window, and mirror each other about the middle: 40 to
  // 240 right of it and 240 to 40 left of it.
  for (const auto& [name, caption, left] : {std::tuple{"BtnStart", "Start Battle", m.W / 2 + 40},
                                            std::tuple{"BtnBack", "Back", m.W / 2 - 240}}) {
    TKitButton* button = CreateButton(name, caption, left, m.H - m.CH - 50, 200, m.CH + 10, &root);
    button->SetFontName(SFontTitle);
  }
  // Why the last start was refused; hidden until then.
  const int messageTop = m.H / 2 - SlotRowsTop + 2 * SlotHeight + 6;
  // Spans both slot columns, 2 * 280 = 560, and starts 6 below the second row.
  TKitLabel* message = CreateLabel("LabSetupMessage", "", m.W / 2 - 280, messageTop, 560, m.LH, &root);
  message->SetFontName(SFontBold);
  message->SetColor(GuiColors::Points);
  message->SetVisible(false);
}
