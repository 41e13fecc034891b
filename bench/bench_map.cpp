// Saving and loading a full 255 x 255 map file: every cell has a tile, every other cell an object
// (about 130,000 cell values, 4 MB of XML). Reference in the same run: pugixml alone parsing the
// same file and serialising the parsed document to a file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <pugixml.hpp>

#include <filesystem>
#include <memory>
#include <string>

#include "Configs.h"
#include "EngineStartup.h"
#include "GameBase.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GameProjects.h"
#include "bench_map_report.h"

namespace {

constexpr int Size = 255;

// Prepare fills these three once; the benchmarks share them and leave the map and its file as they
// are, so the order in which they run does not matter.
std::string Folder;
std::string MapFile;
std::unique_ptr<TGameMap> Map;

// Needs a started engine, because the pieces are added to the host's project before the map looks
// them up there by name.
void Prepare() {
  // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "tarn-bench-map-XXXXXX").string();
  Folder = mkdtemp(pattern.data());
  const char* tiles[] = {"Grass", "Meadow", "Sand", "Water", "Swamp", "Road", "Snow", "Cobbles"};
  const char* objects[] = {"Tree", "Rock", "Wall", "Bush"};
  for (const char* name : tiles) GameHost().Project->Tiles().AddObject(new TMapTile(name));
  for (const char* name : objects) GameHost().Project->Objects().AddObject(new TMapObject(name));
  Map = std::make_unique<TGameMap>();
  Map->SetSize(Size, Size);
  for (int x = 0; x < Size; ++x)
    for (int y = 0; y < Size; ++y) {
      // The index moves by 7 per column and 3 per row, modulo 8, so side-by-side cells differ: (3,
      // 2) gives 27 % 8 = 3, "Water", and (4, 2) gives 34 % 8 = 2, "Sand".
      Map->PlacePiece(x, y, GameHost().Project->Tiles().Objects(tiles[(x * 7 + y * 3) % 8]));
      // Only cells with an even x + y get an object, 32,513 of the 65,025.
      if ((x + y) % 2 == 0) Map->PlacePiece(x, y, GameHost().Project->Objects().Objects(objects[(x + y * 5) % 4]));
    }
  MapFile = SaveMapToFile(*Map, "Bench", Folder + "/Full.gamemap");
}

void BM_SaveMap(benchmark::State& State) {
  // Saves under a second name, so the file the loading benchmarks read is not rewritten.
  for (auto _ : State) SaveMapToFile(*Map, "Bench", Folder + "/Saved.gamemap");
  State.counters["Bytes"] = static_cast<double>(std::filesystem::file_size(MapFile));
}

void BM_LoadMap(benchmark::State& State) {
  std::string name;
  for (auto _ : State) {
    auto loaded = LoadMapForEditor(MapFile, *GameHost().Project, name);
    benchmark::DoNotOptimize(loaded->TileAt(Size - 1, Size - 1));
  }
}

// The configuration tree's own share of the load.
void BM_ReadTree(benchmark::State& State) {
  for (auto _ : State) {
    // Built anew in each pass, so creating and freeing the tree count towards the time.
    TXMLConfig config;
    config.LoadFromFile(MapFile);
    benchmark::DoNotOptimize(config.ChildCount());
  }
}

void BM_PugixmlParse(benchmark::State& State) {
  for (auto _ : State) {
    pugi::xml_document document;
    benchmark::DoNotOptimize(document.load_file(MapFile.c_str()));
  }
}

void BM_PugixmlSerialise(benchmark::State& State) {
  pugi::xml_document document;
  // Parsed once before the loop, which leaves only the serialising and the file writing in the
  // measured time.
  document.load_file(MapFile.c_str());
  const std::string target = Folder + "/Pugixml.gamemap";
  for (auto _ : State) benchmark::DoNotOptimize(document.save_file(target.c_str(), "  "));
}

}  // namespace

BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PugixmlSerialise)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadTree)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveMap)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  StartEngine();
  Prepare();
  TRatioReporter reporter({{"BM_LoadMap", "BM_PugixmlParse"},
                           {"BM_ReadTree", "BM_PugixmlParse"},
                           {"BM_SaveMap", "BM_PugixmlSerialise"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // As a global, the map would otherwise outlive main, and so be destroyed only after the project
  // was cleared and the engine stopped.
  Map.reset();
  GameHost().Project->Clear();
  StopEngine();
  std::filesystem::remove_all(Folder);
  benchmark::Shutdown();
  return 0;
}
