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

#include "Configs.h"
#include "EngineStartup.h"
#include "Format.h"
#include "GameProjects.h"
#include "GameScripts.h"
#include "GameUnits.h"

namespace fs = std::filesystem;

namespace {

constexpr int PiecesPerCatalog = 500;
constexpr int ChainDepth = 3;

struct TCatalogSpec {
  const char* Folder;
  const char* ParamType;
  bool Units;
};
const TCatalogSpec Catalogs[] = {
    {"Heroes", "THero", true}, {"Minions", "TMinion", true}, {"Tiles", "TMapTile", false},
    {"Objects", "TMapObject", false}};

// Twenty lines: a unit's statistics, or a tile's and an object's position and walkability.
std::string ScriptFor(const TCatalogSpec& Catalog, int Index) {
  std::string s = Format("procedure OnSetUp(Piece: %s);\r\nbegin\r\n", Catalog.ParamType);
  if (Catalog.Units) {
    s += Format("  Piece.Strength.Reset(%d);\r\n", 8 + Index % 7);
    for (const char* line : {"  Piece.Intelligence.Reset(9);", "  Piece.Constitution.Reset(12);",
                             "  Piece.Agility.Reset(10);", "  Piece.Wisdom.Reset(8);",
                             "  Piece.MeleeCombat.Reset(3);", "  Piece.RangedCombat.Reset(2);",
                             "  Piece.OrderMagic.Reset(1);", "  Piece.Evasion.Reset(2);",
                             "  Piece.MeleeWeaponDamage.Reset(6);", "  Piece.RangedWeaponDamage.Reset(4);",
                             "  Piece.RangedWeaponRange.Reset(5);", "  Piece.ArmorRating.Reset(3);",
                             "  Piece.Flying.Reset(False);", "  Piece.Level := 1;", "  Piece.X := Piece.X + 1;",
                             "  Piece.UpdateDerivedStats;"})
      s += std::string(line) + "\r\n";
  } else {
    s += Format("  Piece.X := Piece.X + %d;\r\n", Index % 5);
    for (int i = 0; i < 15; ++i) s += Format("  Piece.Y := Piece.Y * 3 + %d;\r\n", i);
    s += "  Piece.Category := 'Generated';\r\n";
  }
  return s + "end;\r\n";
}

// Names differ between catalogs: a piece looks its ancestor up across all four.
std::string PieceName(const TCatalogSpec& Spec, int Index) { return Format("%s%.4d", Spec.Folder, Index); }

// A data folder holding the project "Bench" with its four catalogs.
class TBenchProject {
public:
  TBenchProject() {
    std::string pattern = (fs::temp_directory_path() / "tarn-bench-project-XXXXXX").string();
    FDataDir = mkdtemp(pattern.data());
    TXMLConfig project;
    project.WriteString("name", "Bench");
    project.WriteString("directory", "Bench");
    project.SaveToFile(FDataDir + "/Bench.gameproj");
    for (const TCatalogSpec& spec : Catalogs) {
      fs::create_directories(FDataDir + "/Bench/" + spec.Folder);
      TXMLConfig catalog;
      catalog.WriteInteger("Count", PiecesPerCatalog);
      for (int i = 0; i < PiecesPerCatalog; ++i) {
        TConfig& item = *catalog.AddNode(Format("Item%.3d", i));
        item.WriteString("Name", PieceName(spec, i));
        item.WriteString("Category", spec.Folder);
        if (i % ChainDepth != 0) item.WriteString("Ancestor", PieceName(spec, i - 1));
        item.WriteString("Script", ScriptFor(spec, i));
      }
      const std::string file = CatalogFile(spec);
      catalog.SaveToFile(file);
      FCatalogFiles.push_back(file);
    }
  }
  ~TBenchProject() {
    std::error_code ignored;
    fs::remove_all(FDataDir, ignored);
  }

  const std::string& DataDir() const { return FDataDir; }
  const std::vector<std::string>& CatalogFiles() const { return FCatalogFiles; }
  std::string CatalogFile(const TCatalogSpec& Spec) const {
    return FDataDir + "/Bench/" + Spec.Folder + "/" + Spec.Folder + ".xml";
  }

private:
  std::string FDataDir;
  std::vector<std::string> FCatalogFiles;
};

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
  const TMapPieceList* lists[] = {&GameProject->Heroes(), &GameProject->Minions(), &GameProject->Tiles(),
                                  &GameProject->Objects()};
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
    for (int i = 0; i < PiecesPerCatalog; ++i) scripts.push_back(ScriptEngine->CreateScript("S", ScriptFor(spec, i)));
  const auto start = std::chrono::steady_clock::now();
  for (auto& script : scripts) static_cast<TPascalScript&>(*script).Compile();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoadProject(benchmark::State& State) {
  const TBenchProject& project = Project();
  GameProject->SetDataDir(project.DataDir());
  GameProject->Clear();
  double loadSeconds = 0;
  for (auto _ : State) {
    // Opening a project after another one first frees the old pieces; that is not this load's work.
    State.PauseTiming();
    GameProject->Clear();
    State.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    GameProject->LoadFromFile("Bench");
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
  GameProject->SetDataDir(Project().DataDir());
  GameProject->LoadFromFile("Bench");
  for (auto _ : State) GameProject->SaveToFile();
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
