// Battles set up and played headless: the set-up and its refusals, a battle nobody can win, battles
// that end with one team left, and the same report for the same seed in any number of processes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>
#include <string>

#include "BattleJobs.h"
#include "BattleSimulator.h"
#include "ComputerPlayer.h"
#include "GameHost.h"
#include "GameMapsTestSupport.h"
#include "GameProjects.h"
#include "GameScripts.h"

namespace {

// Every unit of the armies: twelve hit points and action points, a sword and a little skill.
const char SoldierScript[] =
    "procedure OnSetUp(Unit: TUnit);\r\nbegin\r\n  Unit.Agility.Reset(12);\r\n  Unit.Constitution.Reset(12);\r\n"
    "  Unit.MeleeCombat.Reset(2);\r\n  Unit.MeleeWeaponDamage.Reset(4);\r\n  Unit.UpdateDerivedStats;\r\nend;\r\n";

class BattleSimulatorTest : public TMapTestBase {
protected:
  void SetUp() override {
    TMapTestBase::SetUp();
    for (int faction = 0; faction < FactionCount; ++faction) {
      const TFactionArmy& army = FactionArmy(faction);
      auto* hero = new THero(army.Hero);
      hero->Script()->SetSource(SoldierScript);
      GameHost().Project->Heroes().AddObject(hero);
      for (const char* name : army.Minions) {
        auto* minion = new TMinion(name);
        minion->Script()->SetSource(SoldierScript);
        GameHost().Project->Minions().AddObject(minion);
      }
    }
    // Walkable is no part of a catalog record, so the map's tiles are made here, not cloned.
    FGround = new TMapTile("Ground");
    FWall = new TMapTile("Wall");
    FWall->SetWalkable(false);
    GameHost().Project->Tiles().AddObject(FGround);
    GameHost().Project->Tiles().AddObject(FWall);
  }

  // A 12 x 5 map of ground with the start positions (2, 2), (9, 2), (5, 2), (2, 2); AWall closes the
  // two middle columns, so neither side can reach the other.
  std::string MapFile(bool AWall = false, TMapPoint AFirstStart = {2, 2}) {
    TGameMap map;
    map.SetSize(12, 5);
    for (int x = 0; x < 12; ++x)
      for (int y = 0; y < 5; ++y) map.PlacePiece(x, y, AWall && (x == 5 || x == 6) ? FWall : FGround);
    map.SetStartPosition(0, AFirstStart);
    map.SetStartPosition(1, {9, 2});
    map.SetStartPosition(2, {5, 2});
    map.SetStartPosition(3, {2, 2});
    return SaveMapToFile(map, "Test", FData / "Test.gamemap");
  }

  TBattleOptions Options(const std::string& AMapFile, int ARuns) {
    TBattleOptions options;
    options.MapFile = AMapFile;
    options.Runs = ARuns;
    options.Jobs = 1;
    return options;
  }

  TTempDataDir FData;  // the test's own project, freed with its catalogs when the test ends
  TMapTile* FGround = nullptr;
  TMapTile* FWall = nullptr;
};

TEST_F(BattleSimulatorTest, ArmiesStandAroundTheStartPositionsOfTheEnabledSlots) {
  TPlayerSlots slots = DefaultPlayerSlots();
  slots[1].Enabled = false;
  slots[2].Enabled = true;  // Nature, the second enabled slot: start position 2 (index 1)
  slots[2].Team = 3;
  SetUpBattle(FMap, *GameHost().Project, slots, MapFile(), false);
  ASSERT_EQ(FMap.Players().Count(), 2);
  ASSERT_EQ(FMap.Teams().Count(), 2);  // only the teams chosen, in team order
  EXPECT_EQ(FMap.Teams().ObjectsByIndex(0)->Name(), "Team 1");
  EXPECT_EQ(FMap.Teams().ObjectsByIndex(1)->Name(), "Team 4");
  TPlayer* nature = FMap.Players().ObjectsByIndex(1);
  EXPECT_EQ(nature->Name(), "Player 3");
  EXPECT_EQ(nature->Faction(), fcNature);
  const TFactionArmy& army = FactionArmy(fcNature);
  EXPECT_EQ(FMap.UnitAt(9, 2)->Name(), army.Hero);
  EXPECT_EQ(FMap.UnitAt(9, 3)->Name(), army.Minions[2]);
  EXPECT_EQ(FMap.UnitAt(8, 2)->Name(), army.Minions[1]);
  EXPECT_EQ(FMap.UnitAt(10, 2)->Name(), army.Minions[1]);
  for (int x = 8; x <= 10; ++x) EXPECT_EQ(FMap.UnitAt(x, 1)->Name(), army.Minions[0]);
  nature->RebuildUnits();
  EXPECT_EQ(nature->Units().Count(), 7);
  // The copies ran their set-up scripts; placing them cost nothing.
  EXPECT_EQ(FMap.UnitAt(9, 2)->ActionPoints()->Current(), 12);
  EXPECT_EQ(FMap.UnitAt(9, 2)->Player(), nature);
}

TEST_F(BattleSimulatorTest, RefusesSetUpsThatCannotBePlayed) {
  struct TCase {
    const char* Expected;  // part of the message
    std::function<void(TPlayerSlots&)> Slots;
    TMapPoint FirstStart = {2, 2};
    const char* MissingMinion = nullptr;
  };
  const TCase cases[] = {
      {"No player slot is enabled", [](TPlayerSlots& s) { s[0].Enabled = s[1].Enabled = false; }},
      {"Player 2 needs a name", [](TPlayerSlots& s) { s[1].Name.clear(); }},
      {"the teams are 1 to 4", [](TPlayerSlots& s) { s[1].Team = 4; }},
      {"Two players of Team 1 are named \"PLAYER 1\"", [](TPlayerSlots& s) { s[1].Team = 0; s[1].Name = "PLAYER 1"; }},
      {"minion catalog has no \"Imp\"", [](TPlayerSlots&) {}, {2, 2}, "Imp"},
      {"would stand off the 12 x 5 map", [](TPlayerSlots&) {}, {0, 2}},
      {"would stand off the 12 x 5 map", [](TPlayerSlots&) {}, {2, 4}},
      {"start position 1 (8;2) and start position 2 (9;2) overlap", [](TPlayerSlots&) {}, {8, 2}},
      {"start position 1 (2;2) and start position 4 (2;2) overlap",
       [](TPlayerSlots& s) { s[2].Enabled = s[3].Enabled = true; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expected);
    TPlayerSlots slots = DefaultPlayerSlots();
    c.Slots(slots);
    const std::string map = MapFile(false, c.FirstStart);
    TMapPiece* missing = c.MissingMinion ? GameHost().Project->Minions().Objects(c.MissingMinion) : nullptr;
    if (missing) GameHost().Project->Minions().Extract(missing);
    try {
      SetUpBattle(FMap, *GameHost().Project, slots, map, false);
      ADD_FAILURE() << "set up";
    } catch (const EBattleSetupError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Expected), std::string::npos) << e.what();
    }
    EXPECT_EQ(FMap.Players().Count(), 0);
    if (missing) GameHost().Project->Minions().AddObject(missing);
  }
  // The check on a map file says the same as the set-up, and a file it cannot read is a refusal too.
  TPlayerSlots oneTeam = DefaultPlayerSlots();
  oneTeam[1].Team = 0;
  EXPECT_EQ(CheckBattleSetup(oneTeam, *GameHost().Project, MapFile()), "A battle needs players in at least two teams");
  EXPECT_EQ(CheckBattleSetup(DefaultPlayerSlots(), *GameHost().Project, MapFile()), "");
  EXPECT_NE(CheckBattleSetup(DefaultPlayerSlots(), *GameHost().Project, FData / "None.gamemap").find("cannot be read"),
            std::string::npos);
  TBattleOptions options = Options(MapFile(false, {0, 2}), 1);
  EXPECT_THROW(SimulateBattles(options), EBattleSetupError);
}

TEST_F(BattleSimulatorTest, ABattleNobodyCanWinIsADrawAtTheTurnLimit) {
  TBattleOptions options = Options(MapFile(true), 2);
  options.MaxTurns = 7;
  const TSimulationReport report = SimulateBattles(options);
  ASSERT_EQ(report.Teams.size(), 2u);
  for (const TTeamSummary& team : report.Teams) {
    EXPECT_EQ(team.Draws, 2);
    EXPECT_EQ(team.Wins + team.Losses, 0);
    EXPECT_TRUE(std::isnan(team.MeanTurns));
    EXPECT_EQ(team.MeanSurvivors, 7);
    EXPECT_EQ(team.WinLow, 0);
  }
  EXPECT_EQ(report.MeanTurns, 7);
  for (const TUnitKindTally& kind : report.Kinds) EXPECT_EQ(kind, TUnitKindTally{});
  EXPECT_EQ(FMap.Players().Count(), 0);  // every battle cleans up after itself
}

TEST_F(BattleSimulatorTest, BattlesEndWithOneTeamLeft) {
  const TBattleOptions options = Options(MapFile(), 3);
  const TBattleLineUp lineUp = LineUpOf(options.Slots);
  for (int run = 0; run < options.Runs; ++run) {
    SCOPED_TRACE(run);
    const TBattleOutcome outcome = PlayBattle(options, lineUp, run);
    ASSERT_GE(outcome.Winner, 0);
    EXPECT_LT(outcome.Turns, options.MaxTurns);
    EXPECT_GT(outcome.Survivors[outcome.Winner], 0);
    EXPECT_EQ(outcome.Survivors[1 - outcome.Winner], 0);
    int64_t dealt = 0, taken = 0, kills = 0;
    for (const TUnitKindTally& kind : outcome.Kinds) {
      dealt += kind.DamageDealt;
      taken += kind.DamageTaken;
      kills += kind.Kills;
    }
    EXPECT_EQ(dealt, taken);
    EXPECT_GE(kills, 1);
    EXPECT_LE(kills, 14 - outcome.Survivors[outcome.Winner]);
  }
}

TEST_F(BattleSimulatorTest, TheSameSeedGivesTheSameOutcomesInAnyNumberOfProcesses) {
  const TBattleOptions options = Options(MapFile(), 5);
  const TBattleLineUp lineUp = LineUpOf(options.Slots);
  const auto play = [&](int ARun) { return PlayBattle(options, lineUp, ARun); };
  const std::vector<TBattleOutcome> alone = RunInProcesses(options.Runs, 1, play);
  EXPECT_EQ(RunInProcesses(options.Runs, 1, play), alone);
  EXPECT_EQ(RunInProcesses(options.Runs, 3, play), alone);
  EXPECT_EQ(RunInProcesses(options.Runs, 9, play), alone);  // more processes than runs
  // Each run stands on its own: played alone it comes out as it did among the others.
  EXPECT_EQ(PlayBattle(options, lineUp, 3), alone[3]);
  TBattleOptions reseeded = options;
  reseeded.Seed = 1;
  bool differs = false;
  for (int run = 0; run < options.Runs; ++run) differs |= !(PlayBattle(reseeded, lineUp, run) == alone[run]);
  EXPECT_TRUE(differs);
}

TEST_F(BattleSimulatorTest, AFailingProcessFailsTheWholeSimulation) {
  const auto play = [](int ARun) -> TBattleOutcome {
    if (ARun == 2) throw EBattleSetupError("run 2 broke");
    TBattleOutcome outcome;
    outcome.Run = ARun;
    return outcome;
  };
  try {
    RunInProcesses(4, 2, play);
    ADD_FAILURE() << "no failure";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "run 2 broke");
  }
}

}  // namespace
