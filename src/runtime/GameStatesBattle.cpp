// The battle screen: starting and leaving a battle, its frame (scrolling, actions, panels), the
// turn order, input on the map, and the level-up window of a hero.
#include <algorithm>
#include <cmath>

#include "ComputerPlayer.h"
#include "GameGraphics.h"
#include "GameGuis.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GamePlay.h"
#include "GameStates.h"
#include "GameUnits.h"
#include "KitGui.h"
#include "KitScreen.h"
#include "KitInput.h"
#include "PlanMaker.h"

namespace {
// Held keys that scroll the map: horizontal and vertical direction. The arrow keys scroll like
// the keypad's.
struct TScrollKey {
  // DX and DY are directions of -1, 0 or 1, multiplied by the frame's step in Scroll. Each held
  // key counts by itself, so Left and KP4 together move two steps, and Left with Right cancel out
  // away from the map's edges.
  int Key;
  int DX, DY;
};
constexpr TScrollKey ScrollKeys[] = {
    {KitKey::KP4, -1, 0}, {KitKey::KP6, 1, 0},  {KitKey::KP8, 0, -1},  {KitKey::KP2, 0, 1},
    {KitKey::KP7, -1, -1}, {KitKey::KP9, 1, -1}, {KitKey::KP1, -1, 1}, {KitKey::KP3, 1, 1},
    {KitKey::Left, -1, 0}, {KitKey::Right, 1, 0}, {KitKey::Up, 0, -1},  {KitKey::Down, 0, 1}};
// The mouse this close to a screen edge scrolls the map.
constexpr int EdgeScroll = 15;
constexpr int KeyA = 'A';
constexpr int KeyW = 'W';

}  // namespace

// The hook is shared by all heroes and captures this object, so the destructor must clear it, or a
// later level gain would call into a destroyed screen. FTurn exists from the start, so the other
// methods use it without a null test.
TInGameState::TInGameState() : FTurn(std::make_unique<TTurn>()) {
  THero::SetShowLevelUp([this](THero* Hero, int Levels) { ShowLevelUp(Hero, Levels); });
}

TInGameState::~TInGameState() { THero::SetShowLevelUp(nullptr); }

TUnit* TInGameState::ActiveUnit() const {
  TPlayer* player = FTurn->CurrentPlayer();
  return player ? player->ActiveUnit() : nullptr;
}

// The common gate for input, the plan and the computer: while actions are queued, no new order is
// accepted.
bool TInGameState::Busy() const { return FTurn->ActionCount() > 0; }

void TInGameState::Activate(bool Resumed) {
  TGameState::Activate(Resumed);
  // The windows are built once and must exist before StartBattle, which reads their positions for
  // the map's viewport.
  if (!FWindowActUnit) {
    BuildBattleGUI(*this);
  } else {
    FWindowActUnit->SetVisible(true);
    FWindowGame->SetVisible(true);
    FWindowLog->SetVisible(true);
    SetInfoMode(FInfoMode);
  }
  // A resumed battle, such as one coming back from the help, carries on with its map and turn;
  // only a fresh entry sets up a new one.
  if (!Resumed) StartBattle();
  if (TKitScreen* screen = Game().Screen()) screen->SetClearColor({0.36549f, 0.36549f, 0.33882f, 1});
}

void TInGameState::StartBattle() {
  // Drops the level-up hero first, since it may belong to the map that SetUpBattle is about to
  // replace.
  CloseLevelUp();
  SetUpBattle(FSlots);
  // A fresh turn object: every battle starts at turn 1 with nothing queued.
  FTurn = std::make_unique<TTurn>();
  // Takes the present wheel position as the baseline, so turns made on earlier screens do not zoom
  // the new map.
  FLastWheel = Game().Input().WheelPosition();
  GameHost().Map->SetViewport(15, 15, FWindowActUnit->Left() - 30, FWindowLog->Top() - 30);
  FTurn->Reset();
  FComputer = std::make_unique<TComputerPlayer>(*GameHost().Map);
  FComputerPlayer = nullptr;
  // With no current player ComputerToMove is false, so this passes through to HandOnTurn and
  // brings in the first player, person or computer.
  EndTurn();
  SetInfoMode(2);
}

void TInGameState::Deactivate(bool Paused) {
  TGameState::Deactivate(Paused);
  // A pause keeps the map and the turn for the return. Leaving for good closes the level-up window
  // before the map is cleared, so its hero pointer does not outlive the hero.
  if (!Paused) {
    CloseLevelUp();
    GameHost().Map->Clear();
    FTurn->Reset();
  }
  for (TKitWindow* w : {FWindowActUnit, FWindowGame, FWindowStats, FWindowExamine, FWindowSpells, FWindowLog})
    if (w) w->SetVisible(false);
}

// The way a person ends a turn, by key for example. It does nothing during a computer's turn;
// PlayComputer calls HandOnTurn directly instead.
void TInGameState::EndTurn() {
  if (!ComputerToMove()) HandOnTurn();
}

void TInGameState::HandOnTurn() {
  // A turn is not passed on while its actions are still running.
  if (Busy()) return;
  if (FTurn->NextPlayer(GameHost().Map->Players())) GameHost().Map->NextTurn(FTurn->TurnNumber());
  SelectUnit(ActiveUnit());
  RefreshGamePanel(*this);
}

void TInGameState::NextUnit() {
  TPlayer* player = FTurn->CurrentPlayer();
  if (Busy() || !player || ComputerToMove()) return;
  player->SelectNextUnit(true);
  SelectUnit(player->ActiveUnit());
}

void TInGameState::SelectUnit(TUnit* AUnit) {
  TGameMap& map = *GameHost().Map;
  // The map moves only when the unit's cell is out of view, so selecting a visible unit does not
  // make the view jump.
  if (AUnit && !map.IsCellVisible(AUnit->X(), AUnit->Y(), true)) map.CenterOn(AUnit->X(), AUnit->Y());
  // Set before UpdatePlan, which asks the current player for the active unit and would otherwise
  // plan for the previous one.
  if (TPlayer* player = FTurn->CurrentPlayer()) player->SetActiveUnit(AUnit);
  UpdatePlan();
  RefreshActiveUnit(*this, AUnit);
}

void TInGameState::SetInfoMode(int AMode) {
  FInfoMode = AMode;
  for (TKitWindow* w : {FWindowStats, FWindowSpells, FWindowExamine})
    if (w) w->SetVisible(false);
  // Mode 0 shows the stats, 1 the spells, 2 the examine panel; any other value leaves all three
  // hidden.
  TKitWindow* shown = AMode == 0 ? FWindowStats : AMode == 1 ? FWindowSpells : AMode == 2 ? FWindowExamine : nullptr;
  if (shown) shown->SetVisible(true);
  // UpdateExamine does nothing in the other modes, so the panel may be stale and is refreshed as
  // it appears.
  if (AMode == 2) UpdateExamine();
}

void TInGameState::UpdatePlan() {
  int x, y;
  TUnit* unit = ActiveUnit();
  TGameMap& map = *GameHost().Map;
  // A plan exists only for a person's active unit, with nothing queued and the mouse over a cell.
  // Otherwise it is cleared, so that a click cannot queue an outdated one.
  if (unit && !Busy() && !ComputerToMove() && map.ScreenToCell(Game().Input().MouseX(), Game().Input().MouseY(), x, y))
    map.PlanMaker().Plan(x, y, unit);
  else
    map.PlanMaker().Clear();
}

void TInGameState::UpdateExamine() {
  if (FInfoMode != 2) return;
  int x, y;
  TGameMap& map = *GameHost().Map;
  if (map.ScreenToCell(Game().Input().MouseX(), Game().Input().MouseY(), x, y))
    RefreshExamine(*this, x, y, map.TileAt(x, y), map.ObjectAt(x, y), map.UnitAt(x, y));
  else
    RefreshExamine(*this, -1, -1, nullptr, nullptr, nullptr);
}

void TInGameState::Scroll(float FrameTime) {
  const double scaled = double(Game().ScrollSpeed()) * double(FrameTime);
  // At 500 pixels per second a frame of 0.016 s moves 8 pixels. Very short frames would round to
  // 0, so at least 1 pixel is used and scrolling never stalls.
  const int step = std::max(1, int(std::nearbyint(scaled)));  // halves to the even neighbour
  const TKitInput& input = Game().Input();
  TGameMap& map = *GameHost().Map;
  for (const TScrollKey& key : ScrollKeys)
    if (input.KeyDown(key.Key)) map.ScrollTo(map.MapX() + key.DX * step, map.MapY() + key.DY * step);
  if (!Game().EdgeScrolling()) return;
  const int mx = input.MouseX(), my = input.MouseY();
  const int w = Game().Screen() ? Game().Screen()->Width() : 0, h = Game().Screen() ? Game().Screen()->Height() : 0;
  // The four tests are independent, so a corner scrolls both ways. On a screen 800 wide, X from 0
  // to 14 scrolls left and X from 786 scrolls right.
  if (mx < EdgeScroll) map.ScrollTo(map.MapX() - step, map.MapY());
  if (mx > w - EdgeScroll) map.ScrollTo(map.MapX() + step, map.MapY());
  if (my < EdgeScroll) map.ScrollTo(map.MapX(), map.MapY() - step);
  if (my > h - EdgeScroll) map.ScrollTo(map.MapX(), map.MapY() + step);
}

void TInGameState::Update(float FrameTime) {
  if (Game().ModalGUIActive()) {
    // The hero can be removed after the window opened, for example by a later action of the same
    // frame. The battle stands still under the window, so without this the player would be left
    // with a window for a hero that is gone.
    if (FLevelUpHero && !LevelUpHeroAlive()) CloseLevelUp();
    return;
  }
  // Tested before actions run, so an ended battle queues nothing more and goes to the win screen.
  if (GameHost().Map->CheckGameOver()) {
    Game().StateManager().PushOver(WinState);
    return;
  }
  Scroll(FrameTime);
  // Actions run first, so the computer sees their outcome and may order again once the queue is
  // empty. The plan and the panels come last and show the state after both.
  FTurn->ProcessActions(FrameTime);
  PlayComputer();
  UpdatePlan();
  RefreshActiveUnit(*this, ActiveUnit());
  UpdateExamine();
  RefreshBattleLog(*this);
}

void TInGameState::Render(float FrameTime) {
  GameHost().Map->Render(FrameTime);
  Game().RenderGUI();
}

void TInGameState::UpdateCursor() {
  TGameState::UpdateCursor();
  if (Game().ModalGUIActive()) return;
  const TKitInput& input = Game().Input();
  GameHost().Map->Cursor().Update(input.MouseX(), input.MouseY(), ActiveUnit());
  // The map's cursor replaces the one chosen by the base class only when it has an image.
  if (TKitImage* image = GameHost().Map->Cursor().Image()) FCursor = image;
}

void TInGameState::KeyPressed(int Key) {
  if (Game().ModalGUIActive()) return;
  if (Key == KitKey::Space) {
    NextUnit();
  } else if (Key == KitKey::Enter || Key == KitKey::KPEnter) {
    EndTurn();
  } else if (Key == KeyA && Game().Cheats()) {
    if (TUnit* unit = ActiveUnit()) unit->GainXP(TUnit::ExperienceForLevels(unit->Level() + 1));
  } else if (Key == KeyW && Game().Cheats()) {
    TPlayerList& players = GameHost().Map->Players();
    // Starts at 1, so the player at index 0 keeps its heroes and is left to win.
    for (int i = 1; i < players.Count(); ++i) {
      THeroList& heroes = players.ObjectsByIndex(i)->Heroes();
      while (heroes.Count() > 0) heroes.ObjectsByIndex(0)->Killed(nullptr);  // leaves the list
    }
  }
}

void TInGameState::MouseDown(int X, int Y, int Button) {
  // Clicks are dropped while a window is open, actions are running or the computer is to move, so
  // a person cannot give orders in its place.
  if (Game().ModalGUIActive() || Button != KitMouse::Left || Busy() || ComputerToMove()) return;
  int x, y;
  if (!GameHost().Map->ScreenToCell(X, Y, x, y)) return;
  TPlanMaker& plan = GameHost().Map->PlanMaker();
  // The plan shown is for the mouse's cell; make sure it is the one clicked.
  UpdatePlan();
  // An order comes before selection: if the plan for this cell has actions, the click carries them
  // out, and only an empty plan lets it select a unit.
  if (plan.ActionCount() > 0) {
    FTurn->QueueActions(plan.ActionArray());
    plan.Clear();
    return;
  }
  TUnit* unit = GameHost().Map->UnitAt(x, y);
  TPlayer* player = FTurn->CurrentPlayer();
  // Clicking another player's unit changes nothing; the active unit stays one of the current
  // player's.
  if (unit && player && player->OwnsUnit(unit)) SelectUnit(unit);
}

void TInGameState::MouseWheel(int Position) {
  // Turns beyond the zoom's span (1..3) change nothing more.
  const int turned = std::clamp(Position - FLastWheel, -2, 2);
  // Stored even when a window is open, so wheel turns made there are forgotten and not applied to
  // the map later.
  FLastWheel = Position;
  if (Game().ModalGUIActive()) return;
  GameHost().Map->SetZoom(GameHost().Map->Zoom() + turned);
  // A new zoom can put another cell under a mouse that has not moved.
  UpdatePlan();
}

void TInGameState::MouseMoved() {
  if (Game().ModalGUIActive()) return;
  UpdatePlan();
  if (FInfoMode == 2) UpdateExamine();
}

// ---- The computer's players

void TInGameState::SetComputerSlots(const std::vector<int>& Slots) {
  // Each call replaces the earlier choice. Slot 1 is stored at index 0, and an empty list leaves
  // every slot to people.
  FComputerSlots.fill(false);
  for (int slot : Slots)
    if (slot >= 1 && slot <= SlotCount) FComputerSlots[size_t(slot - 1)] = true;
}

bool TInGameState::IsComputer(const TPlayer* APlayer) const {
  if (!APlayer || !GameHost().Map) return false;
  // The players stand in the order of the enabled slots.
  int position = GameHost().Map->Players().IndexOf(APlayer);
  // Counts down over the enabled slots until the player's position is used up. With slots 1, 3 and
  // 4 enabled, the player at position 1 passes slot 1, skips the disabled slot 2 and lands on slot
  // 3. A player not in the list has position -1 and is not the computer's.
  for (size_t slot = 0; slot < FSlots.size() && position >= 0; ++slot)
    if (FSlots[slot].Enabled && position-- == 0) return FComputerSlots[slot];
  return false;
}

bool TInGameState::ComputerToMove() const { return IsComputer(FTurn->CurrentPlayer()); }

void TInGameState::PlayComputer() {
  TPlayer* player = FTurn->CurrentPlayer();
  // Runs every frame but gives at most one order, and only when the previous one has finished, so
  // each move is played out before the next is chosen.
  if (!player || !FComputer || Busy() || !IsComputer(player) || GameHost().Map->CheckGameOver()) return;
  // StartTurn is called once per turn, at the first order, and not again for the orders that
  // follow.
  if (player != FComputerPlayer) {
    FComputer->StartTurn();
    FComputerPlayer = player;
  }
  if (std::optional<TComputerOrder> order = FComputer->NextOrder(*player)) {
    // Selected before queueing, so the view and the panel are on the unit when its actions begin.
    SelectUnit(order->Unit);
    TComputerPlayer::QueueOrder(*order, *FTurn);
  } else {
    // Forgotten at the end of the turn, so StartTurn runs again even if the same player is next.
    FComputerPlayer = nullptr;
    HandOnTurn();
  }
}

// ---- The level-up window

bool TInGameState::LevelUpHeroAlive() const {
  // Looks the pointer up in the players' lists without reading through it, so it may be asked
  // about a hero that no longer exists.
  if (!FLevelUpHero || !GameHost().Map) return false;
  TPlayerList& players = GameHost().Map->Players();
  for (int i = 0; i < players.Count(); ++i)
    if (players.ObjectsByIndex(i)->Heroes().IndexOf(FLevelUpHero) >= 0) return true;
  return false;
}

void TInGameState::ShowLevelUp(THero* AHero, int ALevels) {
  // A computer's hero spends its levels at once; a window would halt the battle waiting for a
  // person.
  if (AHero && IsComputer(AHero->Player())) {
    TComputerPlayer::SpendLevels(*AHero, ALevels);
    return;
  }
  if (!AHero || !FWindowLevelUp) return;
  FLevelUpLevels = ALevels;
  FLevelUpHero = AHero;
  FLevelUpPoints.clear();
  // Every name that may take points is entered with 0; ChangeLevelUpPoint refuses names not found
  // here.
  for (TAttribute* attribute : LevelUpAttributes(*AHero)) FLevelUpPoints[attribute->Name()] = 0;
  // The pools cover one level even when several are pending; AcceptLevelUp reopens the window for
  // the next.
  FAttributePoints = AHero->AttributePointsPerLevel();
  FSkillPoints = AHero->SkillPointsPerLevel();
  RefreshLevelUp(*this, AHero);
  Game().ShowModalGUI();
  FWindowLevelUp->SetVisible(true);
}

void TInGameState::ChangeLevelUpPoint(const std::string& AName, bool ASkill, int ADelta) {
  auto it = FLevelUpPoints.find(AName);
  if (!FLevelUpHero || it == FLevelUpPoints.end()) return;
  int32_t& pool = ASkill ? FSkillPoints : FAttributePoints;
  // Adding needs points left in the pool, and taking back needs points on this name. A step of +1
  // turns 0 allotted and 2 in the pool into 1 and 1, so their sum stays the level's allowance.
  if ((ADelta > 0 && pool <= 0) || (ADelta < 0 && it->second <= 0)) return;
  it->second += ADelta;
  pool -= ADelta;
  RefreshLevelUp(*this, FLevelUpHero);
}

void TInGameState::ResetLevelUpPoints() {
  if (!FLevelUpHero) return;
  for (auto& [name, points] : FLevelUpPoints) points = 0;
  FAttributePoints = FLevelUpHero->AttributePointsPerLevel();
  FSkillPoints = FLevelUpHero->SkillPointsPerLevel();
  RefreshLevelUp(*this, FLevelUpHero);
}

void TInGameState::AcceptLevelUp() {
  THero* hero = FLevelUpHero;
  // Nothing is confirmed until both pools are used up exactly.
  if (!hero || FAttributePoints != 0 || FSkillPoints != 0) return;
  for (TAttribute* attribute : LevelUpAttributes(*hero))
    if (const int points = FLevelUpPoints[attribute->Name()]; points > 0)
      attribute->SetCurrent(attribute->Current() + points);
  // Closing clears the hero pointer and the allotted points, so the points are applied before it
  // and the hero is kept in a local variable for the lines after it.
  CloseLevelUp();
  hero->LevelUp(0);  // confirms one level
  // Levels still pending open the window again, one level at a time.
  if (hero->PendingLevels() > 0) ShowLevelUp(hero, hero->PendingLevels());
}

// Leaves the hero itself untouched, so it also serves when the hero is gone or no window was open.
void TInGameState::CloseLevelUp() {
  FLevelUpHero = nullptr;
  FLevelUpPoints.clear();
  if (FWindowLevelUp) FWindowLevelUp->SetVisible(false);
  Game().HideModalGUI();
}
