// A battle frame (map, windows, cursor) on OSMesa at 1024 x 768 against the map frame alone, in the
// same run: the cost of the game's GUI over what the map draws anyway.
#include <benchmark/benchmark.h>

#include <memory>

#include "EngineStartup.h"
#include "GameHost.h"
#include "GameMain.h"
#include "GameMaps.h"
#include "GameSession.h"
#include "KitOSMesa.h"
#include "KitScreen.h"

namespace {
// One quick battle for the whole run, on the built sample project.
struct TBattle {
  TBattle() {
    StartEngine();
    Surface = std::make_unique<TKitOSMesaSurface>(1024, 768);
    TGameOptions options;
    options.DataDir = TARN_DATA_DIR;
    options.Quick = true;
    options.Sound = false;
    Session = std::make_unique<TGameSession>(options, Surface->Context().Screen());
    Session->Start();
    Game().Input().MoveMouse(300, 300);  // over the map: a plan and a cursor to draw
    Session->Frame(1.0f / 60);
  }
  std::unique_ptr<TKitOSMesaSurface> Surface;
  std::unique_ptr<TGameSession> Session;
};

TBattle& Battle() {
  static TBattle* battle = new TBattle;  // lives until the process ends, past the benchmarks
  return *battle;
}

void BM_MapFrame(benchmark::State& state) {
  TBattle& battle = Battle();
  for (auto _ : state) {
    battle.Surface->Context().Screen().Clear();
    GameHost().Map->Render(1.0f / 60);
    battle.Surface->Context().Finish();
  }
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond);

void BM_BattleFrame(benchmark::State& state) {
  TBattle& battle = Battle();
  for (auto _ : state) {
    battle.Session->Frame(1.0f / 60);
    battle.Surface->Context().Finish();
  }
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
