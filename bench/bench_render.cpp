// One frame of the map on OpenGL (OSMesa): a 255 x 255 map of the bundled project's pieces, every cell
// a tile, every other cell an object, 200 units in view, a 1920 x 1080 viewport at zoom 1 (about 2,000
// visible cells). Reference in the same run: the same number of textured quads from one texture atlas
// in one draw call (GL work runs on the driver's threads, so wall time is measured). Also Render's own CPU
// work, on the recording context with recording off.
#include <benchmark/benchmark.h>

#include <set>
#include <string>

#include "EngineStartup.h"
#include "GameBase.h"
#include "GameGraphics.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GamePlay.h"
#include "GameProjects.h"
#include "GameUnits.h"
#include "InterfaceFonts.h"
#include "KitOSMesa.h"
#include "KitRecording.h"
#include "bench_map_report.h"
#include "bench_tutorial_map.h"

namespace {

constexpr int Size = 255;
constexpr int ViewWidth = 1920, ViewHeight = 1080;
constexpr int Units = 200;

TKitOSMesaSurface* Surface = nullptr;
TGameMap* Map = nullptr;
int SpritesPerFrame = 0;

// The first cell in view; units stand in the viewport around it.
constexpr int FirstCol = 100, FirstRow = 110;

void Prepare() {
  GameHost().Project->SetDataDir(std::string(TARN_BIN_DIR) + "/Data");
  GameHost().Project->LoadFromFile("Tutorial");
  LoadInterfaceFont("Interface\\Segoe16.phfnt", {0, 0, 0, 1});
  Map = new TGameMap;
  FillWithTutorialPieces(*Map, Size);
  const auto& heroes = GameHost().Project->Heroes();
  auto* team = new TTeam("Bench");
  Map->Teams().AddObject(team);
  auto* player = new TPlayer("Bench", team);
  Map->Players().AddObject(player);
  team->Players().AddObject(player);
  for (int i = 0; i < Units; ++i) {
    const TMapPiece* model = heroes.ObjectsByIndex(i % heroes.Count());
    auto* hero = new THero(model->Name());
    hero->Image()->SetKitImage(model->Image()->KitImage());
    hero->SetLevel(1 + i % 20);
    player->Heroes().AddObject(hero);
    Map->PlacePiece(FirstCol + i % 20 * 3, FirstRow + i / 20 * 3, hero);
  }
  player->RebuildUnits();
  Map->LoadImages();
  Map->SetZoom(1);
  Map->SetViewport(0, 0, ViewWidth, ViewHeight);
  Map->ScrollTo(FirstCol * 32 + 16, FirstRow * 32 + 8);  // not cell-aligned: partial cells on every edge
  Map->SetShowGrid(true);
}

int VisibleCells() {
  const TVisibleRange r = Map->VisibleRange();
  return (r.LastCol - r.FirstCol + 1) * (r.LastRow - r.FirstRow + 1);
}

// Distinct textures a frame shows: pieces in view, shield, font, start marker.
int DistinctTextures() {
  std::set<const TKitTexture*> textures;
  const TVisibleRange r = Map->VisibleRange();
  for (int x = r.FirstCol; x <= r.LastCol; ++x)
    for (int y = r.FirstRow; y <= r.LastRow; ++y)
      for (const TMapPiece* piece : {static_cast<const TMapPiece*>(Map->TileAt(x, y)),
                                     static_cast<const TMapPiece*>(Map->ObjectAt(x, y)),
                                     static_cast<const TMapPiece*>(Map->UnitAt(x, y))})
        if (piece && piece->Image()->KitImage()) textures.insert(piece->Image()->KitImage()->Texture());
  for (const char* name : {"Graphics\\UnitShield.png", "Graphics\\StartPos.png"})
    textures.insert(GameHost().ImageManager->GetKitImage(name)->Texture());
  textures.insert(GameHost().InterfaceFonts->Find("Interface\\Segoe16.phfnt")->Texture());
  textures.erase(nullptr);
  return int(textures.size());
}

void BM_RenderFrame(benchmark::State& State) {
  Surface->MakeCurrent();
  TKitOpenGLContext& context = Surface->Context();
  for (auto _ : State) {
    context.Screen().Clear();
    context.ResetDrawCalls();
    Map->Render(0);
    context.Finish();
  }
  State.counters["DrawCalls"] = context.DrawCalls();
  State.counters["DistinctTextures"] = DistinctTextures();
  State.counters["VisibleCells"] = VisibleCells();
}

void BM_ReferenceAtlasFrame(benchmark::State& State) {
  Surface->MakeCurrent();
  TKitOpenGLContext& context = Surface->Context();
  // An atlas of 32 x 32 cells: each quad shows one of them, the quads laid out like the map's cells.
  QImage atlas(1024, 1024, QImage::Format_ARGB32);
  for (int y = 0; y < atlas.height(); ++y)
    for (int x = 0; x < atlas.width(); ++x) atlas.setPixel(x, y, qRgba(x / 4, y / 4, (x ^ y) & 0xFF, 255));
  TKitTexture texture(atlas);
  std::vector<TKitSprite> sprites;
  for (int i = 0; i < SpritesPerFrame; ++i) {
    const float x = float(i % 61 * 32 - 16), y = float(i / 61 % 35 * 32 - 8);
    const TKitRect source{(i % 32) * 32, (i / 32 % 32) * 32, 32, 32};
    sprites.push_back({TexturedQuad(x, y, source, 1024, 1024), {}, 0});
  }
  for (auto _ : State) {
    context.Screen().Clear();
    texture.DrawSprites(sprites);
    context.Finish();
  }
  State.counters["Quads"] = SpritesPerFrame;
}

void BM_RenderCpuRecording(benchmark::State& State) {
  TKitRecordingContext recording;
  recording.SetRecording(false);
  TKitContextScope scope(&recording);
  recording.Screen().SetSize(ViewWidth, ViewHeight);
  for (auto _ : State) Map->Render(0);
  State.counters["PerVisibleCell"] = benchmark::Counter(double(State.iterations()) * VisibleCells(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Sprites (and glyphs) one frame of Render draws: the reference draws as many.
int CountSprites() {
  TKitRecordingContext recording;
  TKitContextScope scope(&recording);
  recording.Screen().SetSize(ViewWidth, ViewHeight);
  Map->Render(0);
  return recording.QuadsDrawn();
}

}  // namespace

BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReferenceAtlasFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderCpuRecording)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  StartEngine();
  {
    TKitOSMesaSurface surface(ViewWidth, ViewHeight);
    Surface = &surface;
    Prepare();
    SpritesPerFrame = CountSprites();
    std::printf("Visible cells %d, sprites per frame %d, distinct textures %d\n", VisibleCells(), SpritesPerFrame,
                DistinctTextures());
    TRatioReporter reporter(std::vector<TRatioPair>{{"BM_RenderFrame", "BM_ReferenceAtlasFrame"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    delete Map;
    GameHost().InterfaceFonts->Clear();
    GameHost().Project->Clear();
    GameHost().ImageManager->Clear();
  }
  StopEngine();
  benchmark::Shutdown();
  return 0;
}
