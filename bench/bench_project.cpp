// Opening and saving a large project: 2,000 pieces (500 per catalog), each with a 20-line "OnSetUp",
// in ancestor chains three deep (every third piece of a catalog starts a chain: P, P+1 -> P, P+2 -> P+1).
// Reference in the same run: parsing the same catalog files with pugixml alone. The load also
// reports the share of its time that compiling the 2,000 scripts alone takes.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <pugixml.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchProjectMaker.h"
#include "Configs.h"
#include "EngineStartup.h"
#include "Format.h"
#include "GameHost.h"
#include "GameProjects.h"
#include "GameScripts.h"
#include "GameUnits.h"

namespace fs = std::filesystem;

namespace {

using namespace BenchProject;

struct TEngine {
  TEngine() { StartEngine(); }
  ~TEngine() { StopEngine(); }
};

TEngine& Engine() {
  static TEngine engine;
  return engine;
}

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

// The process's resident size with the engine started and no project loaded yet.
double BaselineMegabytes = 0;

const TBenchProject& Project() {
  Engine();
  static TBenchProject project;
  if (BaselineMegabytes == 0) BaselineMegabytes = ResidentMegabytes();
  return project;
}

// Every piece ran its chain without a script problem; otherwise the figures mean nothing.
bool AllScriptsSucceeded(std::string& Failure) {
  const TGameProject& project = *GameHost().Project;
  const TMapPieceList* lists[] = {&project.Heroes(), &project.Minions(), &project.Tiles(), &project.Objects()};
  for (const TMapPieceList* list : lists) {
    if (list->Count() != PiecesPerCatalog) {
      Failure = Format("a catalog holds %d pieces", list->Count());
      return false;
    }
    for (const TMapPiece* piece : *list) {
      const auto& messages = piece->Script()->Messages();
      if (messages.size() != 1 || messages[0] != "Execution successful ") {
        Failure = piece->Script()->Name() + ": " + (messages.empty() ? "no messages" : messages.back());
        return false;
      }
    }
  }
  return true;
}

// The compiler's part of a load: the same 2,000 sources, each compiled once into a script of its own.
double CompileSeconds() {
  std::vector<std::unique_ptr<TScript>> scripts;
  for (const TCatalogSpec& spec : Catalogs)
    for (int i = 0; i < PiecesPerCatalog; ++i)
      scripts.push_back(GameHost().ScriptEngine->CreateScript("S", ScriptFor(spec, i)));
  const auto start = std::chrono::steady_clock::now();
  for (auto& script : scripts) static_cast<TPascalScript&>(*script).Compile();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoadProject(benchmark::State& State) {
  const TBenchProject& project = Project();
  GameHost().Project->SetDataDir(project.DataDir());
  GameHost().Project->Clear();
  double loadSeconds = 0;
  for (auto _ : State) {
    // Opening a project after another one first frees the old pieces; that is not this load's work.
    State.PauseTiming();
    GameHost().Project->Clear();
    State.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    GameHost().Project->LoadFromFile("Bench");
    loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Resident growth over the engine before the first load: the loaded project and whatever the
  // repeated loads left behind in the heap.
  State.counters["ResidentMB"] = ResidentMegabytes() - BaselineMegabytes;
  std::string failure;
  if (!AllScriptsSucceeded(failure)) {
    State.SkipWithError(failure.c_str());
    return;
  }
  State.counters["CompileShare"] = CompileSeconds() / (loadSeconds / static_cast<double>(State.iterations()));
}

void BM_SaveProject(benchmark::State& State) {
  GameHost().Project->SetDataDir(Project().DataDir());
  GameHost().Project->LoadFromFile("Bench");
  for (auto _ : State) GameHost().Project->SaveToFile();
}

// Reference: pugixml parsing the four catalog files, nothing else.
void BM_ParseCatalogsWithPugixml(benchmark::State& State) {
  const std::vector<std::string>& files = Project().CatalogFiles();
  for (auto _ : State) {
    for (const std::string& file : files) {
      pugi::xml_document doc;
      benchmark::DoNotOptimize(doc.load_file(file.c_str()));
    }
  }
}

}  // namespace

BENCHMARK(BM_ParseCatalogsWithPugixml)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
