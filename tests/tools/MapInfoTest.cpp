// tarnvale map info: what a map file holds and what a battle on it would meet at the start positions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <vector>
#include <string>

#include "ToolRun.h"

namespace fs = std::filesystem;

namespace {
// Writes a small map file, runs tarnvale map info on it with the shipped Tutorial project and
// checks exit code and text. Map builds the file and returns its path, and Info runs the tool with
// normal output and errors kept apart. A start position that a battle cannot use is only a warning
// in the output, with exit code 0. One that cannot be read as numbers is an error with exit code
// 1.
const std::string Tutorial = std::string(TARN_BIN_DIR) + "/Data/Tutorial.gameproj";

class MapInfo : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = FreshTestFolder("tarn-mapinfo");
  }
  void TearDown() override { fs::remove_all(Dir); }
  // A 10 x 10 map of grass but for the given tiles ("X_Y" -> name), with the start positions and objects.
  std::string Map(const std::vector<std::string>& starts, const std::map<std::string, std::string>& tiles = {},
                  const std::string& objects = "") const {
    std::string text = "<Config><Info><Name>Arena</Name><Width>10</Width><Height>10</Height>";
    // The keys count from 0 but the warnings count from 1, so StartPos0 in the file is "start
    // position 1" in the output.
    for (size_t i = 0; i < starts.size(); ++i)
      text += "<StartPos" + std::to_string(i) + ">" + starts[i] + "</StartPos" + std::to_string(i) + ">";
    text += "</Info><Tiles>";
    for (int x = 0; x < 10; ++x)
      for (int y = 0; y < 10; ++y) {
        const std::string cell = std::to_string(x) + "_" + std::to_string(y);
        const auto tile = tiles.find(cell);
        text += "<Loc_" + cell + ">" + (tile == tiles.end() ? "Grass" : tile->second) + "</Loc_" + cell + ">";
      }
    text += "</Tiles><Objects>" + objects + "</Objects></Config>";
    // Every call overwrites the same file, so a map has to be examined before the next one is
    // made.
    const std::string file = (Dir / "arena.gamemap").string();
    std::ofstream(file) << text;
    return file;
  }
  static TToolRunApart Info(const std::string& file) {
    return RunToolApart("tarnvale", {"map", "info", QString::fromStdString(file), "--project",
                                     QString::fromStdString(Tutorial)});
  }
  fs::path Dir;
};
}  // namespace

TEST_F(MapInfo, WarnsOfStartPositionsABattleCannotUse) {
  // An army reaches one cell around its start. On the 10 x 10 map 1;1 covers 0 to 2 and 8;8 covers
  // 7 to 9, which just fits, while 0;5 and 5;9 stick out. The armies at 3;3 and 4;4 both need cell
  // 4;3, so they overlap; the one at 8;8 stays clear of them.
  const struct {
    const char* Title;
    std::vector<std::string> Starts;
    std::map<std::string, std::string> Tiles;
    std::string Objects;
    std::vector<std::string> Warnings;  // each must be printed
    std::vector<std::string> Absent;    // none of these
  } cases[] = {
      {"good positions", {"2;2", "7;7", "2;7", "7;2"}, {}, "", {}, {"Warning"}},
      {"one cell from the edge is fine, on it is not", {"1;1", "8;8", "0;5", "5;9"}, {}, "",
       {"start position 3 (0;5) is closer than one cell to an edge", "start position 4 (5;9) is closer"},
       {"start position 1 (1;1) is closer", "start position 2 (8;8) is closer"}},
      {"outside", {"2;2", "7;7", "12;3", "-1;4"}, {}, "",
       {"start position 3 (12;3) is outside the map", "start position 4 (-1;4) is outside the map"}, {}},
      {"not walkable and objects", {"2;2", "7;7", "2;7", "7;2"},
       {{"2_2", "Lava"}}, "<Loc_7_7>Boulder</Loc_7_7>",
       {"start position 1 (2;2) is on the tile Lava, which is not walkable",
        "start position 2 (7;7) is on the object Boulder"},
       {}},
      {"same cell and overlapping armies", {"3;3", "3;3", "4;4", "8;8"}, {}, "",
       {"start position 1 (3;3) and start position 2 (3;3) are the same cell",
        "the armies of start position 1 (3;3) and start position 3 (4;4) overlap"},
       {"start position 4 (8;8) overlap"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    const TToolRunApart run = Info(Map(c.Starts, c.Tiles, c.Objects));
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    for (const std::string& w : c.Warnings) EXPECT_NE(run.Out.find("Warning: " + w), std::string::npos) << w << "\n" << run.Out;
    // Searched without the "Warning: " prefix, so the bare word "Warning" in the first case rules
    // out every warning.
    for (const std::string& a : c.Absent) EXPECT_EQ(run.Out.find(a), std::string::npos) << a << "\n" << run.Out;
  }
}

TEST_F(MapInfo, ABadStartPositionNamesItsKeyAndFile) {
  // The second position has one number and no semicolon. It is stored under StartPos1, the key the
  // error has to name along with the file and the offending text.
  const std::string file = Map({"2;2", "5"});
  const TToolRunApart run = Info(file);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("Info.StartPos1 in " + file + ": '5' is not a valid integer value"), std::string::npos)
      << run.Err;
}
