/*
 * Checks how a project loads, saves and looks up its four catalogs of heroes, minions, tiles and
 * objects, using real files in a temporary data folder. Each test works on the project held by the
 * host: it writes the project and catalog files, calls LoadFromFile, then reads the lists back, or
 * fills the lists and calls SaveToFile. The catalogs are handled in a fixed order, which decides
 * which ancestors can be found and what remains after a failure part way. Later tests cover file
 * lookup, categories, maps that refer to catalog pieces, and pictures shared through the image
 * manager.
 */
#include "GameHost.h"
#include "GameProjects.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Configs.h"
#include "GameBaseTestSupport.h"
#include "GameGraphics.h"
#include "GameMaps.h"
#include "GameScripts.h"
#include "GameUnits.h"
#include "KitRecording.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the line ends as they are on disk, so a comparison also covers them. A file
// that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> NamesOf(const TMapPieceList& AList) {
  std::vector<std::string> names;
  for (const TMapPiece* piece : AList) names.push_back(piece->Name());
  return names;
}

// A project "Tut" in the folder "Tut" of a fresh data folder.
class GameProjectTest : public ::testing::Test {
protected:
  void SetUp() override { Data.WriteProject("Tut", "Tut"); }

  // For "Tiles" this gives Tut/Tiles/Tiles.xml below the data folder.
  std::string Catalog(const char* AFolder) const { return Data / (std::string("Tut/") + AFolder + "/" + AFolder + ".xml"); }
  // In a record the third field names the ancestor, the fourth the picture and the fifth holds the
  // set-up script. With ACount left empty all the records load; a text given there is for counts
  // that disagree with the items.
  void WriteCatalog(const char* AFolder, const std::vector<TRecord>& ARecords, const std::string& ACount = "") const {
    Data.WriteCatalog(std::string("Tut/") + AFolder + "/" + AFolder + ".xml", ARecords, ACount);
  }

  TTempDataDir Data;
};

TEST_F(GameProjectTest, LoadsTheFourCatalogsInOrderSoEarlierPiecesServeAsAncestors) {
  // Each DigitScript adds its digit to the end of X, so X tells which scripts ran and in what
  // order. B runs A's script and then its own, which gives 12.
  WriteCatalog("Heroes", {{"A", "", "", "", DigitScript(1)}, {"B", "", "A", "", DigitScript(2)}});
  // The ancestor is a hero, found because heroes load before minions: 1, 2 and 3 give 123.
  WriteCatalog("Minions", {{"M", "", "B", "", DigitScript(3)}});
  WriteCatalog("Tiles", {{"T", "", "O", "", DigitScript(4)}});  // objects load after tiles
  WriteCatalog("Objects", {{"O", "", "", "", DigitScript(5)}});

  GameHost().Project->LoadFromFile("Tut");
  EXPECT_EQ(GameHost().Project->Name(), "Tut");
  EXPECT_EQ(GameHost().Project->Directory(), "Tut");
  ASSERT_EQ(NamesOf(GameHost().Project->Heroes()), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(GameHost().Project->Heroes().ObjectsByIndex(1)->X(), 12);
  EXPECT_EQ(GameHost().Project->Minions().Objects("M")->X(), 123);
  // The ancestor O is not loaded yet when T is set up, so T runs only its own script and X is 4,
  // not 54.
  EXPECT_EQ(GameHost().Project->Tiles().Objects("T")->X(), 4);
  EXPECT_EQ(GameHost().Project->Objects().Objects("O")->X(), 5);
  EXPECT_EQ(GameHost().Project->Minions().Objects("M")->ClassName(), "TMinion");
  EXPECT_EQ(GameHost().Project->Tiles().Objects("T")->ClassName(), "TMapTile");
  EXPECT_EQ(GameHost().Project->Objects().Objects("O")->ClassName(), "TMapObject");
}

// An item loads after its ancestor when both are in the catalog, whatever the file order (the
// editor saves in name order); otherwise the file order holds. The list is in name order.
TEST_F(GameProjectTest, ItemsLoadAfterTheirAncestorsAndListInNameOrder) {
  // X shows the chain that ran. In the cycle B loads first without A and gets 2, then A runs B's
  // script before its own and gets 21. With a Count of 1 only the first item, B, is read, so its
  // ancestor A is never there and X stays 2. A Count too large for 32 bits loads the items that
  // exist, and one that is not a number loads none.
  const struct {
    const char* Title;
    std::vector<TRecord> Items;
    std::string Count;
    std::vector<std::string> Names;
    std::vector<int> Xs;  // of the listed pieces, after their set-up chains
  } cases[] = {
      {"ancestor first", {{"A", "", "", "", DigitScript(1)}, {"B", "", "A", "", DigitScript(2)}}, "", {"A", "B"}, {1, 12}},
      {"ancestor later", {{"B", "", "A", "", DigitScript(2)}, {"A", "", "", "", DigitScript(1)}}, "", {"A", "B"}, {1, 12}},
      {"chain in reverse, ancestor named in another case",
       {{"C", "", "b", "", DigitScript(3)}, {"B", "", "A", "", DigitScript(2)}, {"A", "", "", "", DigitScript(1)}},
       "",
       {"A", "B", "C"},
       {1, 12, 123}},
      {"cycle keeps file order", {{"B", "", "A", "", DigitScript(2)}, {"A", "", "B", "", DigitScript(1)}}, "",
       {"A", "B"}, {21, 2}},
      {"missing ancestor", {{"B", "", "Z", "", DigitScript(2)}, {"A", "", "", "", DigitScript(1)}}, "", {"A", "B"}, {1, 2}},
      {"Count beyond the items", {{"B", "", "", "", DigitScript(2)}, {"A", "", "", "", ""}}, "1000000000000",
       {"A", "B"}, {0, 2}},
      {"Count below the items", {{"B", "", "A", "", DigitScript(2)}, {"A", "", "", "", DigitScript(1)}}, "1", {"B"}, {2}},
      {"Count not a number", {{"B", "", "", "", DigitScript(2)}}, "many", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    WriteCatalog("Heroes", c.Items, c.Count);
    // Each load replaces the pieces of the case before, so nothing carries over from one row to
    // the next.
    GameHost().Project->LoadFromFile("Tut");
    EXPECT_EQ(NamesOf(GameHost().Project->Heroes()), c.Names);
    std::vector<int> xs;
    for (const TMapPiece* piece : GameHost().Project->Heroes()) xs.push_back(piece->X());
    EXPECT_EQ(xs, c.Xs);
  }
}

TEST_F(GameProjectTest, SavesItemsInListOrderAndReadsThemBack) {
  for (const char* name : {"zeta", "Alpha", "beta"}) {
    auto* tile = new TMapTile(name);
    tile->SetCategory(std::string("Cat ") + name);
    // XML readers normally turn a plain CR LF into LF, so this source checks that the carriage
    // returns survive being saved and read back.
    tile->Script()->SetSource("{ a }\r\n{ b }\r\n");
    GameHost().Project->Tiles().AddObject(tile);
  }
  // The name decides the project file and the directory decides where the catalogs go, so both
  // must be set before saving.
  GameHost().Project->SetName("Tut");
  GameHost().Project->SetDirectory("Tut");
  GameHost().Project->SaveToFile();

  EXPECT_EQ(ReadFile(Data / "Tut.gameproj"),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config>\n  <name>Tut</name>\n"
            "  <directory>Tut</directory>\n</Config>\n");
  TXMLConfig tiles;
  tiles.LoadFromFile(Catalog("Tiles"));
  // The default of -1 keeps a missing Count apart from a saved 0, which is what the empty hero
  // catalog below must contain.
  EXPECT_EQ(tiles.ReadInteger("Count", -1), 3);
  // Items are numbered from 000 in the order of the sorted list, not in the order the tiles were
  // added.
  EXPECT_EQ(tiles.ReadString("Item000.Name"), "Alpha");
  EXPECT_EQ(tiles.ReadString("Item001.Name"), "beta");
  EXPECT_EQ(tiles.ReadString("Item002.Name"), "zeta");
  TXMLConfig heroes;
  heroes.LoadFromFile(Catalog("Heroes"));
  EXPECT_EQ(heroes.ReadInteger("Count", -1), 0);

  // Emptying the project first makes sure that the pieces checked below come from the files.
  GameHost().Project->Clear();
  GameHost().Project->LoadFromFile("Tut");
  ASSERT_EQ(NamesOf(GameHost().Project->Tiles()), (std::vector<std::string>{"Alpha", "beta", "zeta"}));
  EXPECT_EQ(GameHost().Project->Tiles().Objects("beta")->Category(), "Cat beta");
  EXPECT_EQ(GameHost().Project->Tiles().Objects("beta")->Script()->Source(), "{ a }\r\n{ b }\r\n");
}

TEST_F(GameProjectTest, SavingWritesTheProjectFileIntoTheDataFolderUnderItsName) {
  Data.WriteFile("elsewhere/Copy.gameproj",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config><name>Tut</name><directory>Tut</directory>"
                 "<editor>kept</editor></Config>\n");
  // The file is called Copy but names its project Tut, so saving goes to Tut.gameproj in the data
  // folder and not back to where it was opened.
  GameHost().Project->LoadFromFile(Data / "elsewhere/Copy.gameproj");
  GameHost().Project->SaveToFile();
  TXMLConfig written;
  written.LoadFromFile(Data / "Tut.gameproj");
  // An entry that the project itself does not use is carried over from the file that was opened.
  EXPECT_EQ(written.ReadString("editor"), "kept");
  EXPECT_TRUE(fs::exists(Catalog("Objects")));
}

TEST_F(GameProjectTest, ProjectFileFailuresKeepTheOpenProject) {
  WriteCatalog("Heroes", {{"Orc", "", "", "", ""}});
  GameHost().Project->LoadFromFile("Tut");
  Data.WriteFile("Broken.gameproj", "<Config><name>Broken</name>");
  Data.WriteFile("Empty.gameproj", "");

  // The three names stand for no file at all, a root element that is never closed and a file of
  // zero bytes.
  for (const std::string name : {"Missing", "Broken", "Empty"}) {
    SCOPED_TRACE(name);
    try {
      GameHost().Project->LoadFromFile(name);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      // The first line as always, the cause on the second.
      const std::string message = e.Message();
      const size_t lineEnd = message.find('\n');
      EXPECT_EQ(message.substr(0, lineEnd), "Error loading project file: " + Data / (name + ".gameproj"));
      EXPECT_NE(lineEnd, std::string::npos);
      // The search starts at the line end, because the first line contains the file name already
      // and would satisfy it.
      EXPECT_NE(message.find(name + ".gameproj", lineEnd), std::string::npos) << message;
    }
    // A load that emptied the project before it had read the new project file would fail here.
    EXPECT_EQ(GameHost().Project->Name(), "Tut");
    EXPECT_EQ(NamesOf(GameHost().Project->Heroes()), (std::vector<std::string>{"Orc"}));
  }
}

TEST_F(GameProjectTest, CatalogLoadsTellWhatEachFileHeld) {
  // Three items with a Count of 2: Item000 and Item001 load, and Item002 is reported as dropped.
  WriteCatalog("Heroes", {{"A", "", "", "", ""}, {"B", "", "", "", ""}, {"C", "", "", "", ""}}, "2");
  WriteCatalog("Minions", {{"M", "", "", "", ""}}, "5");
  // A negative Count loads nothing, so even the first item is listed as dropped.
  WriteCatalog("Tiles", {{"T", "", "", "", ""}}, "-1");
  // Item numbers have exactly three digits: "Item0001" is not item 1.
  Data.WriteFile("Tut/Objects/Objects.xml",
                 "<Config><Count>2</Count><Item000><Name>O</Name></Item000><Item0001><Name>P</Name></Item0001></Config>");
  GameHost().Project->LoadFromFile("Tut");
  EXPECT_EQ(NamesOf(GameHost().Project->Objects()), (std::vector<std::string>{"O"}));
  // Count is the number as written in the file and Items is how many pieces were loaded. A Count
  // that is too high, as for the minions with 5 against 1, is not a drop. The badly numbered
  // object is neither loaded nor reported. File names are relative to the project's folder and use
  // backslashes.
  const std::vector<TCatalogLoad>& loads = GameHost().Project->CatalogLoads();
  ASSERT_EQ(loads.size(), 4u);
  const struct {
    const char* File;
    bool Found;
    int64_t Count;
    int Items;
    std::vector<std::string> Dropped;
  } expected[] = {{"Heroes\\Heroes.xml", true, 2, 2, {"Item002"}},
                  {"Minions\\Minions.xml", true, 5, 1, {}},
                  {"Tiles\\Tiles.xml", true, -1, 0, {"Item000"}},
                  {"Objects\\Objects.xml", true, 2, 1, {}}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(loads[i].FileName, expected[i].File);
    EXPECT_EQ(loads[i].Found, expected[i].Found) << expected[i].File;
    EXPECT_EQ(loads[i].Count, expected[i].Count) << expected[i].File;
    EXPECT_EQ(loads[i].Items, expected[i].Items) << expected[i].File;
    EXPECT_EQ(loads[i].Dropped, expected[i].Dropped) << expected[i].File;
  }

  // Something that is not a file where a catalog belongs is an error naming it, not an empty class.
  fs::remove(Data / "Tut/Objects/Objects.xml");
  // The file has to be removed first, since a folder cannot be created where a file of that name
  // exists.
  fs::create_directories(Data / "Tut/Objects/Objects.xml");
  try {
    GameHost().Project->LoadFromFile("Tut");
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("Objects.xml"), std::string::npos) << e.what();
  }
}

TEST_F(GameProjectTest, DuplicateNamesStopTheLoadAtTheSecond) {
  // Names are compared without regard to case, so the third item clashes with the first.
  WriteCatalog("Heroes", {{"Orc", "", "", "", ""}, {"Elf", "", "", "", ""}, {"orc", "", "", "", ""}});
  WriteCatalog("Tiles", {{"Grass", "", "", "", ""}});
  try {
    GameHost().Project->LoadFromFile("Tut");
    FAIL() << "no error";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "String list does not allow duplicates\nThe piece name \"orc\" is used twice in "
                           "Heroes\\Heroes.xml");
  }
  // The load is not undone: the heroes read before the clash stay in the list, while the tiles,
  // which come later, are never reached.
  EXPECT_EQ(NamesOf(GameHost().Project->Heroes()), (std::vector<std::string>{"Elf", "Orc"}));
  EXPECT_EQ(GameHost().Project->Tiles().Count(), 0);
}

TEST_F(GameProjectTest, SavingRefusesToWriteOutsideTheDataFolder) {
  // Both kinds of slash count as separators, on any platform. "a\..\..\b" goes down one folder and
  // up two, so it ends outside. "Tut\.." ends at the data folder itself, which is refused too, as
  // are an empty name and an absolute directory.
  const struct {
    const char* Name;
    const char* Directory;
  } cases[] = {
      {"..\\Evil", "Tut"}, {"../Evil", "Tut"}, {"", "Tut"}, {"Tut", "..\\Evil"}, {"Tut", "/tmp"}, {"Tut", "a\\..\\..\\b"},
      {"Tut", ".."}, {"Tut", "Tut\\.."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " in " + c.Directory);
    GameHost().Project->SetName(c.Name);
    GameHost().Project->SetDirectory(c.Directory);
    EXPECT_THROW(GameHost().Project->SaveToFile(), EFCreateError);
  }
  EXPECT_FALSE(fs::exists(Data.Path().parent_path() / "Evil.gameproj"));

  // A missing catalog folder is the file system's error; the files before it stay written.
  fs::remove_all(Data / "Tut/Tiles");
  GameHost().Project->SetName("Tut");
  GameHost().Project->SetDirectory("Tut");
  // The catalogs are written as heroes, minions, tiles and objects, so the failure at the tiles
  // leaves the minions on disk and the objects unwritten.
  EXPECT_THROW(GameHost().Project->SaveToFile(), EStreamError);
  EXPECT_TRUE(fs::exists(Catalog("Minions")));
  // This also shows that none of the refused saves above got as far as the last catalog.
  EXPECT_FALSE(fs::exists(Catalog("Objects")));
}

TEST_F(GameProjectTest, FindFileLooksInTheProjectThenInCommon) {
  Data.WriteFile("Tut/Graphics/X.png", "x");
  Data.WriteFile("Common/Graphics/Y.png", "y");
  GameHost().Project->SetDirectory("Tut");
  // Either slash and any case will do, and a file that is found comes back with the spelling it
  // has on disk. A name found in neither place gives the path it would have in Common, so a result
  // does not prove that the file exists. A full path is returned as it is.
  const struct {
    std::string Name;
    std::string Found;
  } cases[] = {
      {"Graphics\\X.png", Data / "Tut/Graphics/X.png"},
      {"graphics\\x.PNG", Data / "Tut/Graphics/X.png"},
      {"Graphics/X.png", Data / "Tut/Graphics/X.png"},
      {"Graphics\\Y.png", Data / "Common/Graphics/Y.png"},
      {"GRAPHICS\\y.png", Data / "Common/Graphics/Y.png"},
      {"Graphics\\Z.png", Data / "Common/Graphics/Z.png"},
      {Data / "Common/Graphics/Y.png", Data / "Common/Graphics/Y.png"},
      {"Graphics", Data / "Common/Graphics"},  // a folder is not a file
  };
  for (const auto& c : cases) EXPECT_EQ(GameHost().Project->FindFile(c.Name), c.Found) << c.Name;

  // Paths are made relative to the project's folder, with backslashes; a file outside it is
  // reached through "..".
  EXPECT_EQ(GameHost().Project->MakeRelativePath(Data / "Tut/Tiles/Grass.png"), "Tiles\\Grass.png");
  EXPECT_EQ(GameHost().Project->MakeRelativePath(Data / "Common/Graphics/Y.png"), "..\\Common\\Graphics\\Y.png");
}

TEST_F(GameProjectTest, ClassesMapToTheirCatalogs) {
  const struct {
    TMapPieceClass Class;
    TMapPieceList* List;
  } cases[] = {
      {THero::ClassInfo(), &GameHost().Project->Heroes()},
      {TMinion::ClassInfo(), &GameHost().Project->Minions()},
      {TMapTile::ClassInfo(), &GameHost().Project->Tiles()},
      {TMapObject::ClassInfo(), &GameHost().Project->Objects()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GameHost().Project->GetPieceList(c.Class), c.List) << c.Class->ClassName;
    EXPECT_EQ(GameHost().Project->GetPieceClass(c.List), c.Class) << c.Class->ClassName;
  }
  // These classes have no catalog of their own, and the lookup does not fall back to a related
  // class.
  for (TMapPieceClass unknown : {TUnit::ClassInfo(), TMapPiece::ClassInfo()}) {
    try {
      GameHost().Project->GetPieceList(unknown);
      ADD_FAILURE() << unknown->ClassName;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), std::string("Unknown map piece class: ") + unknown->ClassName);
    }
  }
  // It has the same type as the project's hero list but is another object, so the lookup must
  // compare the list itself and not its class.
  THeroList otherHeroes(true, false, true);
  try {
    GameHost().Project->GetPieceClass(&otherHeroes);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unknown map piece list class: THeroList");
  }
}

TEST_F(GameProjectTest, FindPieceAndCategories) {
  // "Orcs" and "orcs" differ only in case and must count as one category, while "Thing" has the
  // wildcard itself as its category.
  for (const auto& [name, category] : std::vector<std::pair<const char*, const char*>>{
           {"Brute", "Orcs"}, {"Ghoul", "Undead"}, {"Grunt", "orcs"}, {"Thing", "*"}}) {
    auto* tile = new TMapTile(name);
    tile->SetCategory(category);
    GameHost().Project->Tiles().AddObject(tile);
  }
  auto* hero = new THero("brute");
  GameHost().Project->Heroes().AddObject(hero);
  auto* rock = new TMapObject("Ghoul");
  GameHost().Project->Objects().AddObject(rock);

  // There is a hero and a tile of this name; the heroes are searched before the tiles.
  EXPECT_EQ(GameHost().Project->FindPiece("BRUTE"), hero);
  EXPECT_EQ(GameHost().Project->FindPiece("ghoul"), rock);  // objects before tiles
  EXPECT_EQ(GameHost().Project->FindPiece("Grunt"), GameHost().Project->Tiles().Objects("Grunt"));
  EXPECT_EQ(GameHost().Project->FindPiece("Nobody"), nullptr);

  // Catalog order meets Orcs, Undead, orcs, "*": the later spelling orcs is dropped.
  EXPECT_EQ(GameHost().Project->GetCategories(TMapTile::ClassInfo()),
            (std::vector<std::string>{"*", "Orcs", "Undead"}));

  // "*" selects all the tiles, not just the one whose category is "*". An unknown category gives
  // an empty list, not an error.
  const struct {
    const char* Category;
    std::vector<std::string> Names;
  } cases[] = {
      {"*", {"Brute", "Ghoul", "Grunt", "Thing"}},
      {"undead", {"Ghoul"}},
      {"ORCS", {"Brute", "Grunt"}},
      {"Elves", {}},
  };
  // The second flag is ownership, which is off here because the pieces belong to the project. The
  // list is reused, so each call must replace what the last one put in: four names, then one, then
  // two, then none.
  TMapPieceList shown(true, false, true);
  for (const auto& c : cases) {
    GameHost().Project->GetPiecesByCategory(TMapTile::ClassInfo(), c.Category, shown);
    EXPECT_EQ(NamesOf(shown), c.Names) << c.Category;
  }
  TMapPieceList owning(true, true, true);
  // An owning list is refused, since it and the catalog would both free the same pieces.
  EXPECT_THROW(GameHost().Project->GetPiecesByCategory(TMapTile::ClassInfo(), "*", owning), EListError);
}

// Maps only reference catalog pieces: whatever frees a piece empties the cells of every live map
// holding it, and leaves pieces owned elsewhere in place.
TEST_F(GameProjectTest, FreedCatalogPiecesLeaveEveryMap) {
  WriteCatalog("Heroes", {{"Knight", "", "", "", ""}});
  WriteCatalog("Tiles", {{"Grass", "", "", "", ""}, {"Rock", "", "", "", ""}});
  WriteCatalog("Objects", {{"Tree", "", "", "", ""}});
  ASSERT_NE(GameHost().Map, nullptr);
  // A second map beside the host's, to show that freed pieces leave every live map and not only
  // the one the host knows.
  TGameMap editorMap;
  std::unique_ptr<TMapPiece> clone;
  // Reloads the project and sets up both maps again, so each case starts from the same state:
  // Grass, Rock and Grass in the top row and a Tree at (2, 1), which makes four held pieces. The
  // clone belongs to the test and stands only on the second map.
  const auto placeAll = [&] {
    GameHost().Project->LoadFromFile("Tut");
    clone = Clone(*GameHost().Project->Heroes().Objects("Knight"));
    for (TGameMap* map : {GameHost().Map, &editorMap}) {
      map->SetSize(3, 2);
      for (int x = 0; x < 3; ++x) map->PlacePiece(x, 0, GameHost().Project->Tiles().Objects(x == 1 ? "Rock" : "Grass"));
      map->PlacePiece(2, 1, GameHost().Project->Objects().Objects("Tree"));
    }
    editorMap.PlacePiece(1, 1, clone.get());
  };
  // Counts tiles and objects but not units, so the clone does not show up in the numbers.
  const auto cellsHeld = [](const TGameMap& AMap) {
    int count = 0;
    for (int x = 0; x < AMap.Width(); ++x)
      for (int y = 0; y < AMap.Height(); ++y) count += (AMap.TileAt(x, y) != nullptr) + (AMap.ObjectAt(x, y) != nullptr);
    return count;
  };

  // Deleting Grass takes two of the four pieces off each map and leaves Rock and Tree, hence 2.
  // Reloading frees the old pieces even though the same names are loaded again, hence 0.
  const struct {
    const char* Title;
    std::function<void()> Free;
    int CellsLeft;  // on each map
  } cases[] = {
      {"reload", [] { GameHost().Project->LoadFromFile("Tut"); }, 0},
      {"clear", [] { GameHost().Project->Clear(); }, 0},
      {"one tile deleted", [] { GameHost().Project->Tiles().Remove(GameHost().Project->Tiles().Objects("Grass")); }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    placeAll();
    // Taken before the pieces are freed. After a reload or a clear it no longer points to a live
    // piece, so it is compared only where cells remain.
    const TMapPiece* rock = GameHost().Project->Tiles().Objects("Rock");
    c.Free();
    for (const TGameMap* map : {GameHost().Map, &editorMap}) {
      EXPECT_EQ(cellsHeld(*map), c.CellsLeft);
      if (c.CellsLeft > 0) {
        EXPECT_EQ(map->TileAt(1, 0), rock);
      }
    }
    // The clone stays in its cell even after the catalog hero it was copied from has been freed.
    EXPECT_EQ(editorMap.UnitAt(1, 1), clone.get());
  }
  // Freeing a piece that no catalog owns empties its cell in the same way.
  clone.reset();
  EXPECT_EQ(editorMap.UnitAt(1, 1), nullptr);
  GameHost().Map->Clear();
}

TEST_F(GameProjectTest, PiecePicturesLoadThroughTheProjectAndShareOneDrawableImage) {
  TKitRecordingContext context;
  TKitContextScope scope(&context);
  QImage strip(224, 128, QImage::Format_ARGB32);
  strip.fill(0xff336699);
  fs::create_directories(Data / "Tut/Tiles/Art");
  ASSERT_TRUE(strip.save(QString::fromStdString(Data / "Tut/Tiles/Art/Grass.png")));
  WriteCatalog("Tiles", {{"Grass", "", "", "Tiles\\art\\grass.png", ""},
                         {"Moss", "", "", "Tiles\\Art\\Grass.png", ""},
                         {"Void", "", "", "Tiles\\Missing.png", ""},
                         {"Bare", "", "", "", ""}});
  GameHost().Project->LoadFromFile("Tut");
  const TMapPieceList& tiles = GameHost().Project->Tiles();

  const TPieceImage* grass = tiles.Objects("Grass")->Image();
  // The picture keeps the name as the catalog spells it, although the file on disk is
  // Art/Grass.png.
  EXPECT_EQ(grass->Name(), "Tiles\\art\\grass.png");
  ASSERT_FALSE(grass->Image().Empty());
  EXPECT_EQ(grass->Image()[0].Width(), 224);
  EXPECT_NE(grass->KitImage(), nullptr);
  // Grass and Moss spell the path differently, yet both lead to the same file and so to one
  // drawable image.
  EXPECT_EQ(tiles.Objects("Moss")->Image()->KitImage(), grass->KitImage());
  EXPECT_EQ(tiles.Objects("Moss")->Image()->KitImage(),
            GameHost().ImageManager->GetImage("Tiles\\Art\\Grass.png")->KitImage());
  EXPECT_NE(&tiles.Objects("Moss")->Image()->Image(), &grass->Image());  // each piece its own pixels
  // A picture file that does not exist and a piece without a picture name both end in an empty
  // image, and the load goes on.
  EXPECT_TRUE(tiles.Objects("Void")->Image()->Image().Empty());
  EXPECT_TRUE(tiles.Objects("Bare")->Image()->Image().Empty());

  EXPECT_EQ(tiles.Objects("Grass")->ImageError(), "");

  // A picture that a format recognises but cannot decode costs that piece its picture, not the load.
  Data.WriteFile("Tut/Tiles/Bad.png", std::string("\x89PNG\r\n\x1a\n", 8) + "not really a picture");
  WriteCatalog("Tiles", {{"Bad", "", "", "Tiles\\Bad.png", ""}, {"Good", "", "", "Tiles\\Art\\Grass.png", ""}});
  GameHost().Project->LoadFromFile("Tut");
  ASSERT_EQ(GameHost().Project->Tiles().Count(), 2);
  const TMapPiece* bad = GameHost().Project->Tiles().Objects("Bad");
  EXPECT_TRUE(bad->Image()->Image().Empty());
  EXPECT_EQ(bad->Image()->KitImage(), nullptr);
  // Only the beginning is compared, because the text after the colon is the reason for the failure
  // and may vary.
  EXPECT_EQ(bad->ImageError().rfind("cannot read Tiles\\Bad.png: ", 0), 0u) << bad->ImageError();
  // This item comes after the bad one, so it shows that the load carried on.
  EXPECT_FALSE(GameHost().Project->Tiles().Objects("Good")->Image()->Image().Empty());
  // The drawable images were made under the local recording context, so the manager lets go of
  // them while that context still exists.
  GameHost().ImageManager->Clear();
}

}  // namespace
