// tarnvale battle simulate: many battles played by the computer player on every side, set up as the
// battle screen sets them up, and how the teams and unit kinds fared, as a table or as JSON.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "BattleSimulator.h"
#include "Commands.h"
#include "Errors.h"
#include "ProjectOptions.h"

namespace {

// Shared by the command's registration and by ParseCommandLine's usage error, so a new option has
// to be added here as well as in BattleSimulate.
const char SSimulateUsage[] =
    "--project NAME|PATH [--data DIR] [--map FILE] [--slots SPEC] [--runs N] [--seed S] [--max-turns T] "
    "[--jobs J] [--json]";

// "Order:1,Chaos:2": one FACTION:TEAM item per player slot, from slot 1 on; the slots not named
// stay disabled. Names and colours are the slots' defaults.
TPlayerSlots SlotsFromSpec(const std::string& ASpec) {
  // Starts from the defaults so that each slot keeps its other fields; only Enabled, Faction and
  // Team are changed below.
  TPlayerSlots players = DefaultPlayerSlots();
  for (TPlayerInfo& slot : players) slot.Enabled = false;
  std::istringstream items(ASpec);
  int index = 0;
  // getline yields nothing after a final comma, so "Order:1," is one item. An empty item in the
  // middle, as in "Order:1,,Chaos:2", does come through and is refused for its missing colon.
  for (std::string item; std::getline(items, item, ',');) {
    const size_t colon = item.find(':');
    const int32_t faction = FactionByName(item.substr(0, colon));
    int team = 0;
    // used tells how much of the text after the colon stoi took, so that trailing characters can
    // be refused.
    size_t used = 0;
    try {
      if (colon != std::string::npos) team = std::stoi(item.substr(colon + 1), &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // In "Order:1x" stoi takes 1 of the 2 characters after the colon, and the item is refused. For
    // "Order:" used and the characters left are both 0, so there it is the team, still 0, that
    // fails the check.
    if (faction < 0 || colon == std::string::npos || used != item.size() - colon - 1 || team < 1 || team > TeamCount)
      throw EBattleSetupError("--slots: '" + item + "' is not FACTION:TEAM (factions Order, Chaos, Nature, Death; teams 1 to 4)");
    // Checked before players is indexed; a surplus item that is also malformed gets the message
    // about its form instead.
    if (index >= SlotCount) throw EBattleSetupError("--slots: at most 4 slots");
    players[index].Enabled = true;
    players[index].Faction = faction;
    // Teams count from 1 in the option and from 0 in the slot: "Chaos:2" stores 1.
    players[index].Team = team - 1;
    ++index;
  }
  if (index == 0) throw EBattleSetupError("--slots: no slot given");
  return players;
}

std::string Join(const std::vector<std::string>& AWords) {
  std::string text;
  for (const std::string& word : AWords) text += (text.empty() ? "" : "+") + word;
  return text;
}

// Pads to a width in characters, not bytes: unit names may hold letters beyond ASCII ("Zvířka").
std::string PadRight(const std::string& AText, size_t AWidth) {
  // Counts every byte except UTF-8 continuation bytes (10xxxxxx). "Zvířka" has 8 bytes but 6
  // characters, so a width of 20 adds 14 spaces. Text longer than the width is returned uncut.
  size_t characters = 0;
  for (const char c : AText)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
  return AText + std::string(AWidth > characters ? AWidth - characters : 0, ' ');
}

std::string Fixed(double AValue, int ADigits) {
  // A mean over no battles has no value; NaN prints as a dash instead of a platform's spelling of
  // it. WriteJson turns a team's NaN mean into null.
  if (std::isnan(AValue)) return "-";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", ADigits, AValue);
  return text;
}

void WriteJson(std::ostream& AOut, const TSimulationReport& AReport, int AMaxTurns) {
  // The ordered variant keeps keys in the order they are assigned, so the order of the statements
  // here is the order in the output.
  nlohmann::ordered_json json;
  json["runs"] = AReport.Runs;
  json["seed"] = AReport.Seed;
  json["map"] = AReport.MapFile;
  json["max_turns"] = AMaxTurns;
  json["mean_turns"] = AReport.MeanTurns;
  json["teams"] = nlohmann::ordered_json::array();
  // Teams and LineUp.Teams run in parallel: index t must mean the same team in both. Kinds and
  // LineUp.Kinds are paired the same way below.
  for (size_t t = 0; t < AReport.Teams.size(); ++t) {
    const TTeamSummary& team = AReport.Teams[t];
    nlohmann::ordered_json entry;
    entry["name"] = AReport.LineUp.Teams[t].Name;
    entry["factions"] = AReport.LineUp.Teams[t].Factions;
    entry["wins"] = team.Wins;
    entry["losses"] = team.Losses;
    entry["draws"] = team.Draws;
    // The braces make a two-element array, low bound first. Both are fractions here, while
    // WriteTable multiplies them by 100.
    entry["win_rate"] = {team.WinLow, team.WinHigh};
    entry["mean_turns"] = std::isnan(team.MeanTurns) ? nlohmann::ordered_json() : nlohmann::ordered_json(team.MeanTurns);
    entry["mean_survivors"] = team.MeanSurvivors;
    json["teams"].push_back(entry);
  }
  json["units"] = nlohmann::ordered_json::array();
  for (size_t k = 0; k < AReport.Kinds.size(); ++k) {
    const TUnitKindTally& kind = AReport.Kinds[k];
    // Each inner pair starts with a string, so the JSON library reads the list as an object and
    // not as an array of arrays.
    json["units"].push_back({{"name", AReport.LineUp.Kinds[k]},
                             {"damage_dealt", kind.DamageDealt},
                             {"damage_taken", kind.DamageTaken},
                             {"kills", kind.Kills}});
  }
  AOut << json.dump(2) << "\n";
}

void WriteTable(std::ostream& AOut, const TSimulationReport& AReport, int AMaxTurns) {
  char line[256];
  AOut << "Battle simulation: " << AReport.Runs << " runs, seed " << AReport.Seed << ", map " << AReport.MapFile
       << ", at most " << AMaxTurns << " turns, mean length " << Fixed(AReport.MeanTurns, 1) << " turns\n\n";
  std::snprintf(line, sizeof line, "%-8s %-22s %5s %7s %6s  %-20s %11s %15s\n", "Team", "Factions", "Wins", "Losses",
                "Draws", "Win rate (95 %)", "Turns/win", "Survivors");
  AOut << line;
  for (size_t t = 0; t < AReport.Teams.size(); ++t) {
    const TTeamSummary& team = AReport.Teams[t];
    // The guard avoids a division by zero when the report has no runs. With 37 wins in 50 runs the
    // rate is 74.0.
    const double rate = AReport.Runs > 0 ? 100.0 * team.Wins / AReport.Runs : 0;
    const std::string interval =
        Fixed(rate, 1) + " % (" + Fixed(100 * team.WinLow, 1) + "-" + Fixed(100 * team.WinHigh, 1) + ")";
    // The widths match those of the heading above; change both together or the columns drift
    // apart.
    std::snprintf(line, sizeof line, "%-8s %-22s %5d %7d %6d  %-20s %11s %15s\n", AReport.LineUp.Teams[t].Name.c_str(),
                  Join(AReport.LineUp.Teams[t].Factions).c_str(), team.Wins, team.Losses, team.Draws, interval.c_str(),
                  Fixed(team.MeanTurns, 1).c_str(), Fixed(team.MeanSurvivors, 2).c_str());
    AOut << line;
  }
  std::snprintf(line, sizeof line, "%13s %13s %7s\n", "Damage dealt", "Damage taken", "Kills");
  // The kind column goes through PadRight because printf widths count bytes, which would shift the
  // numbers after a name with accented letters.
  AOut << "\n" << PadRight("Unit kind", 20) << line;
  for (size_t k = 0; k < AReport.Kinds.size(); ++k) {
    const TUnitKindTally& kind = AReport.Kinds[k];
    std::snprintf(line, sizeof line, "%13lld %13lld %7lld\n", static_cast<long long>(kind.DamageDealt),
                  static_cast<long long>(kind.DamageTaken), static_cast<long long>(kind.Kills));
    AOut << PadRight(AReport.LineUp.Kinds[k], 20) << line;
  }
}

int BattleSimulate(const std::vector<std::string>& Args) {
  CLI::App app("Simulate battles");
  std::string project, dataDir, slotSpec;
  TBattleOptions options;
  bool json = false;
  app.add_option("--project", project, "project name or project file")->required();
  app.add_option("--data", dataDir, "data folder");
  app.add_option("--map", options.MapFile, "map file (default: the battle screen's)");
  app.add_option("--slots", slotSpec, "FACTION:TEAM,... one item per player slot, e.g. Order:1,Chaos:2");
  app.add_option("--runs", options.Runs, "battles to play")->check(CLI::Range(1, 1000000));
  app.add_option("--seed", options.Seed, "seed of the first run");
  app.add_option("--max-turns", options.MaxTurns, "game turns before a battle is a draw")->check(CLI::Range(1, 1000000));
  app.add_option("--jobs", options.Jobs, "processes (default: one per processor)")->check(CLI::Range(1, 4096));
  app.add_flag("--json", json, "one JSON object instead of a table");
  // Returns before the engine session is made, so --help and usage errors never start one.
  if (const auto end = ParseCommandLine(app, Args, "battle simulate", SSimulateUsage)) return *end;

  TEngineSession engine;
  try {
    // Without --slots, options.Slots keeps the value TBattleOptions gives it. A bad specification
    // is reported before the project is opened.
    if (!slotSpec.empty()) options.Slots = SlotsFromSpec(slotSpec);
    OpenProject(project, dataDir);
    // The report is complete before anything is printed, so a simulation that throws leaves
    // standard output empty.
    const TSimulationReport report = SimulateBattles(options);
    if (json)
      WriteJson(std::cout, report, options.MaxTurns);
    else
      WriteTable(std::cout, report, options.MaxTurns);
  } catch (const std::exception& e) {
    std::cerr << "tarnvale: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

// The closing true sets HandlesHelp: --help is left to ParseCommandLine, which prints the option
// list that CLI11 builds from the declarations above.
const TCommandRegistration BattleSimulateCommand({
    "battle simulate",
    SSimulateUsage,
    "Play battles set up as the battle screen does, every side by the computer player, and report per team "
    "wins, losses and draws with a 95 % interval, mean turns and survivors, and per unit kind the damage "
    "dealt and taken and the kills. The same seed gives the same report for any --jobs.",
    BattleSimulate,
    true,
});

}  // namespace
