// The new-game screen refuses set-ups that cannot make a battle, and builds nothing then.
#include "GameHost.h"
#include "GameTestSupport.h"

#include <unistd.h>

#include <filesystem>

#include "GameMaps.h"
#include "GamePlay.h"
#include "GameProjects.h"
#include "GameUnits.h"

namespace {
// What a case changes besides the slots before BtnStart is clicked. With prNone the mistake lies
// in the slots themselves, and the test uses that to know that it can mend the set-up afterwards.
enum TPrepare { prNone, prNoHero, prNoMinion, prEdgeMap, prOverlapMap, prNoMap };

// One refused set-up. Message may be just a part of the text on the screen, because the test
// searches for it in the caption; the overlap case gives only the tail of its sentence.
struct TRefusalCase {
  const char* Name;
  // Each slot: name, enabled, team (the defaults where the case leaves them).
  std::array<TPlayerInfo, 4> Slots;
  TPrepare Prepare;
  const char* Message;
};

// Builds a set-up from the default one, so a case states just the slots in which it differs. A
// change replaces the whole slot at its index, which counts from 0: {1, "Player 2", true, 0} puts
// the second slot into team 0, shown as Team 1, beside the first player.
TPlayerSlots Slots(std::initializer_list<std::tuple<int, std::string, bool, int>> Changes) {
  TPlayerSlots chosen = DefaultPlayerSlots();
  for (const auto& [index, name, enabled, team] : Changes) chosen[size_t(index)] = {name, enabled, team, 0, index};
  return chosen;
}

// Shown in test names (ctest lists them) instead of the structure's raw bytes, which hold addresses.
void PrintTo(const TRefusalCase& c, std::ostream* os) { *os << c.Name; }

// Shared by the refusal cases and by the test of a map that changes after its check. It adds a
// folder for map files and a way to take a piece out of a catalog for the length of one test.
class BattleRefusalTest : public TGameTestBase, public ::testing::WithParamInterface<TRefusalCase> {
protected:
  // The process number in the folder's name keeps test processes that run at the same time out of
  // each other's maps.
  void SetUp() override {
    TGameTestBase::SetUp();
    FFolder = std::filesystem::temp_directory_path() / ("tarnvale-setup-" + std::to_string(getpid()));
    std::filesystem::create_directories(FFolder);
  }
  // The piece goes back through the host's project, so this comes before the base class ends the
  // session. ClassType finds the list it belongs to, heroes or minions.
  void TearDown() override {
    if (FTakenOut) GameHost().Project->GetPieceList(FTakenOut->ClassType())->AddObject(FTakenOut);
    TGameTestBase::TearDown();
    std::filesystem::remove_all(FFolder);
  }
  // Extract must leave the piece alive, since TearDown hands the same pointer back. There is one
  // FTakenOut, so a test can take out one piece; a second call would lose the first.
  void TakeOut(TNamedObjectList& Catalog, const char* Name) {
    FTakenOut = dynamic_cast<TMapPiece*>(Catalog.Objects(Name));
    ASSERT_NE(FTakenOut, nullptr);
    Catalog.Extract(FTakenOut);
  }
  // Writes a 12 x 12 map with two start positions and gives back the file's path. The file name is
  // fixed, so a second call in the same test overwrites the first map under the same path.
  std::string MapWithStarts(TMapPoint First, TMapPoint Second) {
    TGameMap map;
    map.SetSize(12, 12);
    map.SetStartPosition(0, First);
    map.SetStartPosition(1, Second);
    return SaveMapToFile(map, "Test", (FFolder / "test.gamemap").string());
  }
  // Fills in the new-game screen as a player would, so that the set-up reaches the game through
  // the controls. Name, enabled mark and team are written; the last two fields of a slot are left
  // out.
  void WriteSlots(const TPlayerSlots& ASlots) {
    for (size_t i = 0; i < 4; ++i) {
      TKitWindow* w = NewGameState->FSlotWindows[i];
      w->Find<TKitEdit>("EditName")->SetText(ASlots[i].Name);
      w->Find<TKitCheckBox>("CheckEnabled")->SetChecked(ASlots[i].Enabled);
      w->Find<TKitListBox>("ListTeams")->SetItemIndex(ASlots[i].Team);
    }
  }

  std::filesystem::path FFolder;
  // The piece now out of its catalog, or null when the test took none; TearDown looks at this to
  // decide whether to put one back.
  TMapPiece* FTakenOut = nullptr;
};

TEST_P(BattleRefusalTest, StaysOnTheNewGameScreenSayingWhy) {
  const TRefusalCase& c = GetParam();
  StartGame();
  Frames();
  Key('X');
  ClickControl("BtnGame");
  ASSERT_EQ(Top(), NewGameState);
  // The change is made with the new-game screen already open and before BtnStart, so the check
  // that follows the click meets it.
  switch (c.Prepare) {
    case prNone: break;
    case prNoHero: TakeOut(GameHost().Project->Heroes(), "Wizard"); break;
    case prNoMinion: TakeOut(GameHost().Project->Minions(), "Imp"); break;
    // An army also stands on cells beside its start position. From column 0 a unit one cell to the
    // left would be at column -1, off the map.
    case prEdgeMap: Game().SetBattleMapFile(MapWithStarts({0, 5}, {8, 8})); break;
    // The two starts are one diagonal step apart, so armies that spread to the neighbouring cells
    // would need the same ones.
    case prOverlapMap: Game().SetBattleMapFile(MapWithStarts({5, 5}, {6, 6})); break;
    case prNoMap: Game().SetBattleMapFile("Scenarios\\Nowhere.gamemap"); break;
  }
  WriteSlots(c.Slots);
  ClickControl("BtnStart");
  EXPECT_EQ(Top(), NewGameState);
  // The main menu and the new-game screen. A third entry would mean that the battle had been put
  // on the stack despite the refusal.
  EXPECT_EQ(Game().StateManager().Count(), 2);
  // No players and no teams on the map: the refusal comes before anything is built, so there is
  // nothing left over for the next attempt.
  EXPECT_EQ(GameHost().Map->Players().Count(), 0);
  EXPECT_EQ(GameHost().Map->Teams().Count(), 0);
  const TKitControl* message = FSession->GUI().Root().FindControl("LabSetupMessage");
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->Showing());
  EXPECT_NE(message->Caption().find(c.Message), std::string::npos) << message->Caption();
  Frames(2);
  // Mended, it starts and the message goes.
  if (c.Prepare == prNone) {
    // Default slots mend just the cases whose mistake was in the slots. With a piece missing or a
    // bad map the same click would be refused again.
    WriteSlots(DefaultPlayerSlots());
    ClickControl("BtnStart");
    EXPECT_EQ(Top(), InGameState);
    EXPECT_FALSE(message->Showing());
  }
}

// Each case departs from the default set-up in one respect, so its message can have one cause.
// Teams and start positions count from 0 in the code and from 1 in the messages: team 1 is "Team
// 2", and start 0 at {0, 5} is "start position 1 (0;5)". The last argument makes Name part of the
// test's name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Refusals, BattleRefusalTest,
    ::testing::Values(
        TRefusalCase{"OneTeam", Slots({{1, "Player 2", true, 0}}), prNone, "A battle needs players in at least two teams"},
        TRefusalCase{"Nobody", Slots({{0, "Player 1", false, 0}, {1, "Player 2", false, 1}}), prNone,
                     "No player slot is enabled"},
        TRefusalCase{"EmptyName", Slots({{0, "", true, 0}}), prNone, "Player 1 needs a name"},
        TRefusalCase{"SameNameIgnoringCase", Slots({{1, "PLAYER 1", true, 1}}), prNone,
                     "Players of Team 1 and Team 2 are both named \"PLAYER 1\""},
        TRefusalCase{"SameNameInOneTeam", Slots({{2, "player 1", true, 0}}), prNone,
                     "Two players of Team 1 are named \"player 1\""},
        TRefusalCase{"MissingHero", DefaultPlayerSlots(), prNoHero, "The hero catalog has no \"Wizard\""},
        TRefusalCase{"MissingMinion", DefaultPlayerSlots(), prNoMinion, "The minion catalog has no \"Imp\""},
        TRefusalCase{"ArmyOffTheMap", DefaultPlayerSlots(), prEdgeMap,
                     "The army at start position 1 (0;5) would stand off the 12 x 12 map"},
        TRefusalCase{"ArmiesOverlap", DefaultPlayerSlots(), prOverlapMap,
                     "and start position 2 (6;6) overlap"},
        TRefusalCase{"UnreadableMap", DefaultPlayerSlots(), prNoMap, "cannot be read"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Covers the gap between checking a map file and reading it for the battle: the building itself
// must also fail cleanly, back on the new-game screen and with no players left on the map.
TEST_F(BattleRefusalTest, AMapThatChangesAfterTheCheckLeavesNothingBuilt) {
  StartGame();
  Frames();
  Key('X');
  ClickControl("BtnGame");
  // Passes the check, then the battle reads a map whose start positions no longer fit.
  const std::string good = MapWithStarts({5, 5}, {9, 9});
  Game().SetBattleMapFile(good);
  // An empty text means that the check found nothing to refuse. This must hold first, or the test
  // would just repeat the ordinary refusal.
  ASSERT_EQ(CheckBattleSetup(NewGameState->ReadSlots(), *GameHost().Project, good), "");
  ASSERT_EQ(MapWithStarts({0, 0}, {9, 9}), good);  // the same file, rewritten
  // The slots are handed over and the battle started directly instead of by a click on BtnStart,
  // because the file has to change between the check and the start.
  InGameState->SetSlots(NewGameState->ReadSlots());
  NewGameState->StartBattle();
  EXPECT_EQ(Top(), NewGameState);
  EXPECT_EQ(GameHost().Map->Players().Count(), 0);
  Frames(2);
}

// Start positions go to the enabled slots in order and not by slot number: with the second slot
// off, the third takes position 1. It needs no folder or catalog change, so it runs on the base
// fixture.
TEST_F(TGameTestBase, OnlySlotsOneAndThreeTakeStartPositionsZeroAndOne) {
  StartGame();
  Frames();
  Key('X');
  ClickControl("BtnGame");
  TKitWindow* second = NewGameState->FSlotWindows[1];
  TKitWindow* third = NewGameState->FSlotWindows[2];
  second->Find<TKitCheckBox>("CheckEnabled")->SetChecked(false);
  third->Find<TKitCheckBox>("CheckEnabled")->SetChecked(true);
  // The list counts from 0, so item 3 is the "Team 4" expected below.
  third->Find<TKitListBox>("ListTeams")->SetItemIndex(3);
  ClickControl("BtnStart");
  ASSERT_EQ(Top(), InGameState);
  ASSERT_EQ(GameHost().Map->Players().Count(), 2);
  TPlayer* nature = GameHost().Map->Players().ObjectsByIndex(1);
  EXPECT_EQ(nature->Name(), "Player 3");
  EXPECT_EQ(nature->Team()->Name(), "Team 4");
  // Two teams and not four: a team without an enabled player is not created.
  EXPECT_EQ(GameHost().Map->Teams().Count(), 2);
  const TMapPoint start = GameHost().Map->StartPosition(1);
  THero* ranger = nature->Heroes().ObjectsByIndex(0);
  EXPECT_EQ(ranger->Name(), "Ranger");
  EXPECT_EQ(GameHost().Map->UnitAt(start.X, start.Y), ranger);
  // The army stands around its start position, with the hero on it and minions at fixed offsets.
  // These offsets are why a start at the map's edge is refused.
  EXPECT_EQ(GameHost().Map->UnitAt(start.X, start.Y + 1)->Name(), "Green Drake");
  // The name is spelled as UTF-8 bytes, so the comparison does not depend on the encoding of the
  // source file.
  EXPECT_EQ(GameHost().Map->UnitAt(start.X - 1, start.Y)->Name(), "Zv\xC3\xAD\xC5\x99ka");
  EXPECT_EQ(GameHost().Map->UnitAt(start.X + 1, start.Y - 1)->Name(), "Giant Frogu");
  EXPECT_EQ(nature->Color(), 0xFF00AA00u);
}
}  // namespace
