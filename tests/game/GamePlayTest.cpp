/*
 * Checks how players, teams and turns behave on an 8 by 8 map that the fixture fills with walkable
 * grass. The builders register teams, players and units with the map, and the tests then read the
 * lists and the active unit back. The turn tests drive one TTurn over the map's player list:
 * NextPlayer picks the player and an active unit, QueueActions plans for that unit, and
 * ProcessActions carries the plan out one action per call. That order matters, because nothing is
 * queued without an active unit. The last tests colour a player's shield under a recording
 * graphics context.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "GameGraphics.h"
#include "GameMapsTestSupport.h"
#include "KitRecording.h"

namespace {

std::vector<std::string> Names(TUnitList& AList) {
  std::vector<std::string> names;
  for (TUnit* unit : AList) names.push_back(unit->Name());
  return names;
}

class GamePlayTest : public TMapTestBase {
protected:
  void SetUp() override {
    TMapTestBase::SetUp();
    // Fill loops over the map's current width and height, so the size has to be set first.
    FMap.SetSize(8, 8);
    Fill(Tile("Grass"));
  }
};

TEST_F(GamePlayTest, UnitsListEachHeroFollowedByItsMinions) {
  TTeam* team = Team("Team 1");
  TPlayer* p = Player("Amy", team);
  THero* h = Hero(p, "H", 0, 0);
  Minion(h, "M2", 1, 0);
  Minion(h, "M1", 2, 0);  // a hero's minions are listed in name order
  Hero(p, "K", 3, 0);
  // This minion has no hero and bypasses the builder, so the list must be rebuilt by hand. It then
  // comes after all heroes and their minions.
  auto* own = new TMinion("Loner");
  p->Minions().AddObject(own);
  p->RebuildUnits();
  EXPECT_EQ(Names(p->Units()), (std::vector<std::string>{"H", "M1", "M2", "K", "Loner"}));
  EXPECT_EQ(own->Player(), p);
  EXPECT_TRUE(p->OwnsUnit(own));
  // It shares the name of a listed hero, so a check by name would wrongly claim it; ownership goes
  // by the object itself.
  TUnit stranger("H");
  EXPECT_FALSE(p->OwnsUnit(&stranger));
  EXPECT_FALSE(p->OwnsUnit(nullptr));
}

TEST_F(GamePlayTest, TeamsListTheirPlayersByName) {
  TTeam* team = Team("Team 1");
  Player("Zed", team);
  Player("amy", team);
  ASSERT_EQ(team->Players().Count(), 2);
  // Name order ignores case: by character code "Z" (90) would come before "a" (97).
  EXPECT_EQ(team->Players().ObjectsByIndex(0)->Name(), "amy");
  EXPECT_EQ(team->Players().ObjectsByIndex(1)->Name(), "Zed");
  // The map keeps its own order: the order of creation.
  EXPECT_EQ(FMap.Players().ObjectsByIndex(0)->Name(), "Zed");
  EXPECT_EQ(team->Players().ObjectsByIndex(0)->Team(), team);
}

TEST_F(GamePlayTest, SelectNextUnitWalksTheUnits) {
  TPlayer* p = Player("Amy", Team("Team 1"));
  // With no units there is nothing to wrap to, so even the wrapping call reports false and leaves
  // the active unit null.
  EXPECT_FALSE(p->SelectNextUnit(true));
  EXPECT_EQ(p->ActiveUnit(), nullptr);
  THero* h = Hero(p, "H", 0, 0);
  TMinion* m = Minion(h, "M", 1, 0);
  THero* k = Hero(p, "K", 2, 0);
  EXPECT_TRUE(p->SelectNextUnit(false));
  EXPECT_EQ(p->ActiveUnit(), h);
  EXPECT_TRUE(p->SelectNextUnit(false));
  EXPECT_EQ(p->ActiveUnit(), m);
  EXPECT_TRUE(p->SelectNextUnit(false));
  EXPECT_EQ(p->ActiveUnit(), k);
  EXPECT_FALSE(p->SelectNextUnit(false));  // the last unit stays
  EXPECT_EQ(p->ActiveUnit(), k);
  EXPECT_FALSE(p->SelectNextUnit(true));  // wraps, still false
  EXPECT_EQ(p->ActiveUnit(), h);
  // An active unit that dies is forgotten; the next selection starts at the first unit.
  p->SetActiveUnit(m);
  m->Killed(nullptr);
  EXPECT_EQ(p->ActiveUnit(), nullptr);
  EXPECT_TRUE(p->SelectNextUnit(false));
  EXPECT_EQ(p->ActiveUnit(), h);
}

class TurnTest : public GamePlayTest {
protected:
  // Players A, B, C in one team each; B has no units unless asked.
  void Players(bool BHasUnits, bool AHasUnits = true) {
    // The creation order A, B, C is the order of the map's player list, and so the order in which
    // turns pass.
    FA = Player("A", Team("Team 1"));
    FB = Player("B", Team("Team 2"));
    FC = Player("C", Team("Team 3"));
    if (AHasUnits) FHeroA = Hero(FA, "HA", 0, 0);
    if (BHasUnits) Hero(FB, "HB", 1, 0);
    FHeroC = Hero(FC, "HC", 2, 0);
    Minion(FHeroC, "MC", 3, 0);
  }
  // The turn is not part of the map, so clearing or resizing the map leaves its player and queue
  // in place until NextPlayer or Reset deals with them.
  TTurn FTurn;
  TPlayer *FA = nullptr, *FB = nullptr, *FC = nullptr;
  THero *FHeroA = nullptr, *FHeroC = nullptr;
};

TEST_F(TurnTest, NextPlayerSkipsPlayersWithoutUnitsAndCountsGameTurns) {
  TPlayerList empty(true, false, false);
  EXPECT_FALSE(FTurn.NextPlayer(empty));
  EXPECT_EQ(FTurn.CurrentPlayer(), nullptr);

  Players(false);
  EXPECT_FALSE(FTurn.NextPlayer(FMap.Players()));  // starts the battle
  EXPECT_EQ(FTurn.CurrentPlayer(), FA);
  EXPECT_EQ(FTurn.TurnNumber(), 1);
  EXPECT_EQ(FMap.CurrentPlayer(), FA);
  EXPECT_EQ(FA->ActiveUnit(), FHeroA);

  EXPECT_FALSE(FTurn.NextPlayer(FMap.Players()));  // B has nothing to command
  EXPECT_EQ(FTurn.CurrentPlayer(), FC);
  EXPECT_EQ(FTurn.TurnNumber(), 1);
  // Passing the turn on also takes the active unit away from the player who had it.
  EXPECT_EQ(FA->ActiveUnit(), nullptr);
  EXPECT_EQ(FC->ActiveUnit(), FHeroC);
  EXPECT_EQ(FMap.CurrentPlayer(), FC);

  // From C the search runs past the end of the list back to A, which is what makes the result true
  // and raises the number from 1 to 2.
  EXPECT_TRUE(FTurn.NextPlayer(FMap.Players()));
  EXPECT_EQ(FTurn.CurrentPlayer(), FA);
  EXPECT_EQ(FTurn.TurnNumber(), 2);

  // Reset forgets the player but keeps the turn number.
  FTurn.Reset();
  EXPECT_EQ(FTurn.CurrentPlayer(), nullptr);
  EXPECT_EQ(FTurn.TurnNumber(), 2);
}

TEST_F(TurnTest, FromTheLastPlayerTheTurnPassesToTheFirstWithUnits) {
  Players(true, false);
  FTurn.NextPlayer(FMap.Players());  // A, even without units
  FTurn.NextPlayer(FMap.Players());  // B
  FTurn.NextPlayer(FMap.Players());  // C
  ASSERT_EQ(FTurn.CurrentPlayer(), FC);
  // The search passes the end of the list, skips A for lack of units and settles on B. Only the
  // very first call takes a player without looking at its units.
  EXPECT_TRUE(FTurn.NextPlayer(FMap.Players()));
  EXPECT_EQ(FTurn.CurrentPlayer(), FB);
  EXPECT_EQ(FTurn.TurnNumber(), 2);
}

TEST_F(TurnTest, NextPlayerStopsWhenNobodyHasUnitsLeft) {
  Players(false);
  FTurn.NextPlayer(FMap.Players());
  FHeroA->Killed(nullptr);
  // C also had the minion MC, which is not killed here; that nobody is left afterwards relies on a
  // minion going with its hero.
  FHeroC->Killed(nullptr);
  FTurn.NextPlayer(FMap.Players());
  EXPECT_EQ(FTurn.CurrentPlayer(), nullptr);
  EXPECT_EQ(FMap.CurrentPlayer(), nullptr);
  EXPECT_EQ(FTurn.TurnNumber(), 2);  // the search passed the end of the list once
}

TEST_F(TurnTest, APlanRunsOneActionPerFrame) {
  Players(false);
  FTurn.NextPlayer(FMap.Players());
  // Exactly enough for the three steps at 4 points each: 12, 8, 4, 0.
  FHeroA->ActionPoints()->SetCurrent(12);
  // Three steps east, then an attack on C's hero (moved next to the path's end).
  FMap.PlacePiece(5, 1, FHeroC);
  // Each entry is a kind followed by a column and a row: 0 is a step and 1 is an act on the cell.
  // Kind 7 is not accepted, so four of the five entries are queued.
  FTurn.QueueActions({{0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {1, 4, 1}, {7, 0, 0}});
  EXPECT_EQ(FTurn.ActionCount(), 5 - 1);
  // QueueActions saw an empty cell at (4, 1): the attack has no target and attacks nothing.
  const TMapPoint steps[] = {{1, 1}, {2, 1}, {3, 1}};
  int ap = 12;
  for (const TMapPoint& step : steps) {
    FTurn.ProcessActions(0.02f);
    EXPECT_EQ(FMap.UnitAt(step.X, step.Y), FHeroA);
    ap -= 4;
    EXPECT_EQ(FHeroA->ActionPoints()->Current(), ap);
  }
  const size_t lines = FMap.Messages().size();
  // The attack is used up like any other action, but writes no message and costs no points.
  FTurn.ProcessActions(0.02f);
  EXPECT_EQ(FTurn.ActionCount(), 0);
  EXPECT_EQ(FMap.Messages().size(), lines);
  EXPECT_EQ(FHeroA->ActionPoints()->Current(), ap);
  FTurn.ProcessActions(0.02f);  // nothing queued: nothing happens
}

TEST_F(TurnTest, AttacksHitTheUnitThatWasInTheCellWhenQueued) {
  Players(false);
  FTurn.NextPlayer(FMap.Players());
  FMap.PlacePiece(1, 1, FHeroC);
  FTurn.QueueActions({{1, 1, 1}});
  FTurn.ProcessActions(0);
  ASSERT_FALSE(FMap.Messages().empty());
  // Only the start of the message is compared; what follows the names is left open.
  EXPECT_EQ(FMap.Messages().back().rfind("HA attacks HC", 0), 0u) << FMap.Messages().back();
  // A target that died before its turn came is not attacked.
  FTurn.QueueActions({{1, 1, 1}});
  FHeroC->Killed(nullptr);
  const size_t lines = FMap.Messages().size();
  FTurn.ProcessActions(0);
  EXPECT_EQ(FMap.Messages().size(), lines);
  EXPECT_EQ(FTurn.ActionCount(), 0);
}

TEST_F(TurnTest, ActionsFollowTheUnitsPreference) {
  Players(false);
  FTurn.NextPlayer(FMap.Players());
  const struct {
    TActionPreference Preference;
    int Cost;  // action points the act costs on an empty cell (attacks have no target there)
  } cases[] = {{apMelee, 0}, {apRanged, 0}, {apSpell, 6}};
  // The points are set back to 12 in each pass so that the costs do not add up; the spell leaves
  // 12 - 6 = 6 even though the cell is empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Preference);
    FHeroA->SetActionPreference(c.Preference);
    FHeroA->ActionPoints()->SetCurrent(12);
    FTurn.QueueActions({{1, 6, 6}});
    ASSERT_EQ(FTurn.ActionCount(), 1);
    FTurn.ProcessActions(0);
    EXPECT_EQ(FHeroA->ActionPoints()->Current(), 12 - c.Cost);
  }
  // Without an active unit nothing is queued.
  FA->SetActiveUnit(nullptr);
  FTurn.QueueActions({{0, 1, 1}});
  EXPECT_EQ(FTurn.ActionCount(), 0);
}

TEST_F(TurnTest, APlayerOfAnEndedBattleIsNotTouched) {
  Players(false);
  FTurn.NextPlayer(FMap.Players());
  FMap.SetSize(8, 8);  // frees the players; the turn still names A
  // FA and FHeroA point to freed objects from here on, so only the new player may be used.
  TPlayer* d = Player("D", Team("Team 1"));
  Hero(d, "HD", 4, 4);
  EXPECT_FALSE(FTurn.NextPlayer(FMap.Players()));
  EXPECT_EQ(FTurn.CurrentPlayer(), d);
  EXPECT_EQ(FTurn.TurnNumber(), 1);
}

TEST_F(TurnTest, ResetDropsActionsOfAnEndedBattle) {
  Players(false);
  FTurn.NextPlayer(FMap.Players());
  FTurn.QueueActions({{0, 1, 1}, {0, 2, 1}});
  // The map is cleared while two steps are still queued, so Reset has to drop them without relying
  // on the battle they were planned in.
  FMap.Clear();
  FTurn.Reset();
  EXPECT_EQ(FTurn.ActionCount(), 0);
}

TEST_F(GamePlayTest, SetColorPaintsTheShieldsOpaqueWhite) {
  TTempDataDir data;
  // One pixel is opaque white, one is a single step off white and one is white but half
  // transparent. Only the first may take the colour.
  QImage shield(3, 1, QImage::Format_ARGB32);
  shield.setPixel(0, 0, 0xFFFFFFFF);
  shield.setPixel(1, 0, 0xFFFFFFFE);
  shield.setPixel(2, 0, 0x80FFFFFF);
  std::filesystem::create_directories(data.Path() / "Common" / "Graphics");
  ASSERT_TRUE(shield.save(QString::fromStdString(data / "Common/Graphics/UnitShield.png")));

  // Declared before the player, so the player and its texture are destroyed while the context
  // still exists.
  TKitRecordingContext context;
  TKitContextScope scope(&context);
  TPlayer player("Amy", nullptr);
  EXPECT_EQ(player.Shield().Name(), "UnitShield");
  player.SetColor(0xFF00AA00);
  EXPECT_EQ(player.Color(), 0xFF00AA00u);
  TKitImage* image = player.Shield().KitImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Name(), "shield.tga");
  ASSERT_NE(image->Texture(), nullptr);
  const QImage& pixels = image->Texture()->Pixels();
  EXPECT_EQ(pixels.pixel(0, 0), 0xFF00AA00u);
  EXPECT_EQ(pixels.pixel(1, 0), 0xFFFFFFFEu);
  EXPECT_EQ(pixels.pixel(2, 0), 0x80FFFFFFu);
  // The shield's own pixels are painted as well as the texture made from them.
  EXPECT_EQ(player.Shield().Image().Images(0).PixelARGB(0, 0), 0xFF00AA00u);
  // A new colour starts again from the file.
  player.SetColor(0xFF0000FF);
  EXPECT_EQ(player.Shield().KitImage()->Texture()->Pixels().pixel(0, 0), 0xFF0000FFu);
  // The second colour replaces the first texture instead of adding another.
  EXPECT_EQ(context.LiveTextures(), 1);
}

TEST_F(GamePlayTest, SetColorWithoutAShieldFileGivesAnEmptyShield) {
  TTempDataDir data;
  TKitRecordingContext context;
  TKitContextScope scope(&context);
  TPlayer player("Amy", nullptr);
  player.SetColor(0xFF00AA00);
  // The image object is still created without a file; it just has no texture, so callers must
  // check for that.
  ASSERT_NE(player.Shield().KitImage(), nullptr);
  EXPECT_EQ(player.Shield().KitImage()->Texture(), nullptr);
}

}  // namespace
