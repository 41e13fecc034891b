// Writing the picture of a whole 255 x 255 map at zoom 1 (8160 x 8160 pixels, the bundled project's
// tiles and objects, drawn on OSMesa as `tarnvale map render` draws it): our PNG encoder on all cores
// and on one thread, beside Qt's PNG writer at its default compression on the same picture (the
// reference). Reports each file's size.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImageWriter>

#include "EngineStartup.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GameProjects.h"
#include "InterfaceFonts.h"
#include "MapPicture.h"
#include "PngEncoder.h"
#include "bench_map_report.h"
#include "bench_tutorial_map.h"

namespace {

constexpr int Size = 255;
const TImageData* Picture = nullptr;

TImageData DrawPicture() {
  GameHost().Project->SetDataDir(std::string(TARN_BIN_DIR) + "/Data");
  GameHost().Project->LoadFromFile("Tutorial");
  LoadInterfaceFont("Interface\\Segoe16.phfnt", {0, 0, 0, 1});
  TGameMap map;
  FillWithTutorialPieces(map, Size);
  map.LoadImages();
  const QImage picture = DrawMapPicture(map, {0, 0, Size, Size}, 1);
  return TImageData(picture);
}

void EncodeOurs(benchmark::State& State, int Threads) {
  size_t bytes = 0;
  for (auto _ : State) bytes = EncodePng(*Picture, {6, Threads}).size();
  State.counters["FileBytes"] = double(bytes);
}
void BM_PngOurs(benchmark::State& State) { EncodeOurs(State, 0); }
void BM_PngOursOneThread(benchmark::State& State) { EncodeOurs(State, 1); }

void BM_PngQtWriter(benchmark::State& State) {
  qsizetype bytes = 0;
  for (auto _ : State) {
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(Picture->QtImage())) State.SkipWithError("Qt's PNG writer failed");
    bytes = file.size();
  }
  State.counters["FileBytes"] = double(bytes);
}

}  // namespace

BENCHMARK(BM_PngOurs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PngOursOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_PngQtWriter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  StartEngine();
  {
    const TImageData picture = DrawPicture();
    Picture = &picture;
    TRatioReporter reporter(std::vector<TRatioPair>{{"BM_PngOurs", "BM_PngQtWriter"},
                                                    {"BM_PngOursOneThread", "BM_PngQtWriter"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
  }
  StopEngine();
  benchmark::Shutdown();
  return 0;
}
