// The shipped Data folder, as built beside the executables: the command-line checks accept it, the
// sample project gives every unit its character, its map can host the four armies, and the shared
// pictures have the layouts the interface cuts them into.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Configs.h"
#include "EngineTestEnvironment.h"
#include "GameGraphics.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GameProjects.h"
#include "GameUnits.h"
#include "Images.h"
#include "KitRecording.h"
#include "ToolRun.h"

namespace {

// Checks the shipped Data folder as content: it runs the command-line programs on it, loads the
// Tutorial project and one of its maps in process, and opens its pictures. Tests that look at
// pieces call LoadTutorial first, which fills the one project object reached through GameHost(),
// so they share that state and reload it instead of relying on each other. A global environment
// keeps a drawing context in place for the whole run. The last test leaves the shipped folder
// alone and feeds small malformed sources to the generator programs from a temporary folder.
const std::string kData = std::string(TARN_BIN_DIR) + "/Data";
// Built from kData, so it has to stay below it: constants in one source file are initialised from
// top to bottom.
const std::string kMap = kData + "/Tutorial/Scenarios/Old Ruins.gamemap";

// A drawing context for the pictures the project loads.
class DataKitEnvironment : public ::testing::Environment {
public:
  void SetUp() override { FScope = std::make_unique<TKitContextScope>(&FContext); }
  // Ends the scope by hand after the last test, while the context it points to still exists.
  void TearDown() override { FScope.reset(); }

private:
  // Declared before FScope on purpose. Members are destroyed in reverse order, so the scope would
  // go first even if TearDown had not run.
  TKitRecordingContext FContext;
  std::unique_ptr<TKitContextScope> FScope;
};
// The variable exists only so that the registration runs before main. GoogleTest takes ownership
// of the environment, so nothing here may delete it.
const auto* const KitEnvironment = ::testing::AddGlobalTestEnvironment(new DataKitEnvironment);

// The project is loaded by bare name, so the data folder has to be set before the load.
void LoadTutorial() {
  GameHost().Project->SetDataDir(kData);
  GameHost().Project->LoadFromFile("Tutorial");
}

TEST(DataTest, CommandLineChecksAcceptTheData) {
  const TToolRun check = RunTool("tarnvale", {"project", "check", "Tutorial"});
  EXPECT_EQ(check.ExitCode, 0) << check.Output;

  // The map path contains a space. It travels as one element of the argument list, so it needs no
  // quoting.
  const TToolRun info = RunTool("tarnvale", {"map", "info", QString::fromStdString(kMap), "--project", "Tutorial"});
  EXPECT_EQ(info.ExitCode, 0) << info.Output;
  // Exit code 0 is not enough here, because map info reports unusable start positions as warnings
  // and still exits with 0. The printed text has to be searched as well.
  EXPECT_EQ(info.Output.find("Unknown"), std::string::npos) << info.Output;
  EXPECT_EQ(info.Output.find("Warning"), std::string::npos) << info.Output;
  EXPECT_NE(info.Output.find("Width: 24\nHeight: 18"), std::string::npos) << info.Output;
}

// Every piece but the four templates inherits, in chains of two or three pieces.
TEST(DataTest, EveryPieceInheritsFromItsBase) {
  LoadTutorial();
  const std::set<std::string> bases = {"BaseHero", "BaseMinion", "BaseTile", "BaseObject"};
  int pieces = 0;
  // The casts give the four addresses one pointer type, which a braced list in a range-for needs.
  for (TMapPieceList* list : {static_cast<TMapPieceList*>(&GameHost().Project->Heroes()),
                              static_cast<TMapPieceList*>(&GameHost().Project->Minions()), &GameHost().Project->Tiles(),
                              &GameHost().Project->Objects()}) {
    for (int i = 0; i < list->Count(); ++i, ++pieces) {
      TMapPiece* piece = list->ObjectsByIndex(i);
      SCOPED_TRACE(piece->Name());
      // Counts the piece itself, so a template has depth 1 and a piece directly below one has
      // depth 2.
      int depth = 1;
      TMapPiece* root = piece;
      // The depth limit also ends the walk if ancestors form a loop. It stops at depth 4 at the
      // latest, which then fails the upper bound of 3 below instead of hanging the test.
      while (root->AncestorPiece() && depth <= 3) {
        root = root->AncestorPiece();
        ++depth;
      }
      EXPECT_TRUE(bases.count(root->Name()));
      // The name check accepts any of the four templates for any list, so a tile rooted in
      // BaseObject would pass it. Comparing the root's class with the list's piece class ties the
      // root to its own kind.
      EXPECT_EQ(GameHost().Project->GetPieceClass(list), root->ClassType());
      if (!bases.count(piece->Name())) {
        EXPECT_GE(depth, 2);
        EXPECT_LE(depth, 3);
      }
    }
  }
  EXPECT_GE(GameHost().Project->Tiles().Count(), 10 + 4);
  EXPECT_GE(GameHost().Project->Objects().Count(), 10 + 4);
  const TGameProject& project = *GameHost().Project;
  EXPECT_EQ(pieces, project.Heroes().Count() + project.Minions().Count() + project.Tiles().Count() +
                        project.Objects().Count());
}

// The armies of the four factions, as the battle set-up copies them.
TEST(DataTest, FactionUnitsHaveTheirCharacter) {
  LoadTutorial();
  struct Faction {
    const char* Hero;
    const char* Minions[3];
  };
  // The Ranger's second minion is spelled as UTF-8 bytes. A hex escape swallows every hex digit
  // that follows it, and here the k after \x99 ends it; a letter from a to f in that place would
  // need the literal split.
  const Faction factions[] = {{"Wizard", {"Naga Warrior", "Crystal Golem", "Angel"}},
                              {"Diabolist", {"Imp", "Rakshasa", "Hydra Lord"}},
                              {"Ranger", {"Giant Frogu", "Zv\xC3\xAD\xC5\x99ka", "Green Drake"}},
                              {"Lich", {"Wraith", "Mummy Guardian", "Vampyre"}}};
  // Holds seven values per unit. Equal profiles collapse into one entry, so 4 factions of 4 units
  // give 16 entries only if no two units agree in all seven.
  std::set<std::vector<int>> profiles;
  for (const Faction& faction : factions) {
    std::vector<TUnit*> army = {dynamic_cast<TUnit*>(GameHost().Project->Heroes().Objects(faction.Hero))};
    for (const char* minion : faction.Minions)
      army.push_back(dynamic_cast<TUnit*>(GameHost().Project->Minions().Objects(minion)));
    for (TUnit* unit : army) {
      // dynamic_cast gives null for a piece that is not a TUnit and passes on a null it is handed.
      // Stopping here protects the calls below.
      ASSERT_NE(unit, nullptr);
      SCOPED_TRACE(unit->Name());
      // The derived values are there: the set-up ended with UpdateDerivedStats.
      EXPECT_EQ(unit->APPerMove()->Total(), 4);
      EXPECT_EQ(unit->ActionPoints()->Max(), unit->Agility()->Total());
      EXPECT_GT(unit->Hitpoints()->Max(), 0);
      EXPECT_EQ(unit->Hitpoints()->Current(), unit->Hitpoints()->Max());
      // A unit that prefers to shoot or cast can do so.
      EXPECT_TRUE(unit->ActionPreference() != apRanged || unit->CanDoRangedAttack());
      EXPECT_TRUE(unit->ActionPreference() != apSpell || unit->CanCastSpells());
      profiles.insert({unit->Strength()->Total(), unit->Agility()->Total(), unit->Constitution()->Total(),
                       unit->MeleeDamage()->Total(), unit->PhysicalDefense()->Total(),
                       static_cast<int>(unit->ActionPreference()), unit->SpellBook()->Count()});
    }
  }
  EXPECT_EQ(profiles.size(), 16u) << "two units of the table play alike";

  // Lich, Angel and Wraith are all in the table above, whose loop has already stopped the test if
  // one of them was null.
  auto* lich = dynamic_cast<TUnit*>(GameHost().Project->Heroes().Objects("Lich"));
  EXPECT_TRUE(lich->Undead()->HasAbility());
  EXPECT_TRUE(dynamic_cast<TUnit*>(GameHost().Project->Minions().Objects("Angel"))->Flying()->HasAbility());
  EXPECT_TRUE(dynamic_cast<TUnit*>(GameHost().Project->Minions().Objects("Wraith"))->Ethereal()->HasAbility());
}

TEST(DataTest, ImpassableTilesSayIt) {
  LoadTutorial();
  // The MapInfo tests depend on two of these entries: they fill their map with Grass and put Lava
  // under a start position to draw the warning about ground that is not walkable.
  const std::pair<const char*, bool> tiles[] = {{"Grass", true},       {"Dirt Road", true}, {"Shallow Ford", true},
                                                {"Ruined Floor", true}, {"Stone Wall", false}, {"Chasm", false},
                                                {"Water", false},      {"Lava", false}};
  for (const auto& [name, walkable] : tiles) {
    const auto* tile = dynamic_cast<TMapTile*>(GameHost().Project->Tiles().Objects(name));
    ASSERT_NE(tile, nullptr) << name;
    EXPECT_EQ(tile->Walkable(), walkable) << name;
  }
}

// Old Ruins holds the four armies: hero on the start cell, six minions around it, all on firm ground.
TEST(DataTest, MapHostsFourArmies) {
  LoadTutorial();
  TXMLConfig config;
  config.LoadFromFile(kMap);
  TGameMap map;
  // The loader is handed the project along with the file, so LoadTutorial has to come first.
  LoadMapFromConfig(map, config, *GameHost().Project);
  ASSERT_EQ(map.Width(), 24);
  ASSERT_EQ(map.Height(), 18);
  std::set<std::string> tileKinds;
  int obstacles = 0;
  for (int x = 0; x < map.Width(); ++x)
    for (int y = 0; y < map.Height(); ++y) {
      // Stops at the first empty cell, since the next two lines use the tile without checking it.
      ASSERT_NE(map.TileAt(x, y), nullptr) << x << "," << y;
      tileKinds.insert(map.TileAt(x, y)->Name());
      obstacles += !map.TileAt(x, y)->Walkable();
    }
  EXPECT_GE(tileKinds.size(), 8u);
  EXPECT_GE(obstacles, 20);

  // Lives outside the loop over the armies, so it collects the cells of all four, 4 x 7 = 28 when
  // none is shared.
  std::set<std::pair<int, int>> armyCells;
  // Offsets from the start cell, the hero's own first. None goes further than one cell in either
  // direction, which the bounds below build on.
  const int around[7][2] = {{0, 0}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  for (int i = 0; i < 4; ++i) {
    const TMapPoint start = map.StartPosition(i);
    SCOPED_TRACE(i);
    // With offsets of at most one cell, a start at 2 or more keeps the army at 1 or more. On the
    // far side a width of 24 allows X up to 21, so the army ends at 22 and the last column, 23,
    // stays free.
    EXPECT_GE(start.X, 2);
    EXPECT_GE(start.Y, 2);
    EXPECT_LE(start.X, map.Width() - 3);
    EXPECT_LE(start.Y, map.Height() - 3);
    for (const auto& d : around) {
      const int x = start.X + d[0], y = start.Y + d[1];
      EXPECT_TRUE(map.TileAt(x, y)->Walkable()) << x << "," << y;
      // insert reports false in second when the cell is already taken, by this army or an earlier
      // one.
      EXPECT_TRUE(armyCells.insert({x, y}).second) << "armies overlap at " << x << "," << y;
    }
  }
}

// Piece strips hold the three sizes; units and objects stand on a transparent background, tiles
// cover their cell.
TEST(DataTest, PieceStripsHaveThreeSizes) {
  LoadTutorial();
  for (TMapPieceList* list : {static_cast<TMapPieceList*>(&GameHost().Project->Heroes()),
                              static_cast<TMapPieceList*>(&GameHost().Project->Minions()), &GameHost().Project->Tiles(),
                              &GameHost().Project->Objects()}) {
    // Compares addresses: the tile list is the only one whose pictures must be opaque.
    const bool opaque = list == &GameHost().Project->Tiles();
    for (int i = 0; i < list->Count(); ++i) {
      TMapPiece* piece = list->ObjectsByIndex(i);
      SCOPED_TRACE(piece->Name());
      TSingleImage strip;
      ASSERT_TRUE(strip.LoadFromFile(GameHost().Project->FindFile(piece->Image()->Name())));
      // The three square pictures stand side by side, 32 + 64 + 128 = 224, and the largest sets
      // the height of 128. The pixel reads below rely on this size, so a wrong one ends the test.
      ASSERT_EQ(strip.Width(), 224);
      ASSERT_EQ(strip.Height(), 128);
      EXPECT_EQ(strip.PixelARGB(40, 100) >> 24, 0u) << "below the 64-pixel picture is uncovered";
      // The left edges of the three pictures: 0, then 32, then 32 + 64 = 96. The top left corner
      // of each is opaque for a tile and fully transparent for the other kinds.
      for (const int x : {0, 32, 96}) EXPECT_EQ(strip.PixelARGB(x, 0) >> 24, opaque ? 0xFFu : 0u) << x;
    }
  }
}

TEST(DataTest, CommonPicturesHaveTheirLayouts) {
  struct Picture {
    const char* File;
    int Width, Height;
  };
  const Picture pictures[] = {{"Interface/BtnAPMelee.png", 128, 32}, {"Interface/BtnExamine.png", 128, 32},
                              {"Interface/BtnNext.png", 128, 32},    {"Graphics/CurDefault.png", 32, 32},
                              {"Graphics/CurSwitch.png", 32, 32},    {"Graphics/MarkMove.png", 64, 64},
                              {"Graphics/UnitShield.png", 64, 64},   {"Interface/Black.png", 8, 8},
                              {"Interface/HelpScreen2.png", 1024, 768}, {"Interface/SplashScreen.jng", 640, 480},
                              {"Interface/MenuBackground.jng", 1024, 768}, {"Interface/Logo.png", 400, 120}};
  for (const Picture& p : pictures) {
    TSingleImage image;
    ASSERT_TRUE(image.LoadFromFile(kData + "/Common/" + p.File)) << p.File;
    EXPECT_EQ(image.Width(), p.Width) << p.File;
    EXPECT_EQ(image.Height(), p.Height) << p.File;
  }
  // The shield's face is pure opaque white, the colour a player's colour replaces.
  TSingleImage shield;
  ASSERT_TRUE(shield.LoadFromFile(kData + "/Common/Graphics/UnitShield.png"));
  // Only an exact 0xFFFFFFFF counts, so an off-white or partly transparent edge pixel adds
  // nothing. More than 100 of the 64 x 64 = 4096 pixels have to match.
  int white = 0;
  for (int y = 0; y < shield.Height(); ++y)
    for (int x = 0; x < shield.Width(); ++x) white += shield.PixelARGB(x, y) == 0xFFFFFFFFu;
  EXPECT_GT(white, 100);
}

// A designer's slip in a piece or map source stops the build with the file and what is wrong.
TEST(DataTest, GeneratorsRefuseMalformedSources) {
  // One folder per process, so builds testing side by side do not share it.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tarn-data-test-" + std::to_string(getpid()));
  // Clears what an earlier run with the same process id may have left, since a stale "out" would
  // fail the last check of every case.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before a program opens it.
  auto write = [&](const char* name, const std::string& text) { std::ofstream(dir / name) << text; };
  // Sixteen rows of 16 dots, each with its line break, so a row takes 17 characters. The cases
  // below cut the grid by that count.
  const std::string row16(16, '.'), grid16 = [&] {
    std::string g;
    for (int i = 0; i < 16; ++i) g += row16 + "\n";
    return g;
  }();
  const std::string startLines = "start 2 2\nstart 3 2\nstart 2 3\nstart 3 3\n";
  struct Case {
    const char* Program;
    const char* Command;
    const char* File;
    std::string Text;
    const char* Expected;
  };
  // Written ahead of the cases because Loop1.sprite refers to it and it refers back. Only the
  // Loop1 half is written by the loop below.
  write("Loop2.sprite", "like Loop1.sprite\n");
  write("Script.pas", "procedure OnSetUp(MapTile: TMapTile);\nbegin\nend;\n");
  // Each source has one slip. Narrow.sprite keeps two rows (2 x 17 = 34 characters), puts two dots
  // in place of the third and resumes at 34 + 17 = 51, hence "art row 3". In Twice.txt the names
  // Orc and orc differ only in case and still clash. Three.map has three start lines, while the
  // other maps take the valid four from startLines so that their own slip is the one reported.
  const Case cases[] = {
      {"datagen", "sprite", "Narrow.sprite", "art\n" + grid16.substr(0, 34) + "..\n" + grid16.substr(34 + 17), "art row 3 is not 16 wide"},
      {"datagen", "sprite", "Colour.sprite", "art\nq" + grid16.substr(1), "colour not in the palette: q"},
      {"datagen", "sprite", "Loop1.sprite", "like Loop2.sprite\n", "nests too deep"},
      {"datagen", "sprite", "Texture.sprite", "texture plaid\ncolors 000000 808080 ffffff\n", "unknown texture kind plaid"},
      {"catalogmaker", "catalog", "Cycle.txt", "A | A | x | B | Script.pas\nB | B | x | A | Script.pas\n", "ancestors form a cycle"},
      {"catalogmaker", "catalog", "Twice.txt", "A | Orc | x | | Script.pas\nB | orc | x | | Script.pas\n", "two pieces are named"},
      {"catalogmaker", "catalog", "Missing.txt", "Gone | Gone | x |\n", "cannot open script"},
      {"catalogmaker", "catalog", "Short.txt", "A | A\n", "Short.txt:1: expected"},
      {"catalogmaker", "map", "Three.map", "start 1 1\nstart 2 2\nstart 3 3\ntiles\nG Grass\ngrid\nG\nobjects\ngrid\n.\n",
       "exactly four start positions"},
      {"catalogmaker", "map", "Ragged.map", startLines + "tiles\nG Grass\ngrid\nGG\nG\nobjects\ngrid\n..\n..\n", "2 wide"},
      {"catalogmaker", "map", "Legend.map", startLines + "tiles\nG Grass\ngrid\nGW\nobjects\ngrid\n..\n", "no legend entry for 'W'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    write(c.File, c.Text);
    const std::string out = (dir / "out").string();
    const TToolRun result = RunTool(c.Program, {c.Command, QString::fromStdString((dir / c.File).string()),
                                             QString::fromStdString(out)});
    // Demands exactly 1, so a crash that ends with another code does not pass as a refusal.
    EXPECT_EQ(result.ExitCode, 1) << result.Output;
    EXPECT_NE(result.Output.find(c.Expected), std::string::npos) << result.Output;
    // A refused source must leave no output. All cases share this path, so a stray result also
    // shows up in the cases after it.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
