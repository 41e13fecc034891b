// Runs the built tarnvale program's battle simulator on the bundled Tutorial project and "Old Ruins".
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "ToolRun.h"

namespace {

const std::string kMap = std::string(TARN_BIN_DIR) + "/Data/Tutorial/Scenarios/Old Ruins.gamemap";

// Prepending builds the command back to front: "--runs 1" becomes "battle simulate --project
// Tutorial --runs 1", with the caller's arguments last.
TToolRunApart Simulate(QStringList AArgs) {
  AArgs.prepend("Tutorial");
  AArgs.prepend("--project");
  AArgs.prepend("simulate");
  AArgs.prepend("battle");
  return RunToolApart("tarnvale", AArgs);
}

TEST(BattleSimulate, PlaysAFullBattleOnTheTutorial) {
  // No seed, map or slots are given, so the values checked below are also the tool's defaults:
  // seed 0, Old Ruins, Order against Chaos.
  const TToolRunApart run = Simulate({"--runs", "1", "--json"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const nlohmann::json report = nlohmann::json::parse(run.Out);
  EXPECT_EQ(report["runs"], 1);
  EXPECT_EQ(report["seed"], 0);
  EXPECT_EQ(report["map"], "Scenarios\\Old Ruins.gamemap");
  ASSERT_EQ(report["teams"].size(), 2u);
  EXPECT_EQ(report["teams"][0]["name"], "Team 1");
  EXPECT_EQ(report["teams"][0]["factions"], nlohmann::json::array({"Order"}));
  EXPECT_EQ(report["teams"][1]["factions"], nlohmann::json::array({"Chaos"}));
  int wins = 0;
  for (const nlohmann::json& team : report["teams"]) {
    EXPECT_EQ(team["wins"].get<int>() + team["losses"].get<int>() + team["draws"].get<int>(), 1);
    wins += team["wins"].get<int>();
    ASSERT_EQ(team["win_rate"].size(), 2u);
    EXPECT_LE(team["win_rate"][0].get<double>(), team["win_rate"][1].get<double>());
  }
  // A draw would satisfy the sums above with 0 wins on both sides; this demands one winner.
  EXPECT_EQ(wins, 1) << "the Tutorial armies fight to the end well within 200 turns";
  // Eight unit kinds, sorted by name; what one side deals the other takes.
  ASSERT_EQ(report["units"].size(), 8u);
  EXPECT_EQ(report["units"][0]["name"], "Angel");
  int64_t dealt = 0, taken = 0, kills = 0;
  for (const nlohmann::json& unit : report["units"]) {
    dealt += unit["damage_dealt"].get<int64_t>();
    taken += unit["damage_taken"].get<int64_t>();
    kills += unit["kills"].get<int64_t>();
  }
  EXPECT_EQ(dealt, taken);
  EXPECT_GT(kills, 0);
}

TEST(BattleSimulate, TheSameSeedGivesTheSameReportWithAnyNumberOfJobs) {
  // The whole text is compared, so the report must not hold anything that varies, such as timings
  // or the number of jobs. The repeat with one job tells an unrepeatable simulation from a result
  // that depends on how jobs share the runs.
  const TToolRunApart one = Simulate({"--runs", "6", "--seed", "7", "--jobs", "1"});
  const TToolRunApart three = Simulate({"--runs", "6", "--seed", "7", "--jobs", "3"});
  const TToolRunApart again = Simulate({"--runs", "6", "--seed", "7", "--jobs", "1"});
  ASSERT_EQ(one.ExitCode, 0) << one.Err;
  EXPECT_EQ(three.Out, one.Out);
  EXPECT_EQ(again.Out, one.Out);
  EXPECT_NE(one.Out.find("6 runs, seed 7"), std::string::npos) << one.Out;
  EXPECT_NE(one.Out.find("Naga Warrior"), std::string::npos) << one.Out;
}

TEST(BattleSimulate, SlotsChooseFactionsAndTeams) {
  // Slots 1 and 3 share team 1, so three slots give two teams. The lower-case "nature" is accepted
  // and reported as "Nature".
  const TToolRunApart run = Simulate({"--slots", "nature:1,Death:2,Order:1", "--runs", "1", "--json"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const nlohmann::json report = nlohmann::json::parse(run.Out);
  ASSERT_EQ(report["teams"].size(), 2u);
  EXPECT_EQ(report["teams"][0]["factions"], nlohmann::json::array({"Nature", "Order"}));
  EXPECT_EQ(report["teams"][1]["name"], "Team 2");
  EXPECT_EQ(report["teams"][1]["factions"], nlohmann::json::array({"Death"}));
  EXPECT_EQ(report["units"].size(), 12u);
}

TEST(BattleSimulate, RefusalsAreClearAndExitNonZero) {
  // "Old Ruins" with the first start position on the left edge.
  std::ifstream in(kMap, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string map = text.str();
  const std::string start = "<StartPos0>4;4</StartPos0>";
  // A missing or changed map must stop the test here: replace() throws when its position is npos.
  ASSERT_NE(map.find(start), std::string::npos);
  map.replace(map.find(start), start.size(), "<StartPos0>0;4</StartPos0>");
  // The process id keeps test processes running at the same time off each other's file.
  const std::string edgeMap = std::filesystem::temp_directory_path() / ("tarn-edge-" + std::to_string(getpid()) + ".gamemap");
  // The unnamed stream is closed at the end of this statement, so the text is written out before
  // the tool opens the file.
  std::ofstream(edgeMap, std::ios::binary) << map;

  // Exit code 2 goes with a run count of 0 or an option without its value, 1 with a refused map or
  // slot list. Messages count start positions from one, so StartPos0 appears as start position 1.
  struct TCase {
    QStringList Args;
    int ExitCode;
    const char* Message;
  };
  const TCase cases[] = {
      {{"--map", QString::fromStdString(edgeMap)}, 1, "start position 1 (0;4) would stand off the 24 x 18 map"},
      {{"--slots", "Order:1,Elves:2"}, 1, "'Elves:2' is not FACTION:TEAM"},
      {{"--slots", "Order:1,Chaos:5"}, 1, "'Chaos:5' is not FACTION:TEAM"},
      {{"--slots", "Order:1,Chaos:1"}, 1, "at least two teams"},
      {{"--map", "Scenarios\\Nowhere.gamemap"}, 1, "Nowhere"},
      {{"--runs", "0"}, 2, "--runs"},
      {{"--jobs"}, 2, "Usage: tarnvale battle simulate"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Message);
    const TToolRunApart run = Simulate(c.Args);
    EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Err;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "");
  }
  // The checks in the loop are EXPECT ones, which carry on after a failure, so this removal is
  // still reached.
  std::filesystem::remove(edgeMap);
  // Simulate would add --project, so this case calls the tool directly.
  const TToolRunApart noProject = RunToolApart("tarnvale", {"battle", "simulate", "--runs", "1"});
  EXPECT_EQ(noProject.ExitCode, 2);
  EXPECT_NE(noProject.Err.find("--project"), std::string::npos) << noProject.Err;
}

}  // namespace
