// Opening the 2,000-piece project in the editor ("Open Project" on the project page: the pages let go
// of the old catalogs, the project loads, every page refreshes) and going on to the pieces page with
// its browser filled, against the reference in the same run: the engine's load of the same project alone.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

#include "BenchProjectMaker.h"
#include "EditorApplication.h"
#include "EditorStartup.h"
#include "GameHost.h"
#include "GameProjects.h"
#include "GameUnits.h"
#include "MainFormUnit.h"
#include "ProjectFormUnit.h"

namespace {

struct TEditorBench {
  TEditorBench() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Application = std::make_unique<TEditorApplication>(argc, argv);
    Engine = std::make_unique<TEditorEngine>();
    Project = std::make_unique<BenchProject::TBenchProject>();
    GameHost().Project->SetDataDir(Project->DataDir());
    Editor = std::make_unique<TEditor>();
    Editor->MainForm().show();
  }
  ~TEditorBench() {
    Editor.reset();
    Engine.reset();
  }
  int argc = 1;
  char name[13] = "bench_editor";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<TEditorApplication> Application;
  std::unique_ptr<TEditorEngine> Engine;
  std::unique_ptr<BenchProject::TBenchProject> Project;
  std::unique_ptr<TEditor> Editor;
};

TEditorBench& Bench() {
  static TEditorBench bench;
  return bench;
}

void BM_OpenProjectInEditor(benchmark::State& State) {
  TProjectForm& page = Bench().Editor->ProjectForm();
  TMainForm& mainForm = Bench().Editor->MainForm();
  for (auto _ : State) {
    if (!page.OpenListedProject("Bench") || !page.ProjectOpen()) {
      State.SkipWithError("the project did not open");
      return;
    }
    // Then the pieces page with its browser filled, as the designer goes on to it.
    if (!mainForm.SelectTab(SPiecesTab)) {
      State.SkipWithError("the pieces page could not be shown");
      return;
    }
    QApplication::processEvents();
    State.PauseTiming();
    mainForm.SelectTab(SProjectTab);
    QApplication::processEvents();
    State.ResumeTiming();
  }
  State.counters["Pieces"] = GameHost().Project->Heroes().Count() + GameHost().Project->Minions().Count() +
                             GameHost().Project->Tiles().Count() + GameHost().Project->Objects().Count();
}

void BM_LoadProjectEngineOnly(benchmark::State& State) {
  Bench();
  for (auto _ : State) {
    // Opening in the editor frees the previous pieces first too.
    GameHost().Project->LoadFromFile("Bench");
  }
}

}  // namespace

BENCHMARK(BM_OpenProjectInEditor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadProjectEngineOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
