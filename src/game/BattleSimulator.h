#pragma once
// The battle simulator: battles set up as the battle screen sets them up, every side played by the
// computer player until one team is left or the turn limit is reached, and the summary of many such
// battles per team and per unit kind.
#include <cstdint>
#include <string>
#include <vector>

#include "BattleSetup.h"

struct TBattleOptions {
  TPlayerSlots Slots = DefaultPlayerSlots();
  std::string MapFile = SBattleMapFile;  // resolved through the project's file look-up
  int Runs = 100;
  uint32_t Seed = 0;
  int MaxTurns = 200;  // a battle still undecided after this many game turns is a draw
  int Jobs = 0;        // processes to spread the runs over; 0: one per processor
};

// Run R of a simulation starts the random source here, so every run can be replayed on its own
// and the runs are the same whichever process plays them.
uint32_t SeedOfRun(uint32_t Seed, int Run);

// Who fights: the teams that get players, in team order, and the unit kinds of their armies (sorted
// by name). Outcomes refer to both by index.
struct TBattleTeam {
  std::string Name;                   // "Team 1" .. "Team 4"
  std::vector<std::string> Factions;  // of its players, in slot order
};
struct TBattleLineUp {
  std::vector<TBattleTeam> Teams;
  std::vector<std::string> Kinds;
};
TBattleLineUp LineUpOf(const TPlayerSlots& ASlots);

struct TUnitKindTally {
  int64_t DamageDealt = 0;  // hit points taken from enemies by attacks of this kind
  int64_t DamageTaken = 0;  // hit points this kind lost to attacks
  int64_t Kills = 0;        // enemies this kind's attacks killed (minions dying with their hero not included)
  bool operator==(const TUnitKindTally&) const = default;
};

struct TBattleOutcome {
  int Run = 0;
  int Winner = -1;  // team index, -1 for a draw
  int Turns = 0;    // the game turn in which the battle ended, at most the turn limit
  std::vector<int> Survivors;         // units left per team
  std::vector<TUnitKindTally> Kinds;  // per unit kind
  bool operator==(const TBattleOutcome&) const = default;
};

// Where the time of a battle goes, in seconds, summed over the battles it is handed to.
struct TBattleProfile {
  double SetUp = 0;      // map load and the armies copied from the catalogs, which runs their scripts
  double Decisions = 0;  // the computer player's choices, nearly all of it the plan maker's plans
  double Rules = 0;      // actions carried out, turns handed on, the end-of-battle test
  int Turns = 0;
};

// Plays run ARun on the host's map with the host project's catalogs (SetUpBattle's refusals raise
// EBattleSetupError). While it plays, heroes spend their levels by the computer player's rule (the
// level-up handler is removed afterwards); the map is cleared again at the end.
TBattleOutcome PlayBattle(const TBattleOptions& AOptions, const TBattleLineUp& ALineUp, int ARun,
                          TBattleProfile* AProfile = nullptr);

struct TTeamSummary {
  int Wins = 0, Losses = 0, Draws = 0;
  double WinLow = 0, WinHigh = 0;  // 95 % Wilson score interval of the win rate
  double MeanTurns = 0;            // mean length of the battles the team won; NaN when it won none
  double MeanSurvivors = 0;        // units left at the end, over all battles
};

struct TSimulationReport {
  TBattleLineUp LineUp;
  int Runs = 0;
  uint32_t Seed = 0;
  std::string MapFile;
  double MeanTurns = 0;  // over all battles
  std::vector<TTeamSummary> Teams;
  std::vector<TUnitKindTally> Kinds;  // summed over all battles
};

// The summary of the outcomes, which may come in any order: they are taken in run order.
TSimulationReport Summarize(const TBattleOptions& AOptions, const TBattleLineUp& ALineUp,
                            std::vector<TBattleOutcome> AOutcomes);

// Plays AOptions.Runs battles, spread over AOptions.Jobs processes, and summarizes them; the report
// is the same for any number of processes. A set-up CheckBattleSetup refuses raises
// EBattleSetupError before any battle is played.
TSimulationReport SimulateBattles(const TBattleOptions& AOptions);
