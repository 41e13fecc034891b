// One two-team battle on "Old Ruins" with the Tutorial armies (Order against Chaos), every side
// played by the computer player: the median time per battle and per turn, and the shares of the
// set-up (the army copies run their scripts), the computer player's decisions (the plan maker's
// plans) and the rules (actions, turns, the end test). BM_ArmyScripts runs just the scripts a
// battle's set-up runs (the set-up chains of the fourteen army units), for the scripts' share.
// Reference in the same run: the set-up alone, so the ratio says how many set-ups a whole battle
// costs. Budget: 200 ms a battle (100 in 20 s).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BattleSimulator.h"
#include "EngineStartup.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GamePlay.h"
#include "GameProjects.h"
#include "GameUnits.h"
#include "KitRecording.h"
#include "bench_map_report.h"

namespace {

// The built data folder: build/bin/Data, beside this program's build/bench.
std::string BuiltDataDir() {
  return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "Data").string();
}

const TBattleOptions& Options() {
  static const TBattleOptions options;
  return options;
}

void BM_SetUpReference(benchmark::State& State) {
  for (auto _ : State) {
    SetUpBattle(*GameHost().Map, *GameHost().Project, Options().Slots, Options().MapFile, false);
    GameHost().Map->Clear();
  }
}

void BM_ArmyScripts(benchmark::State& State) {
  SetUpBattle(*GameHost().Map, *GameHost().Project, Options().Slots, Options().MapFile, false);
  std::vector<TUnit*> units;
  for (int i = 0; i < GameHost().Map->Players().Count(); ++i)
    for (TUnit* unit : GameHost().Map->Players().ObjectsByIndex(i)->Units()) units.push_back(unit);
  for (auto _ : State)
    for (TUnit* unit : units) unit->OnSetUp(unit);
  State.counters["units"] = static_cast<double>(units.size());
  GameHost().Map->Clear();
}

void BM_Battle(benchmark::State& State) {
  const TBattleLineUp lineUp = LineUpOf(Options().Slots);
  TBattleProfile profile;
  int run = 0;
  for (auto _ : State) benchmark::DoNotOptimize(PlayBattle(Options(), lineUp, run++, &profile));
  const double total = profile.SetUp + profile.Decisions + profile.Rules;
  State.counters["turns"] = benchmark::Counter(profile.Turns, benchmark::Counter::kAvgIterations);
  State.counters["ms_per_turn"] = profile.Turns > 0 ? total * 1e3 / profile.Turns : 0;
  State.counters["setup_share"] = total > 0 ? profile.SetUp / total : 0;
  State.counters["decide_share"] = total > 0 ? profile.Decisions / total : 0;
  State.counters["rules_share"] = total > 0 ? profile.Rules / total : 0;
}

}  // namespace

BENCHMARK(BM_SetUpReference)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ArmyScripts)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Battle)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TKitRecordingContext context;
  TKitContextScope scope(&context);
  StartEngine();
  GameHost().Project->SetDataDir(BuiltDataDir());
  GameHost().Project->LoadFromFile("Tutorial");
  TRatioReporter reporter({{"BM_Battle", "BM_SetUpReference", 200.0}, {"BM_ArmyScripts", "BM_Battle"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  StopEngine();
  benchmark::Shutdown();
  return 0;
}
