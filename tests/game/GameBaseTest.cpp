/*
 * Exercises map pieces: what a record stores and restores, how a script is named, how set-up runs
 * down the ancestor chain, and how clones, map placement and typed lists behave. The fixture makes
 * its own project the host's one, because ancestors are found by name in that project's catalogs.
 * Tests that need a chain first register tiles there, then start the set-up on the last piece. The
 * small scripts change X or Y, so a coordinate becomes the trace of which scripts ran, and the
 * script's message list holds the outcome and the notes.
 */
#include "GameBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Configs.h"
#include "GameBaseTestSupport.h"
#include "GameGraphics.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GameProjects.h"
#include "GameScripts.h"
#include "GameUnits.h"

namespace {

using TValues = std::vector<std::pair<std::string, std::string>>;

// The values keep the order in which the node visits them, so a comparison with a TValues list
// checks the order of writing as well as the contents.
TValues ValuesOf(const TConfig& Node) {
  TValues values;
  Node.ForEachValue([&](const TConfigValue& v) { values.emplace_back(v.Name, v.Value); });
  return values;
}

// A name that is not in the list is absent from the node, which is not the same as an empty value;
// the loading test depends on that difference.
std::unique_ptr<TConfig> RecordOf(const TValues& Values) {
  auto node = std::make_unique<TConfig>();
  for (const auto& [name, value] : Values) node->WriteString(name, value);
  return node;
}

// Pieces are looked up through the project's catalogs; each test has a project of its own.
class MapPieceTest : public ::testing::Test {
protected:
  // Declared before the scope that points to it, so the scope ends first and the host never holds
  // a destroyed project.
  TGameProject FProject{"Unknown Game Project"};
  TGameHostScope FHost{{.Project = &FProject}};

  // Ancestor and script are set before the tile enters the catalog. The unique_ptr lets go only
  // after AddObject has returned, so an exception before that still frees the tile; callers get a
  // plain pointer and must not delete it.
  TMapTile* AddTile(const std::string& Name, const std::string& Ancestor, const std::string& Script) {
    auto tile = std::make_unique<TMapTile>(Name);
    tile->SetAncestor(Ancestor);
    tile->Script()->SetSource(Script);
    GameHost().Project->Tiles().AddObject(tile.get());
    return tile.release();
  }
};

TEST_F(MapPieceTest, NewPieceDefaultsAndItsRecord) {
  TMapTile tile("Grass");
  EXPECT_EQ(tile.Category(), "*");
  EXPECT_EQ(tile.Ancestor(), "");
  EXPECT_EQ(tile.Image()->Name(), "");
  EXPECT_EQ(tile.Script()->Name(), "TMapTile_Grass");
  EXPECT_TRUE(tile.Walkable());
  EXPECT_EQ(tile.X(), 0);
  EXPECT_EQ(tile.Y(), 0);

  TConfig record;
  tile.SaveToConfig(record);
  // Name and category are written even at their defaults, while an empty ancestor, image or script
  // leaves no value behind.
  EXPECT_EQ(ValuesOf(record), (TValues{{"Name", "Grass"}, {"Category", "*"}}));

  tile.SetAncestor("Base");
  tile.SetCategory("Ground");
  tile.Script()->SetSource("{ rules }");
  TConfig full;
  tile.SaveToConfig(full);
  EXPECT_EQ(ValuesOf(full), (TValues{{"Name", "Grass"}, {"Category", "Ground"}, {"Ancestor", "Base"},
                                     {"Script", "{ rules }"}}));
}

// The script's name is the class name, an underscore and the piece's name, so SetName has to
// update it for each of the three classes: a renamed THero "Grass" ends with "THero_Moss".
TEST_F(MapPieceTest, RenamingRenamesTheScriptAfterTheClass) {
  const struct {
    std::unique_ptr<TMapPiece> Piece;
    const char* Renamed;
  } cases[] = {
      {std::make_unique<TMapTile>("Grass"), "TMapTile_Moss"},
      {std::make_unique<TMapObject>("Grass"), "TMapObject_Moss"},
      {std::make_unique<THero>("Grass"), "THero_Moss"},
  };
  for (const auto& c : cases) {
    c.Piece->SetName("Moss");
    EXPECT_EQ(c.Piece->Script()->Name(), c.Renamed);
  }
}

// Category, ancestor and name survive when the record has no value for them, but the script does
// not: the first record holds just a name, and the old source "{ old }" becomes empty.
TEST_F(MapPieceTest, LoadingKeepsWhatTheRecordLeavesOut) {
  const struct {
    TValues Record;
    const char* Name;
    const char* Category;
    const char* Ancestor;
    const char* Source;
  } cases[] = {
      {{{"Name", "Moss"}}, "Moss", "Old", "Base", ""},
      {{{"Category", "New"}, {"Script", "{ x }"}}, "Grass", "New", "Base", "{ x }"},
      {{{"Ancestor", "Other"}, {"Image", ""}}, "Grass", "Old", "Other", ""},
  };
  for (const auto& c : cases) {
    TMapTile tile("Grass");
    tile.SetCategory("Old");
    tile.SetAncestor("Base");
    tile.Script()->SetSource("{ old }");
    tile.LoadFromConfig(*RecordOf(c.Record));
    EXPECT_EQ(tile.Name(), c.Name);
    EXPECT_EQ(tile.Category(), c.Category);
    EXPECT_EQ(tile.Ancestor(), c.Ancestor);
    EXPECT_EQ(tile.Script()->Source(), c.Source);
    EXPECT_EQ(tile.Script()->Name(), std::string("TMapTile_") + c.Name);
  }
}

// The limit counts the piece itself as well as its ancestors. P99 would run 100 scripts, but X
// stops at MaxAncestorDepth, and the note names the topmost piece that was kept. With a limit of
// 64, for example, that would be P36, since 99 - 64 + 1 = 36. The test needs a limit from 11 to
// 99: P10 must run its whole chain, P0 to P10, and so reach 11.
TEST_F(MapPieceTest, SetUpChainsStopAtTheDepthLimitWithANote) {
  // P0 <- P1 <- ... <- P99: each script counts itself on the target.
  const std::string count = "procedure OnSetUp(Piece: TMapPiece);\r\nbegin\r\n  Piece.X := Piece.X + 1;\r\nend;\r\n";
  for (int i = 0; i < 100; ++i) AddTile("P" + std::to_string(i), i ? "P" + std::to_string(i - 1) : "", count);
  TMapPiece* deepest = GameHost().Project->Tiles().Objects("P99");
  // X is the counter, so it has to start from zero for the result to equal the number of scripts
  // run.
  deepest->SetX(0);
  deepest->OnSetUp(deepest);
  EXPECT_EQ(deepest->X(), MaxAncestorDepth);
  EXPECT_EQ(deepest->Script()->Messages().back(),
            Format("Ancestor chain longer than %d pieces: cut after P%d", MaxAncestorDepth, 99 - MaxAncestorDepth + 1));
  TMapPiece* shallow = GameHost().Project->Tiles().Objects("P10");
  shallow->SetX(0);
  shallow->OnSetUp(shallow);
  EXPECT_EQ(shallow->X(), 11);
  GameHost().Project->Clear();
}

// Each script does X * 10 + digit on the target, so the chain C, B, A gives 0, 1, 12, 123: the
// farthest ancestor runs first. In a cycle each piece runs once. From C the walk goes C, A, B and
// stops when it meets A again, so B, A, C run and X is 213. A piece that names itself as ancestor
// counts as having none and gets no note, and names match regardless of letter case.
TEST_F(MapPieceTest, SetUpChainRunsAncestorsFirstOnTheSamePiece) {
  const struct {
    const char* Title;
    std::vector<TRecord> Pieces;  // name, ancestor and script; added in this order
    const char* Target;
    int X;               // the digits of the scripts in the order they ran
    const char* Cycle;   // the note left in the target's messages, or nullptr
  } cases[] = {
      {"alone", {{"A", "", "", "", DigitScript(1)}}, "A", 1, nullptr},
      {"missing ancestor", {{"A", "", "Nobody", "", DigitScript(1)}}, "A", 1, nullptr},
      {"chain of three",
       {{"A", "", "", "", DigitScript(1)}, {"B", "", "a", "", DigitScript(2)}, {"C", "", "B", "", DigitScript(3)}},
       "C", 123, nullptr},
      {"own name in another case", {{"A", "", "a", "", DigitScript(1)}}, "A", 1, nullptr},
      {"cycle of two",
       {{"A", "", "B", "", DigitScript(1)}, {"B", "", "A", "", DigitScript(2)}},
       "A", 21, "Ancestor cycle: A -> B -> A"},
      {"cycle above the piece",
       {{"A", "", "B", "", DigitScript(1)}, {"B", "", "A", "", DigitScript(2)}, {"C", "", "A", "", DigitScript(3)}},
       "C", 213, "Ancestor cycle: A -> B -> A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    for (const TRecord& r : c.Pieces) AddTile(r.Name, r.Ancestor, r.Script);
    TMapPiece* target = GameHost().Project->Tiles().Objects(c.Target);
    target->OnSetUp(target);
    EXPECT_EQ(target->X(), c.X);
    // Only the target's own list is read. It holds one message even after a chain of three, so the
    // ancestors' runs add nothing to it; a cycle note comes after the result of the run.
    const std::vector<std::string>& messages = target->Script()->Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), "Execution successful ");
    if (c.Cycle) {
      EXPECT_EQ(messages.back(), c.Cycle);
    } else {
      EXPECT_EQ(messages.size(), 1u);
    }
    // The next case uses the names A, B and C again, and its lookups must not find tiles from this
    // one.
    GameHost().Project->Clear();
  }
}

TEST_F(MapPieceTest, ScriptProblemsAreRecordedNotRaised) {
  const struct {
    const char* Script;
    const char* FirstMessage;
  } cases[] = {
      {"procedure OnSetUp(Piece: TMapPiece);\r\nbegin\r\n  Piece.X := ;\r\nend;\r\n", "Compiler errors:"},
      {"procedure Other;\r\nbegin\r\nend;\r\n", "Runtime error: function \"OnSetUp\" not found in script"},
      // A set-up that starts its own set-up again does not re-enter itself.
      {"procedure OnSetUp(Piece: TMapPiece);\r\nbegin\r\n  Piece.X := Piece.X + 1;\r\n  Piece.OnSetUp(Piece);\r\nend;\r\n",
       "Execution successful "},
  };
  for (const auto& c : cases) {
    TMapTile tile("Grass");
    // Loading runs the set-up by itself, so the messages are there without a call to OnSetUp.
    // Neither a script that does not compile nor one without OnSetUp may let an exception out of
    // the load.
    ASSERT_NO_THROW(tile.LoadFromConfig(*RecordOf({{"Name", "Grass"}, {"Script", c.Script}})));
    ASSERT_FALSE(tile.Script()->Messages().empty());
    EXPECT_EQ(tile.Script()->Messages().front(), c.FirstMessage) << c.Script;
  }
}

TEST_F(MapPieceTest, CloneIsAnIndependentCopyThatRanItsSetUp) {
  TMapTile tile("Swamp");
  tile.LoadFromConfig(*RecordOf({{"Name", "Swamp"},
                             {"Category", "Wet"},
                             {"Script",
                              "procedure OnSetUp(Tile: TMapTile);\r\nbegin\r\n  Tile.Walkable := False;\r\n"
                              "  Tile.Y := Tile.Y + 7;\r\nend;\r\n"}}));
  // Loading has already run the set-up and left Y at 7. Moving the tile to 5, 5 makes the cases
  // distinct: a copied position would give a Y of 5, or 12 if the set-up ran on top of it, while a
  // fresh piece gives 7.
  tile.SetX(5);
  tile.SetY(5);

  std::unique_ptr<TMapPiece> copy = Clone(tile);
  // Clone returns the base type, so the cast checks that the copy kept the class of the original.
  auto* tileCopy = dynamic_cast<TMapTile*>(copy.get());
  ASSERT_NE(tileCopy, nullptr);
  EXPECT_EQ(tileCopy->Name(), "Swamp");
  EXPECT_EQ(tileCopy->Category(), "Wet");
  EXPECT_FALSE(tileCopy->Walkable());
  EXPECT_EQ(tileCopy->X(), 0);
  EXPECT_EQ(tileCopy->Y(), 7);  // its own set-up, not the original's position
  EXPECT_NE(tileCopy->Script(), tile.Script());
  EXPECT_EQ(tileCopy->Script()->Source(), tile.Script()->Source());

  THero hero("Knight");
  hero.LoadFromConfig(*RecordOf({{"Name", "Knight"},
                                 {"Script",
                                  "procedure OnSetUp(Hero: THero);\r\nbegin\r\n  Hero.Strength.Reset(14);\r\n"
                                  "  Hero.MeleeCombat.Reset(3);\r\n  Hero.UpdateDerivedStats;\r\nend;\r\n"}}));
  std::unique_ptr<TMapPiece> heroCopy = Clone(hero);
  auto* knight = dynamic_cast<THero*>(heroCopy.get());
  ASSERT_NE(knight, nullptr);
  EXPECT_EQ(knight->Strength()->Current(), 14);
  EXPECT_EQ(knight->MeleeCombat()->Current(), 3);
  // Compared with the original instead of a fixed number, so the test holds whatever formula
  // UpdateDerivedStats uses.
  EXPECT_EQ(knight->MeleeAttack()->Current(), hero.MeleeAttack()->Current());
}

TEST_F(MapPieceTest, PlacePutsTheTileOnTheGameMap) {
  TGameMap map;
  map.SetSize(8, 8);
  // Names only the map, so the fixture's project stays in the host. It is declared after the map
  // and therefore ends before the map is destroyed.
  const TGameHostScope host({.Map = &map});
  TMapTile tile("Grass");
  tile.Place(3, 4);
  EXPECT_EQ(map.TileAt(3, 4), &tile);
  EXPECT_EQ(tile.X(), 3);
  EXPECT_EQ(tile.Y(), 4);
}

// Lookup by name ignores letter case and gives nullptr for an unknown name, but throws when the
// name belongs to an object that is not a piece. An enumerator starts before the first element, so
// MoveNext must succeed before Current is read.
TEST_F(MapPieceTest, ListAccessorsGivePiecesAndRefuseOtherClasses) {
  TMapPieceList list(true, true, true);
  TMapPieceEnumerator empty = list.GetEnumerator();
  EXPECT_FALSE(empty.MoveNext());

  list.AddObject(new TMapTile("b"));
  list.AddObject(new TMapObject("a"));
  EXPECT_EQ(list.Objects("A")->ClassName(), "TMapObject");
  EXPECT_EQ(list["zz"], nullptr);

  std::vector<std::string> names;
  // "b" was added first, yet "a" comes out first: the list is kept in name order.
  for (TMapPieceEnumerator e = list.GetEnumerator(); e.MoveNext();) names.push_back(e.Current()->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));

  list.AddObject(new TNamedObject("c"));
  EXPECT_THROW(list.Objects("c"), EInvalidCast);
  // Sorted, "c" sits at index 2, so this is a failed cast, while index 3 lies past the end and
  // gives the list's own error.
  EXPECT_THROW(list.ObjectsByIndex(2), EInvalidCast);
  EXPECT_THROW(list.ObjectsByIndex(3), EListError);
}

}  // namespace
