// Runs the built tarnvale program's project check on small projects in a scratch data folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ToolRun.h"

namespace fs = std::filesystem;

namespace {

// Builds small projects on disk, runs tarnvale project check on them and reads the answer as JSON
// or plain text. The fixture's SetUp lays down the project file and its empty folders, which has
// to happen before Put or PutCatalog can add to them; Run then starts the check. PutCatalog writes
// well-formed catalogs and passes scripts through XmlEscape, while tests that need a broken
// catalog write its text with Put. XmlEscape covers text between tags and leaves quotes alone, so
// it does not suit attribute values.
std::string XmlEscape(const std::string& Text) {
  std::string out;
  // Reads from Text and appends to out, so an ampersand written as part of an entity is not
  // escaped a second time.
  for (char c : Text) out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
  return out;
}

// The values set here, Strength 14, Hitpoints.Max 20 and Flying, are the ones the JSON test looks
// for in the knight's statistics.
const char SKnightScript[] =
    "procedure OnSetUp(Hero: THero);\r\nbegin\r\n  Hero.Strength.Reset(14);\r\n  Hero.Hitpoints.Max := 20;\r\n"
    "  Hero.Flying.Reset(True);\r\nend;\r\n";
const char SGrassScript[] = "procedure OnSetUp(Tile: TMapTile);\r\nbegin\r\n  Tile.Walkable := False;\r\nend;\r\n";

class ProjectCheck : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = FreshTestFolder("tarn-projectcheck");
    // The folders start without catalog files, which the check accepts as a new project, so a test
    // need fill in just the catalogs it is about.
    for (const char* folder : {"Heroes", "Minions", "Tiles", "Objects"}) fs::create_directories(Dir / "Tut" / folder);
    Put("Tut.gameproj", "<Config><name>Tut</name><directory>Tut</directory></Config>");
  }
  void TearDown() override { fs::remove_all(Dir); }

  // Name is relative to the scratch folder and its parent folder must exist, since ofstream
  // creates none. Binary mode keeps CR LF pairs and bytes that are not UTF-8 as they were given.
  void Put(const std::string& Name, const std::string& Text) const {
    std::ofstream(Dir / Name, std::ios::binary) << Text;
  }
  // One catalog item per (name, image, script[, ancestor]).
  void PutCatalog(const std::string& Folder, const std::vector<std::vector<std::string>>& Items) const {
    // Count is taken from Items and so agrees with the nodes below it; the cases with a wrong
    // count write their XML by hand.
    std::string text = "<Config><Count>" + std::to_string(Items.size()) + "</Count>";
    for (size_t i = 0; i < Items.size(); ++i) {
      char node[32];
      // Nodes are numbered from zero with three digits: the first is Item000, the twelfth Item011.
      std::snprintf(node, sizeof node, "Item%03zu", i);
      text += std::string("<") + node + "><Name>" + Items[i][0] + "</Name>";
      // An empty image leaves the node out, which means a piece without a picture and not a
      // picture that is missing: the knight is reported with imageFound false and still ok.
      if (!Items[i][1].empty()) text += "<Image>" + Items[i][1] + "</Image>";
      if (Items[i].size() > 3) text += "<Ancestor>" + Items[i][3] + "</Ancestor>";
      // The script alone is escaped. Name, image and ancestor go in as they are and must hold no
      // markup characters.
      text += "<Script>" + XmlEscape(Items[i][2]) + "</Script></" + node + ">";
    }
    Put("Tut/" + Folder + "/" + Folder + ".xml", text + "</Config>");
  }
  // The scratch folder holds no blanks or quotes, so the arguments split at blanks.
  TToolRunApart Run(const std::string& Args) const {
    // Skipping empty parts matters when a case names no project: the two blanks left in a row
    // would otherwise pass an empty argument in its place.
    return RunToolApart("tarnvale", QString::fromStdString(Args).split(' ', Qt::SkipEmptyParts));
  }

  fs::path Dir;
};

TEST_F(ProjectCheck, ReportsEveryPieceWithItsStatisticsAsJson) {
  PutCatalog("Heroes", {{"Knight", "", SKnightScript}});
  PutCatalog("Tiles", {{"Grass", "", SGrassScript}});
  const TToolRunApart run = Run("project check Tut --json --data " + Dir.string());
  EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
  // Named by its path, the project file's folder is the data folder.
  EXPECT_EQ(Run("project check " + (Dir / "Tut.gameproj").string() + " --json").Out, run.Out);
  const nlohmann::json report = nlohmann::json::parse(run.Out);
  EXPECT_EQ(report["name"], "Tut");
  EXPECT_EQ(report["directory"], "Tut");
  ASSERT_EQ(report["pieces"].size(), 2u);
  // Pieces come in catalog order, heroes before tiles, so the knight is piece 0 and the grass
  // piece 1.
  const nlohmann::json& knight = report["pieces"][0];
  EXPECT_EQ(knight["class"], "THero");
  EXPECT_EQ(knight["name"], "Knight");
  EXPECT_EQ(knight["category"], "*");
  EXPECT_EQ(knight["ancestor"], "");
  EXPECT_EQ(knight["imageFound"], false);
  EXPECT_EQ(knight["messages"], nlohmann::json::array({"Execution successful "}));
  EXPECT_EQ(knight["ok"], true);
  EXPECT_EQ(knight["problems"], nlohmann::json::array());
  const nlohmann::json& stats = knight["stats"];
  EXPECT_EQ(stats["Level"], 1);
  EXPECT_EQ(stats["Experience"], 0);
  EXPECT_EQ(stats["Strength"]["Current"], 14);
  EXPECT_EQ(stats["Strength"]["Total"], 14);
  EXPECT_TRUE(stats["Strength"].contains("Bonus"));
  EXPECT_EQ(stats["Hitpoints"]["Max"], 20);
  // The whole object is compared, so a key added, dropped or renamed in the report fails here as
  // well as a changed value.
  EXPECT_EQ(stats["Flying"], nlohmann::json({{"Natural", true}, {"Given", false}, {"Taken", false}, {"HasAbility", true}}));
  const nlohmann::json& grass = report["pieces"][1];
  EXPECT_EQ(grass["class"], "TMapTile");
  EXPECT_EQ(grass["stats"], nlohmann::json({{"Walkable", false}}));
  // Four catalogs are listed although two were written; the last one is reported with found false.
  ASSERT_EQ(report["catalogs"].size(), 4u);
  EXPECT_EQ(report["catalogs"][0]["file"], "Heroes\\Heroes.xml");
  EXPECT_EQ(report["catalogs"][0]["items"], 1);
  EXPECT_EQ(report["catalogs"][3]["found"], false);
}

// Names and scripts that are not UTF-8 still give valid JSON.
TEST_F(ProjectCheck, JsonStaysValidWhateverTheBytes) {
  // E4 is a Latin-1 letter and, followed by a plain s, no valid UTF-8 sequence.
  PutCatalog("Tiles", {{"Gr\xE4s", "", SGrassScript}});
  const TToolRunApart run = Run("project check Tut --json --data " + Dir.string());
  // The parser throws on invalid UTF-8, so getting past this line is already half of the test.
  const nlohmann::json report = nlohmann::json::parse(run.Out);
  // The stray byte comes back as U+FFFD, the replacement character, whose UTF-8 form is EF BF BD.
  EXPECT_EQ(report["pieces"][0]["name"], "Gr\xEF\xBF\xBDs");
}

// The report is the load's own result: an ancestor in a later catalog is not there yet when the
// piece is set up, so the piece does not get what the ancestor's script gives.
TEST_F(ProjectCheck, ReportsThePiecesAsTheLoadLeftThem) {
  PutCatalog("Heroes", {{"Knight", "", "procedure OnSetUp(H: THero);\r\nbegin\r\nend;\r\n", "Imp"}});
  PutCatalog("Minions", {{"Imp", "", "procedure OnSetUp(U: TUnit);\r\nbegin\r\n  U.Strength.Reset(14);\r\nend;\r\n"}});
  const TToolRunApart run = Run("project check Tut --json --data " + Dir.string());
  EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
  const nlohmann::json report = nlohmann::json::parse(run.Out);
  ASSERT_EQ(report["pieces"].size(), 2u);
  EXPECT_EQ(report["pieces"][0]["name"], "Knight");
  // A Strength of 14 here would mean the Imp's script had been run for the Knight after all, for
  // instance by a check that set the pieces up again once all catalogs were loaded.
  EXPECT_NE(report["pieces"][0]["stats"]["Strength"]["Current"], 14);
  EXPECT_EQ(report["pieces"][1]["name"], "Imp");
  EXPECT_EQ(report["pieces"][1]["stats"]["Strength"]["Current"], 14);  // the minion's own set-up only
}

TEST_F(ProjectCheck, FailsOnScriptProblemsMissingPicturesAndUnreadableProjects) {
  // Exit code 1 is a check that failed, 2 a command line that names no project. In the ancestor
  // case Grass divides by Tile.Y only when the tile's name is Moss, so its script succeeds for
  // Grass itself and fails when run for its descendant; the message must then name the ancestor.
  const struct {
    const char* Title;
    std::vector<std::vector<std::string>> Tiles;
    std::string Args;
    int ExitCode;
    const char* Shown;
  } cases[] = {
      {"script error", {{"Grass", "", "procedure OnSetUp(Tile: TMapTile);\r\nbegin\r\n  Tile.Nope := 1;\r\nend;\r\n"}},
       "Tut", 1, "Compiler errors:"},
      {"no OnSetUp", {{"Grass", "", "procedure Other;\r\nbegin\r\nend;\r\n"}}, "Tut", 1, "not found in script"},
      {"missing picture", {{"Grass", "Tiles\\Grass.png", SGrassScript}}, "Tut", 1, "NOT FOUND"},
      {"ancestor failing on its descendant",
       {{"Grass", "", "procedure OnSetUp(Tile: TMapTile);\r\nbegin\r\n  if Tile.Name = 'Moss' then Tile.X := 10 div Tile.Y;\r\nend;\r\n"},
        {"Moss", "", SGrassScript, "Grass"}},
       "Tut", 1, "Ancestor Grass: Runtime error:"},
      {"missing project", {}, "Nope", 1, "Error loading project file: "},
      {"no project named", {}, "", 2, "Usage: tarnvale project check"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    // Replaces the catalog of the case before. The cases without tiles write an empty one with
    // Count 0, so no earlier script error can decide their result.
    PutCatalog("Tiles", c.Tiles);
    const TToolRunApart run = Run("project check " + c.Args + " --data " + Dir.string());
    EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Out << run.Err;
    EXPECT_NE((run.Out + run.Err).find(c.Shown), std::string::npos) << run.Out << run.Err;
  }
}

TEST_F(ProjectCheck, TellsTheTruthAboutDamagedProjects) {
  const std::string ok = SGrassScript;
  const struct {
    const char* Title;
    // A function and not ready-made text, because the damage has to be done after SetUp has laid
    // out the project for its own case.
    std::function<void()> Damage;
    const char* Shown;
  } cases[] = {
      {"unreadable picture",
       [&] {
         // The eight bytes are the PNG signature, so the file passes for a PNG at first sight and
         // fails when it is decoded.
         Put("Tut/Tiles/Grass.png", std::string("\x89PNG\r\n\x1a\n", 8) + "not really a picture");
         PutCatalog("Tiles", {{"Grass", "Tiles\\Grass.png", ok}, {"Moss", "", ok}});
       },
       "problem: cannot read Tiles\\Grass.png: "},
      {"ancestor that names no piece", [&] { PutCatalog("Tiles", {{"Moss", "", ok, "Nobody"}}); },
       "problem: ancestor \"Nobody\" names no piece"},
      {"cycle, reported on the piece loaded first",
       [&] { PutCatalog("Tiles", {{"A", "", ok, "B"}, {"B", "", ok, "A"}}); },
       "ok   TMapTile A"},
      {"count beyond the items",
       [&] { Put("Tut/Tiles/Tiles.xml", "<Config><Count>3</Count><Item000><Name>A</Name></Item000></Config>"); },
       "error: Count 3 but only 1 items below it"},
      {"negative count",
       [&] { Put("Tut/Tiles/Tiles.xml", "<Config><Count>-1</Count><Item000><Name>A</Name></Item000></Config>"); },
       "error: Count -1 is negative"},
      {"a folder where the catalog belongs",
       [&] {
         // Removing a file that is not there is no error, so this works whether or not a catalog
         // was written before. The folder made next then takes the catalog's own path.
         fs::remove(Dir / "Tut/Tiles/Tiles.xml");
         fs::create_directories(Dir / "Tut/Tiles/Tiles.xml");
       },
       "Tiles.xml"},
      {"missing project folder", [&] { fs::remove_all(Dir / "Tut"); }, "is missing or cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    // GoogleTest has called this once already; it is called again because each Damage expects the
    // project file and folders in place.
    SetUp();
    c.Damage();
    const TToolRunApart run = Run("project check Tut --data " + Dir.string());
    EXPECT_EQ(run.ExitCode, 1) << run.Out << run.Err;
    // For the cycle, Shown is the line that must not appear. The case is recognised by the first
    // word of its title, so a title that no longer begins with cycle would go to the other branch
    // and demand the opposite.
    if (std::string(c.Title).rfind("cycle", 0) == 0) {
      // Both pieces of the cycle fail, each with the cycle named.
      EXPECT_EQ(run.Out.find("ok   TMapTile"), std::string::npos) << run.Out;
      EXPECT_NE(run.Out.find("problem: Ancestor cycle: A -> B -> A"), std::string::npos) << run.Out;
      EXPECT_NE(run.Out.find("Ancestor cycle: B -> A -> B"), std::string::npos) << run.Out;
    } else {
      EXPECT_NE((run.Out + run.Err).find(c.Shown), std::string::npos) << run.Out << run.Err;
    }
  }
  // Missing catalogs are a new project's: listed, not failed.
  SetUp();
  PutCatalog("Tiles", {{"Grass", "", ok}});
  // Goes one step beyond a missing catalog file: the folder that would hold it is gone too, and
  // the check still passes.
  fs::remove_all(Dir / "Tut/Heroes");
  const TToolRunApart fresh = Run("project check Tut --data " + Dir.string());
  EXPECT_EQ(fresh.ExitCode, 0) << fresh.Out << fresh.Err;
  EXPECT_NE(fresh.Out.find("catalog Heroes\\Heroes.xml: no catalog"), std::string::npos) << fresh.Out;
}

}  // namespace
