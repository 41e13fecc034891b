// The battle's input rules: the level-up window freezes the battle, queued actions finish before the
// next command, a player without units gets empty panels; and the order a frame is drawn in.
#include "GameHost.h"
#include "GameTestSupport.h"

#include <algorithm>

#include "GameGuis.h"
#include "GameMaps.h"
#include "GamePlay.h"
#include "GameUnits.h"
#include "KitInput.h"
#include "PlanMaker.h"

namespace {
class BattlePlayTest : public TGameTestBase {
protected:
  void StartBattle() {
    TGameOptions options;
    options.Quick = true;
    options.Cheats = true;
    StartGame(options);
    Frames();
    ASSERT_EQ(Top(), InGameState);
  }
  THero* ActiveHero() { return dynamic_cast<THero*>(InGameState->ActiveUnit()); }
  // The centre of a cell on the screen.
  TMapPoint CellCentre(int X, int Y) {
    const TMapPoint p = GameHost().Map->CellScreenPos(GameHost().Map->VisibleRange(), X, Y);
    return {p.X + GameHost().Map->TileSize() / 2, p.Y + GameHost().Map->TileSize() / 2};
  }
  // A visible cell the active unit reaches in exactly Steps moves and nothing else.
  bool FindWalk(int Steps, TMapPoint& Cell) {
    TUnit* unit = InGameState->ActiveUnit();
    const TVisibleRange range = GameHost().Map->VisibleRange();
    for (int x = range.FirstCol; x <= range.LastCol; ++x)
      for (int y = range.FirstRow; y <= range.LastRow; ++y) {
        if (!GameHost().Map->IsCellVisible(x, y, true)) continue;
        GameHost().Map->PlanMaker().Plan(x, y, unit);
        const TActionDataArray& plan = GameHost().Map->PlanMaker().ActionArray();
        if (int(plan.size()) == Steps && std::all_of(plan.begin(), plan.end(), [](auto& a) { return a.Kind == 0; })) {
          Cell = {x, y};
          FWalk = plan;
          return true;
        }
      }
    return false;
  }
  TActionDataArray FWalk;  // the plan FindWalk found
  // The unit's ActionPoints come back each turn: enough for a long walk.
  void GiveActionPoints(TUnit* AUnit) { AUnit->ActionPoints()->SetCurrent(AUnit->ActionPoints()->Total()); }
};

TEST_F(BattlePlayTest, TheLevelUpWindowFreezesTheBattleAndReopensWhileLevelsArePending) {
  StartBattle();
  THero* hero = ActiveHero();
  ASSERT_NE(hero, nullptr);
  const int level = hero->Level();
  hero->GainXP(TUnit::ExperienceForLevels(level + 2) - hero->Experience());  // two levels at once
  Frames();
  ASSERT_TRUE(Game().ModalGUIActive());
  EXPECT_TRUE(InGameState->FWindowLevelUp->Visible());
  EXPECT_EQ(InGameState->FLevelUpHero, hero);

  // Nothing reaches the battle: keys, held scroll keys, clicks, the wheel.
  const int mapX = GameHost().Map->MapX(), zoom = GameHost().Map->Zoom();
  TPlayer* player = InGameState->Turn().CurrentPlayer();
  Game().Input().PressKey(KitKey::KP6);
  Frames(5);
  Game().Input().ReleaseKey(KitKey::KP6);
  Key(KitKey::Enter);
  Key(KitKey::Space);
  Game().Input().SetWheel(Game().Input().WheelPosition() + 1);
  Click(200, 200);
  Frames();
  EXPECT_EQ(GameHost().Map->MapX(), mapX);
  EXPECT_EQ(GameHost().Map->Zoom(), zoom);
  EXPECT_EQ(InGameState->Turn().CurrentPlayer(), player);
  EXPECT_EQ(InGameState->ActiveUnit(), hero);
  EXPECT_EQ(InGameState->Turn().ActionCount(), 0);
  ClickControl("BtnEndTurn");  // under the veil: the main GUI takes no input
  EXPECT_EQ(InGameState->Turn().CurrentPlayer(), player);

  // Accept stays disabled until every point is given.
  TKitControl* accept = InGameState->FWindowLevelUp->FindControl("BtnAccept");
  EXPECT_FALSE(accept->Enabled());
  for (int i = 0; i < hero->AttributePointsPerLevel(); ++i) ClickControl("BtnPAStrength", true);
  for (int i = 0; i < hero->SkillPointsPerLevel(); ++i) ClickControl("BtnPSMelee Combat", true);
  EXPECT_TRUE(accept->Enabled());
  const int strength = hero->Strength()->Current();
  ClickControl("BtnAccept", true);
  EXPECT_EQ(hero->Level(), level + 1);
  EXPECT_EQ(hero->Strength()->Current(), strength + hero->AttributePointsPerLevel());
  EXPECT_TRUE(Game().ModalGUIActive());  // the second level
  EXPECT_TRUE(InGameState->FWindowLevelUp->Visible());
  ClickControl("BtnReset", true);
  EXPECT_FALSE(accept->Enabled());
  for (int i = 0; i < hero->AttributePointsPerLevel(); ++i) ClickControl("BtnPAAgility", true);
  for (int i = 0; i < hero->SkillPointsPerLevel(); ++i) ClickControl("BtnPSEvasion", true);
  ClickControl("BtnAccept", true);
  EXPECT_EQ(hero->Level(), level + 2);
  EXPECT_EQ(hero->PendingLevels(), 0);
  EXPECT_FALSE(Game().ModalGUIActive());
  EXPECT_FALSE(InGameState->FWindowLevelUp->Visible());
  Key(KitKey::Enter);  // the battle goes on
  EXPECT_NE(InGameState->Turn().CurrentPlayer(), player);
}

TEST_F(BattlePlayTest, AHeroDyingWithItsLevelUpWindowOpenClosesTheWindow) {
  StartBattle();
  Key('A');
  ASSERT_TRUE(Game().ModalGUIActive());
  THero* hero = ActiveHero();
  ASSERT_EQ(InGameState->FLevelUpHero, hero);
  hero->Killed(nullptr);  // frees it
  Frames();
  EXPECT_EQ(InGameState->FLevelUpHero, nullptr);
  EXPECT_FALSE(Game().ModalGUIActive());
  Frames(2);
}

TEST_F(BattlePlayTest, CommandsWaitForTheQueuedActions) {
  StartBattle();
  TUnit* hero = InGameState->ActiveUnit();
  GiveActionPoints(hero);
  TMapPoint far;
  ASSERT_TRUE(FindWalk(3, far));
  const TMapPoint target = CellCentre(far.X, far.Y);
  TPlayer* player = InGameState->Turn().CurrentPlayer();
  // In one frame: the click queues the walk, Enter and Space come while it is under way.
  TKitInput& input = Game().Input();
  input.MoveMouse(target.X, target.Y);
  input.PressButton(0);
  input.ReleaseButton(0);
  for (int key : {KitKey::Enter, KitKey::Space}) {
    input.PressKey(key);
    input.ReleaseKey(key);
  }
  Frames();  // carries out the first step
  const int queued = InGameState->Turn().ActionCount();
  ASSERT_GE(queued, 2);
  EXPECT_EQ(InGameState->Turn().CurrentPlayer(), player);
  EXPECT_EQ(InGameState->ActiveUnit(), hero);
  Click(target.X, target.Y);  // no new plan from a cell the walk has not reached
  EXPECT_EQ(InGameState->Turn().ActionCount(), queued - 1);
  Frames(10);
  EXPECT_EQ(InGameState->Turn().ActionCount(), 0);
  EXPECT_EQ(hero->X(), FWalk.back().X);  // the plan ends where the points run out
  EXPECT_EQ(hero->Y(), FWalk.back().Y);
  Key(KitKey::Enter);
  EXPECT_NE(InGameState->Turn().CurrentPlayer(), player);
}

TEST_F(BattlePlayTest, APlayerWithoutUnitsGetsEmptyPanelsAndNoCommands) {
  StartBattle();
  TPlayer* player = InGameState->Turn().CurrentPlayer();
  player->SetActiveUnit(nullptr);
  InGameState->SelectUnit(nullptr);
  Frames(2);
  EXPECT_EQ(InGameState->FWindowActUnit->FindControl("LabName")->Caption(), "");
  EXPECT_EQ(InGameState->FWindowActUnit->FindControl("LabHP")->Caption(), "");
  Key('A');
  Click(200, 200);
  ClickControl("BtnAPRanged");
  ClickControl("BtnStats");
  Frames(2);
  EXPECT_FALSE(Game().ModalGUIActive());
  EXPECT_EQ(InGameState->Turn().ActionCount(), 0);
  EXPECT_EQ(InGameState->FWindowStats->FindControl("LabMAtk")->Caption(), "");
}

TEST_F(BattlePlayTest, ScrollingByKeysAndScreenEdges) {
  StartBattle();
  Game().Input().MoveMouse(400, 300);
  Frames();
  const int x = GameHost().Map->MapX();
  Game().Input().PressKey(KitKey::KP6);
  Frames();
  EXPECT_EQ(GameHost().Map->MapX(), x + 8);  // 500 pixels a second, 1/60 s: 8.33 to the nearest
  Game().Input().PressKey(KitKey::KP4);
  Frames();
  EXPECT_EQ(GameHost().Map->MapX(), x + 8);  // both held: left, then right
  Game().Input().ReleaseKey(KitKey::KP6);
  Game().Input().ReleaseKey(KitKey::KP4);
  Game().Input().MoveMouse(1024 - 15, 300);
  Frames();
  EXPECT_EQ(GameHost().Map->MapX(), x + 8);  // exactly 15 from the edge: no scrolling
  Game().SetEdgeScrolling(false);
  Game().Input().MoveMouse(1020, 300);
  Frames();
  EXPECT_EQ(GameHost().Map->MapX(), x + 8);
  Game().SetEdgeScrolling(true);
  Frames();
  EXPECT_GT(GameHost().Map->MapX(), x + 8);
}

TEST_F(BattlePlayTest, TheWheelZoomsFromThePositionTheBattleStartedWith) {
  StartBattle();
  const int zoom = GameHost().Map->Zoom();
  Game().Input().SetWheel(Game().Input().WheelPosition() - 1);
  Frames();
  EXPECT_EQ(GameHost().Map->Zoom(), zoom - 1);
}

// The records of one battle frame with the level-up window open, in drawing order.
TEST_F(BattlePlayTest, AFrameDrawsTheGuiThenTheVeilThenTheModalGuiThenTheCursor) {
  StartBattle();
  Key('A');
  ASSERT_TRUE(Game().ModalGUIActive());
  Game().Input().MoveMouse(300, 200);
  FContext.SetRecording(true);
  FContext.ClearRecords();
  Frames();
  const auto& records = FContext.Records();
  const auto fillAt = [&](const TKitControl* Window) {
    const TKitRect r = Window->ScreenRect();
    for (size_t i = 0; i < records.size(); ++i)
      if (records[i].Kind == rkFill && records[i].Quad.X0 == r.X && records[i].Quad.Y0 == r.Y &&
          records[i].Quad.X1 == r.X + r.Width)
        return int(i);
    return -1;
  };
  int veil = -1;
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].Kind == rkSprite && records[i].Quad.X0 == 0 && records[i].Quad.Y0 == 0 &&
        records[i].Quad.X1 == 1024 && records[i].Quad.Y1 == 768 && records[i].Color.A == 0.4f)
      veil = int(i);
  const int main = fillAt(InGameState->FWindowActUnit), modal = fillAt(InGameState->FWindowLevelUp);
  ASSERT_GE(main, 0);
  ASSERT_GE(veil, 0);
  ASSERT_GE(modal, 0);
  EXPECT_LT(main, veil);
  EXPECT_LT(veil, modal);
  const TKitRecord& last = records.back();
  EXPECT_EQ(last.Kind, rkSprite);
  EXPECT_EQ(last.Quad.X0, 300);
  EXPECT_EQ(last.Quad.Y0, 200);
  EXPECT_GT(modal, main);

  // Without the modal window: no veil.
  ClickControl("BtnPAStrength", true);
  for (int i = 0; i < ActiveHero()->SkillPointsPerLevel(); ++i) ClickControl("BtnPSMelee Combat", true);
  ClickControl("BtnAccept", true);
  FContext.ClearRecords();
  Frames();
  for (const TKitRecord& r : FContext.Records()) EXPECT_FALSE(r.Kind == rkSprite && r.Color.A == 0.4f);
}
}  // namespace
