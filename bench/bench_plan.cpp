// Planning on an open 255 x 255 map from one corner to the other: a plain move, and attack plans
// that test the line of sight at every one of the 254 steps (the attacker has the range but cannot
// pay for the attack, so it keeps walking). "Sampled" puts one rock next to the target, off every
// line, so no sight test can be answered from the open area alone. Reference in the same run: a plain
// breadth-first search over a neighbour array of the same map, built once beforehand.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "EngineStartup.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GamePlay.h"
#include "GameUnits.h"
#include "PlanMaker.h"
#include "bench_map_report.h"

namespace {

constexpr int Size = 255;

struct TBenchWorld {
  std::unique_ptr<TMapTile> Grass = std::make_unique<TMapTile>("Grass");
  std::unique_ptr<TMapTile> Rock = std::make_unique<TMapTile>("Rock");
  THero* Walker = nullptr;
  THero* Archer = nullptr;
  THero* Target = nullptr;

  TBenchWorld() {
    Rock->SetWalkable(false);
    GameHost().Map->SetSize(Size, Size);
    for (int x = 0; x < Size; ++x)
      for (int y = 0; y < Size; ++y) GameHost().Map->PlacePiece(x, y, Grass.get());
    auto* redTeam = new TTeam("Team 1");
    auto* blueTeam = new TTeam("Team 2");
    GameHost().Map->Teams().AddObject(redTeam);
    GameHost().Map->Teams().AddObject(blueTeam);
    auto* red = new TPlayer("Red", redTeam);
    auto* blue = new TPlayer("Blue", blueTeam);
    GameHost().Map->Players().AddObject(red);
    GameHost().Map->Players().AddObject(blue);
    redTeam->Players().AddObject(red);
    blueTeam->Players().AddObject(blue);
    // Each benchmark puts its own unit into the corner.
    Walker = AddHero(red, "Walker", 0, 0);
    Archer = AddHero(red, "Archer", 0, 0);
    Target = AddHero(blue, "Target", Size - 1, Size - 1);
    Archer->SetActionPreference(apRanged);
    Archer->RangedWeaponRange()->SetCurrent(1000);
    Archer->UpdateDerivedStats();
    Archer->APPerAttack()->SetCurrent(1000000);
    Archer->APPerMove()->SetCurrent(1);
    Archer->ActionPoints()->SetCurrent(100000);
    Walker->ActionPoints()->SetCurrent(100000);
  }

  static THero* AddHero(TPlayer* APlayer, const char* AName, int X, int Y) {
    auto* hero = new THero(AName);
    APlayer->Heroes().AddObject(hero);
    APlayer->RebuildUnits();
    hero->Agility()->SetCurrent(12);
    hero->UpdateDerivedStats();
    GameHost().Map->PlacePiece(X, Y, hero);
    return hero;
  }
};

TBenchWorld* World = nullptr;

void BM_PlainBfsReference(benchmark::State& State) {
  // Neighbours as cell indices in the planner's order, built once.
  constexpr int dxs[8] = {-1, 1, 0, 0, -1, 1, 1, -1}, dys[8] = {0, 0, -1, 1, -1, 1, -1, 1};
  std::vector<int> first(Size * Size + 1), neighbours;
  for (int x = 0; x < Size; ++x)
    for (int y = 0; y < Size; ++y) {
      first[x * Size + y] = static_cast<int>(neighbours.size());
      for (int i = 0; i < 8; ++i) {
        const int nx = x + dxs[i], ny = y + dys[i];
        if (nx >= 0 && ny >= 0 && nx < Size && ny < Size) neighbours.push_back(nx * Size + ny);
      }
    }
  first[Size * Size] = static_cast<int>(neighbours.size());
  std::vector<int> parent(Size * Size), queue(Size * Size);
  std::vector<char> visited(Size * Size);
  const int target = Size * Size - 1;
  for (auto _ : State) {
    std::fill(visited.begin(), visited.end(), 0);
    int head = 0, tail = 0;
    queue[tail++] = 0;
    visited[0] = 1;
    while (head < tail) {
      const int p = queue[head++];
      if (p == target) break;
      for (int i = first[p]; i < first[p + 1]; ++i) {
        const int n = neighbours[i];
        if (visited[n]) continue;
        visited[n] = 1;
        parent[n] = p;
        queue[tail++] = n;
      }
    }
    int steps = 0;
    for (int c = target; c != 0; c = parent[c]) ++steps;
    benchmark::DoNotOptimize(steps);
  }
}

void BM_PlanMove(benchmark::State& State) {
  GameHost().Map->PlacePiece(0, 0, World->Walker);
  for (auto _ : State) {
    const bool planned = GameHost().Map->PlanMaker().Plan(Size - 1, Size - 2, World->Walker);
    benchmark::DoNotOptimize(planned);
  }
  State.counters["Steps"] = static_cast<double>(GameHost().Map->PlanMaker().Path().size());
}

void AttackPlan(benchmark::State& State, bool OffLineRock) {
  GameHost().Map->PlacePiece(0, 0, World->Archer);
  GameHost().Map->PlacePiece(Size - 1, Size - 2, OffLineRock ? World->Rock.get() : World->Grass.get());
  for (auto _ : State) {
    const bool planned = GameHost().Map->PlanMaker().Plan(Size - 1, Size - 1, World->Archer);
    benchmark::DoNotOptimize(planned);
  }
  State.counters["Steps"] = static_cast<double>(GameHost().Map->PlanMaker().Path().size());
  State.counters["Moves"] = GameHost().Map->PlanMaker().ActionCount();
  GameHost().Map->PlacePiece(Size - 1, Size - 2, World->Grass.get());
}

void BM_PlanAttackOpen(benchmark::State& State) { AttackPlan(State, false); }
void BM_PlanAttackSampled(benchmark::State& State) { AttackPlan(State, true); }

}  // namespace

BENCHMARK(BM_PlainBfsReference)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlanMove)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlanAttackOpen)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlanAttackSampled)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  StartEngine();
  World = new TBenchWorld;
  TRatioReporter reporter({{"BM_PlanMove", "BM_PlainBfsReference", 3.0},
                           {"BM_PlanAttackOpen", "BM_PlainBfsReference", 3.0},
                           {"BM_PlanAttackSampled", "BM_PlainBfsReference", 3.0}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  delete World;
  StopEngine();
  benchmark::Shutdown();
  return 0;
}
