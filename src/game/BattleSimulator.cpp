/*
 * Plays whole battles between computer players and condenses the outcomes into win rates, lengths
 * and damage tallies. SimulateBattles checks the set-up, fixes the line-up, has PlayBattle run
 * once per battle through RunInProcesses and passes the outcomes to Summarize. PlayBattle works on
 * the map of GameHost(), which it fills at the start and clears at the end, and on the global
 * RandSeed, which it sets for each run. Teams and unit kinds are referred to by their index in the
 * line-up, so one and the same line-up has to serve both the playing and the summary.
 */
#include "BattleSimulator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <set>

#include "BattleJobs.h"
#include "ComputerPlayer.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GamePlay.h"
#include "GameProjects.h"
#include "GameUnits.h"

namespace {

using TClock = std::chrono::steady_clock;

// Adds the time from its creation to its end to one profile field, when there is a profile.
class TTimed {
public:
  // Without a field the clock is not read at all, so battles played without a profile skip the
  // timing calls.
  explicit TTimed(double* AField) : FField(AField), FStart(FField ? TClock::now() : TClock::time_point{}) {}
  ~TTimed() {
    if (FField) *FField += std::chrono::duration<double>(TClock::now() - FStart).count();
  }
  // A copy would add the same stretch of time to the field a second time.
  TTimed(const TTimed&) = delete;
  TTimed& operator=(const TTimed&) = delete;

private:
  double* FField;
  TClock::time_point FStart;
};

double* Field(TBattleProfile* AProfile, double TBattleProfile::*AMember) {
  return AProfile ? &(AProfile->*AMember) : nullptr;
}

// Every side is a computer player, so heroes spend their levels by its rule while the battle runs.
class TComputerLevelUps {
public:
  TComputerLevelUps() {
    THero::SetShowLevelUp([](THero* AHero, int ALevels) { TComputerPlayer::SpendLevels(*AHero, ALevels); });
  }
  // Clears the handler even when the battle ends by an exception; a handler set before the battle
  // is not put back.
  ~TComputerLevelUps() { THero::SetShowLevelUp(nullptr); }
  TComputerLevelUps(const TComputerLevelUps&) = delete;
  TComputerLevelUps& operator=(const TComputerLevelUps&) = delete;
};

// The binary search needs AKinds sorted; LineUpOf provides that by filling it from a std::set.
int IndexOf(const std::vector<std::string>& AKinds, const std::string& AName) {
  const auto found = std::lower_bound(AKinds.begin(), AKinds.end(), AName);
  return found != AKinds.end() && *found == AName ? static_cast<int>(found - AKinds.begin()) : -1;
}

// Matches by name because the line-up leaves out teams without players: if only teams 1 and 3
// play, "Team 3" has index 1. A null team gives -1.
int TeamIndex(const TBattleLineUp& ALineUp, const TTeam* ATeam) {
  for (size_t t = 0; t < ALineUp.Teams.size(); ++t)
    if (ATeam && ALineUp.Teams[t].Name == ATeam->Name()) return static_cast<int>(t);
  return -1;
}

// Carries out one order step by step, as the battle screen does frame by frame, and counts what
// its attack did. False when the battle is over.
bool CarryOut(const TComputerOrder& AOrder, TTurn& ATurn, const TBattleLineUp& ALineUp, TBattleOutcome& AOutcome) {
  TComputerPlayer::QueueOrder(AOrder, ATurn);
  TGameMap& map = *GameHost().Map;
  for (const TActionData& step : AOrder.Plan) {
    TUnit* target = step.Kind == akAttack ? map.UnitAt(step.X, step.Y) : nullptr;
    // Both names and the hit points are read before the step, because the step may free the
    // target.
    const int attackerKind = IndexOf(ALineUp.Kinds, AOrder.Unit->Name());
    const int targetKind = target ? IndexOf(ALineUp.Kinds, target->Name()) : -1;
    const int before = target ? target->Hitpoints()->Current() : 0;
    ATurn.ProcessActions(0);
    if (target) {
      // A killed target is gone from its cell (and freed): only the cell may be looked at.
      const bool alive = map.UnitAt(step.X, step.Y) == target;
      // A kill counts the hit points the target still had, not the damage rolled: 12 down to 7 is
      // 5, a target killed at 4 is 4. A target that ends with more hit points than before counts
      // as 0.
      const int lost = std::max(before - (alive ? target->Hitpoints()->Current() : 0), 0);
      if (attackerKind >= 0) {
        AOutcome.Kinds[attackerKind].DamageDealt += lost;
        if (!alive) ++AOutcome.Kinds[attackerKind].Kills;
      }
      if (targetKind >= 0) AOutcome.Kinds[targetKind].DamageTaken += lost;
    }
    // Tested after each step, so the rest of the plan is dropped as soon as the battle is decided.
    if (map.CheckGameOver()) return false;
  }
  return true;
}

}  // namespace

// Unsigned arithmetic wraps modulo 2^32, and as the factor is odd, different run numbers get
// different seeds. Run 0 starts at Seed itself; with Seed 0, run 2 starts at 1013904226.
uint32_t SeedOfRun(uint32_t Seed, int Run) { return Seed + static_cast<uint32_t>(Run) * 2654435761u; }

TBattleLineUp LineUpOf(const TPlayerSlots& ASlots) {
  TBattleLineUp lineUp;
  // The set both sorts the names and merges duplicates, so two players of one faction add its four
  // kinds once.
  std::set<std::string> kinds;
  for (int team = 0; team < TeamCount; ++team) {
    TBattleTeam entry{"Team " + std::to_string(team + 1), {}};
    for (const TPlayerInfo& slot : ASlots) {
      if (!slot.Enabled || slot.Team != team) continue;
      entry.Factions.push_back(FactionName(slot.Faction));
      const TFactionArmy& army = FactionArmy(slot.Faction);
      kinds.insert(army.Hero);
      kinds.insert(army.Minions.begin(), army.Minions.end());
    }
    if (!entry.Factions.empty()) lineUp.Teams.push_back(std::move(entry));
  }
  lineUp.Kinds.assign(kinds.begin(), kinds.end());
  return lineUp;
}

TBattleOutcome PlayBattle(const TBattleOptions& AOptions, const TBattleLineUp& ALineUp, int ARun,
                          TBattleProfile* AProfile) {
  TGameMap& map = *GameHost().Map;
  TBattleOutcome outcome;
  outcome.Run = ARun;
  outcome.Survivors.assign(ALineUp.Teams.size(), 0);
  outcome.Kinds.assign(ALineUp.Kinds.size(), {});
  // Seeded before the set-up, so that random numbers drawn while the armies are created repeat as
  // well.
  RandSeed = SeedOfRun(AOptions.Seed, ARun);
  const TComputerLevelUps levelUps;
  {
    const TTimed timed(Field(AProfile, &TBattleProfile::SetUp));
    SetUpBattle(map, *GameHost().Project, AOptions.Slots, AOptions.MapFile, false);
  }
  TTurn turn;
  TComputerPlayer computer(map);
  const auto handOn = [&] {
    const TTimed timed(Field(AProfile, &TBattleProfile::Rules));
    if (turn.NextPlayer(map.Players())) map.NextTurn(turn.TurnNumber());
  };
  // The first handOn after the reset brings up the first player; the loop below expects one to be
  // current.
  turn.Reset();
  handOn();
  bool over = map.CheckGameOver();
  while (!over && turn.CurrentPlayer() && turn.TurnNumber() <= AOptions.MaxTurns) {
    TPlayer& player = *turn.CurrentPlayer();
    computer.StartTurn();
    // Orders are asked for one at a time, as each one carried out can move or kill units and so
    // change the next choice.
    while (!over) {
      std::optional<TComputerOrder> order;
      {
        const TTimed timed(Field(AProfile, &TBattleProfile::Decisions));
        order = computer.NextOrder(player);
      }
      if (!order) break;
      const TTimed timed(Field(AProfile, &TBattleProfile::Rules));
      over = !CarryOut(*order, turn, ALineUp, outcome);
    }
    // A decided battle is not handed on, so the turn number stays at the turn in which it ended.
    if (!over) handOn();
  }
  outcome.Winner = over ? TeamIndex(ALineUp, map.Winner()) : -1;
  // A battle stopped by the limit leaves the loop with the number one too high: with MaxTurns 200
  // it stands at 201 and is recorded as 200.
  outcome.Turns = std::min(turn.TurnNumber(), AOptions.MaxTurns);
  TPlayerList& players = map.Players();
  for (int i = 0; i < players.Count(); ++i) {
    TPlayer* player = players.ObjectsByIndex(i);
    player->RebuildUnits();
    const int team = TeamIndex(ALineUp, player->Team());
    if (team >= 0) outcome.Survivors[team] += player->Units().Count();
  }
  if (AProfile) AProfile->Turns += outcome.Turns;
  // Comes last, since the winner and the survivors are read from the map's own teams and players.
  map.Clear();
  return outcome;
}

TSimulationReport Summarize(const TBattleOptions& AOptions, const TBattleLineUp& ALineUp,
                            std::vector<TBattleOutcome> AOutcomes) {
  std::sort(AOutcomes.begin(), AOutcomes.end(),
            [](const TBattleOutcome& a, const TBattleOutcome& b) { return a.Run < b.Run; });
  TSimulationReport report;
  report.LineUp = ALineUp;
  report.Runs = static_cast<int>(AOutcomes.size());
  report.Seed = AOptions.Seed;
  report.MapFile = AOptions.MapFile;
  report.Teams.assign(ALineUp.Teams.size(), {});
  report.Kinds.assign(ALineUp.Kinds.size(), {});
  std::vector<int64_t> wonTurns(ALineUp.Teams.size(), 0), survivors(ALineUp.Teams.size(), 0);
  int64_t turns = 0;
  for (const TBattleOutcome& outcome : AOutcomes) {
    turns += outcome.Turns;
    for (size_t t = 0; t < report.Teams.size(); ++t) {
      TTeamSummary& team = report.Teams[t];
      // A draw is counted for every team, so wins, losses and draws of each team add up to the
      // number of runs.
      if (outcome.Winner < 0) {
        ++team.Draws;
      } else if (outcome.Winner == static_cast<int>(t)) {
        ++team.Wins;
        wonTurns[t] += outcome.Turns;
      } else {
        ++team.Losses;
      }
      survivors[t] += outcome.Survivors[t];
    }
    for (size_t k = 0; k < report.Kinds.size(); ++k) {
      report.Kinds[k].DamageDealt += outcome.Kinds[k].DamageDealt;
      report.Kinds[k].DamageTaken += outcome.Kinds[k].DamageTaken;
      report.Kinds[k].Kills += outcome.Kinds[k].Kills;
    }
  }
  const double n = report.Runs;
  report.MeanTurns = n > 0 ? turns / n : 0;
  constexpr double z = 1.959963984540054;  // the 97.5 % quantile of the normal distribution
  for (size_t t = 0; t < report.Teams.size(); ++t) {
    TTeamSummary& team = report.Teams[t];
    // NaN keeps "won no battle" apart from a real mean length and avoids dividing by zero.
    team.MeanTurns = team.Wins > 0 ? static_cast<double>(wonTurns[t]) / team.Wins
                                   : std::numeric_limits<double>::quiet_NaN();
    team.MeanSurvivors = n > 0 ? survivors[t] / n : 0;
    if (n > 0) {
      // Draws lower the rate just as losses do. 50 wins in 100 runs give about 0.404 to 0.596; 0
      // wins in 10 runs still give an upper end of about 0.28. The clamps below keep rounding from
      // pushing an end outside 0..1.
      const double p = team.Wins / n;
      const double denominator = 1 + z * z / n;
      const double centre = (p + z * z / (2 * n)) / denominator;
      const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / denominator;
      team.WinLow = std::max(0.0, centre - half);
      team.WinHigh = std::min(1.0, centre + half);
    }
  }
  return report;
}

TSimulationReport SimulateBattles(const TBattleOptions& AOptions) {
  // Checked here first, so a refused set-up is reported once, before any process starts.
  if (std::string refusal = CheckBattleSetup(AOptions.Slots, *GameHost().Project, AOptions.MapFile); !refusal.empty())
    throw EBattleSetupError(refusal);
  const TBattleLineUp lineUp = LineUpOf(AOptions.Slots);
  // Zero or a negative number of jobs takes the default count.
  const int jobs = AOptions.Jobs > 0 ? AOptions.Jobs : DefaultJobCount();
  std::vector<TBattleOutcome> outcomes = RunInProcesses(
      AOptions.Runs, jobs, [&](int ARun) { return PlayBattle(AOptions, lineUp, ARun); });
  return Summarize(AOptions, lineUp, std::move(outcomes));
}
