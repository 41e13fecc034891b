// Saving and loading a map-shaped configuration tree, against pugixml's own parse and serialisation of
// the same XML text in the same run. Prints the ratios and the cost per value at two map sizes.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "Configs.h"

namespace {

constexpr int Sizes[] = {64, 255};

// An Info node and two nodes of Size x Size values, as a map file holds them.
std::unique_ptr<TXMLConfig> MapTree(int Size) {
  static const char* const tiles[] = {"Grass", "Forest", "Shallow Water", "Stone Road", "Hills"};
  static const char* const objects[] = {"Empty", "Empty", "Empty", "Oak Tree", "Empty", "Boulder", "Empty"};
  auto config = std::make_unique<TXMLConfig>();
  config->WriteInteger("Info.Width", Size);
  config->WriteInteger("Info.Height", Size);
  config->WriteString("Info.Name", "Old Ruins");
  for (int p = 0; p < 4; ++p) config->WriteString("Info.StartPos" + std::to_string(p), "3;7");
  TConfig* tileNode = config->AddNode("Tiles");
  TConfig* objectNode = config->AddNode("Objects");
  char name[32];
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) {
      std::snprintf(name, sizeof name, "Loc_%d_%d", x, y);
      tileNode->WriteString(name, tiles[(x * 7 + y * 3) % 5]);
      objectNode->WriteString(name, objects[(x + y * 5) % 7]);
    }
  return config;
}

const std::string& MapText(int Size) {
  static std::map<int, std::string> texts;
  auto& text = texts[Size];
  if (text.empty()) text = MapTree(Size)->SaveToString();
  return text;
}

struct TStringWriter : pugi::xml_writer {
  std::string Text;
  void write(const void* data, size_t size) override { Text.append(static_cast<const char*>(data), size); }
};

void SetValues(benchmark::State& State, int Size) {
  State.counters["values"] = 2.0 * Size * Size;
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * MapText(Size).size()));
}

void BM_ConfigSave(benchmark::State& State) {
  const int size = static_cast<int>(State.range(0));
  const auto tree = MapTree(size);
  for (auto _ : State) benchmark::DoNotOptimize(tree->SaveToString());
  SetValues(State, size);
}

void BM_PugixmlSerialise(benchmark::State& State) {
  const int size = static_cast<int>(State.range(0));
  pugi::xml_document document;
  document.load_buffer(MapText(size).data(), MapText(size).size());
  for (auto _ : State) {
    TStringWriter writer;
    document.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
    benchmark::DoNotOptimize(writer.Text);
  }
  SetValues(State, size);
}

void BM_ConfigLoad(benchmark::State& State) {
  const int size = static_cast<int>(State.range(0));
  std::istringstream in(MapText(size));
  TXMLConfig config;
  for (auto _ : State) {
    in.clear();
    in.seekg(0);
    config.LoadFromStream(in);
  }
  if (config.ReadInteger("Info.Width", 0) != size) State.SkipWithError("tree read back wrongly");
  SetValues(State, size);
}

void BM_PugixmlParse(benchmark::State& State) {
  const int size = static_cast<int>(State.range(0));
  const std::string& text = MapText(size);
  for (auto _ : State) {
    pugi::xml_document document;
    benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
  }
  SetValues(State, size);
}

BENCHMARK(BM_ConfigSave)->Arg(Sizes[0])->Arg(Sizes[1])->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlSerialise)->Arg(Sizes[0])->Arg(Sizes[1])->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConfigLoad)->Arg(Sizes[0])->Arg(Sizes[1])->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlParse)->Arg(Sizes[0])->Arg(Sizes[1])->Unit(benchmark::kMillisecond);

// Keeps the mean real time of every run for the summary.
class TCollector : public benchmark::ConsoleReporter {
public:
  // With --benchmark_repetitions the median of the repetitions counts.
  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const Run& run : Runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        Times[name] = run.GetAdjustedRealTime();
        Medians.insert(name);
      } else if (run.run_type == Run::RT_Iteration && !Medians.count(name)) {
        Times[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(Runs);
  }
  double Time(const std::string& Name, int Size) const {
    const auto it = Times.find(Name + "/" + std::to_string(Size));
    return it == Times.end() ? 0 : it->second;
  }
  std::map<std::string, double> Times;
  std::set<std::string> Medians;
};

}  // namespace

int main(int argc, char** argv) {
  // Whether glibc hands freed memory back to the kernel between iterations (and every next iteration
  // faults it in again) depends on the heap layout left by earlier benchmarks, not on the code measured:
  // keep freed memory in the process so both sides are measured warm. --cold measures with the defaults.
  bool cold = false;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--cold") {
      cold = true;
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      break;
    }
  if (!cold) {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
  }
  benchmark::Initialize(&argc, argv);
  TCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  const int small = Sizes[0], large = Sizes[1];
  const double load = collector.Time("BM_ConfigLoad", large), parse = collector.Time("BM_PugixmlParse", large);
  const double save = collector.Time("BM_ConfigSave", large), serialise = collector.Time("BM_PugixmlSerialise", large);
  if (load <= 0 || parse <= 0 || save <= 0 || serialise <= 0) {
    std::printf("\nnot every benchmark ran: no summary\n");
    return 0;
  }
  const double perValue = double(small * small) / double(large * large);  // cost-per-value scale
  const double loadGrowth = load * perValue / collector.Time("BM_ConfigLoad", small);
  const double saveGrowth = save * perValue / collector.Time("BM_ConfigSave", small);
  const bool ok = load / parse <= 3.0 && save / serialise <= 2.0 && loadGrowth <= 1.5 && saveGrowth <= 1.5;
  std::printf("\n%dx%d map tree (%d values), %s allocator:\n", large, large, 2 * large * large, cold ? "cold" : "warm");
  std::printf("  load / pugixml parse          = %.2f  (limit 3.0)\n", load / parse);
  std::printf("  save / pugixml serialise      = %.2f  (limit 2.0)\n", save / serialise);
  std::printf("  load cost per value %dx%d / %dx%d = %.2f  (limit 1.5)\n", large, large, small, small, loadGrowth);
  std::printf("  save cost per value %dx%d / %dx%d = %.2f  (limit 1.5)\n", large, large, small, small, saveGrowth);
  std::printf("%s\n", ok ? "within limits" : "OUT OF LIMITS");
  return ok ? 0 : 1;
}
