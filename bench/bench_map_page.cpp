// Frame timings of the map page under a real display (run under Xvfb): a 255 x 255 map full of tiles
// and objects at zoom 1 in a 1920 x 1080 view. Prints the time from a press to the finished frame
// (median of 100), the frame rate of a 500-cell drag, the frame time of zooming and scrolling, and the
// processor share while idle; as reference, a bare frame (clear and present) and a frame drawing all of
// the view. A frame counts once the display server has taken it; a step once the controls the input
// changed (zoom box, scroll bars, labels) have repainted and reached the server too.
//   xvfb-run -a -s "-screen 0 2560x1440x24" build/bench/bench_map_page
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTabBar>
#include <QWheelEvent>
#include <xcb/xcb.h>

#include "EditorApplication.h"
#include "EditorCommandLine.h"
#include "EditorStartup.h"
#include "GameHost.h"
#include "GameProjects.h"
#include "GameUnits.h"
#include "KitRecording.h"
#include "MainFormUnit.h"
#include "MapFormUnit.h"
#include "ObjectTabsFrameUnit.h"
#include "OpenGLPanel.h"

namespace {
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The value that Share of v (0..1) does not exceed.
double Percentile(std::vector<double> v, double Share) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(Share * double(v.size())))];
}

double Median(std::vector<double> v) { return Percentile(std::move(v), 0.5); }

// Returns once the display server has handled every request sent so far (a frame's picture among
// them), handling none of our events meanwhile. QGuiApplication::sync handles the pending events
// first: the controls an input changed would repaint inside its frame's time.
void DisplayRoundTrip() {
  xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Frame: from the input to its frame on screen. Step: until the controls it changed are on screen too.
struct TTimes {
  double Frame, Step;
};

void Report(const char* What, const std::vector<TTimes>& Times) {
  std::vector<double> frames, steps;
  for (const TTimes& t : Times) {
    frames.push_back(t.Frame);
    steps.push_back(t.Step);
  }
  std::printf("%s: median %.2f ms, 90th percentile %.2f ms, worst %.2f ms per frame; with the controls repainted "
              "median %.2f ms, 90th percentile %.2f ms\n",
              What, Median(frames), Percentile(frames, 0.9), Percentile(frames, 1), Median(steps), Percentile(steps, 0.9));
}

// The machine's load average over the last 1, 5 and 15 minutes: wall-clock figures under Xvfb's
// software rasterizer swing with it.
std::string LoadAverage() {
  std::FILE* file = std::fopen("/proc/loadavg", "r");
  if (!file) return "unknown";
  double one = 0, five = 0, fifteen = 0;
  const bool read = std::fscanf(file, "%lf %lf %lf", &one, &five, &fifteen) == 3;
  std::fclose(file);
  if (!read) return "unknown";
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
  return text;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class TTiming {
public:
  explicit TTiming(TMapForm& Page) : FPage(Page), FPanel(*Page.PanelMapView) {

  }
  // Input, then the event loop until the page has finished the frame it causes (the buffers swapped
  // and the drawing waited for) and the display server has taken it: the frame's time. Then the events
  // left (the controls the input changed repainting) are handled and reach the server: the step's.
  TTimes Frame(const std::function<void()>& Input) {
    const int frames = FPage.FrameCount();
    const auto start = Clock::now();
    Input();
    while (FPage.FrameCount() == frames) {
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      if (Clock::now() - start > std::chrono::seconds(2)) {
        std::printf("no frame within 2 s\n");
        std::exit(1);
      }
    }
    DisplayRoundTrip();
    const double frame = Ms(Clock::now() - start);
    QApplication::processEvents();
    DisplayRoundTrip();
    return {frame, Ms(Clock::now() - start)};
  }
  // Input as the panel's native window passes it on.
  void Mouse(QEvent::Type Type, QPoint At, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
    QMouseEvent e(Type, At, FPanel.mapToGlobal(At), Button, Buttons, {});
    if (Type == QEvent::MouseButtonPress) emit FPanel.MouseDown(&e);
    if (Type == QEvent::MouseMove) emit FPanel.MouseMove(&e);
    if (Type == QEvent::MouseButtonRelease) emit FPanel.MouseUp(&e);
  }
  void Key(int KeyCode) {
    QKeyEvent e(QEvent::KeyPress, KeyCode, {});
    emit FPanel.KeyDown(&e);
  }
  void Wheel(int Delta) {
    QWheelEvent e(QPointF(100, 100), FPanel.mapToGlobal(QPointF(100, 100)), {}, {0, Delta}, {}, {}, Qt::NoScrollPhase,
                  false);
    emit FPanel.MouseWheel(&e);
  }
  // The references: a frame drawing all of the view (kept, or straight into the window), and the bare
  // panel's, cleared and presented with nothing drawn.
  double WholeFrame(bool Kept) {
    const auto start = Clock::now();
    Kept ? FPanel.Redraw() : FPanel.RedrawUnkept();
    DisplayRoundTrip();
    return Ms(Clock::now() - start);
  }
  double BareFrame() {
    auto render = std::move(FPanel.OnRender);
    const double ms = WholeFrame(true);
    FPanel.OnRender = std::move(render);
    return ms;
  }

  TMapForm& FPage;
  TOpenGLPanel& FPanel;
};

// The piece becomes the browser's selected entry, as a click on it would make it.
void Select(TMapForm& Page, const TMapPiece* Piece) {
  const int tab = Piece->ClassType() == TMapTile::ClassInfo() ? 0 : 1;
  if (Page.ObjectTabs->TabBar->currentIndex() != tab) Page.ObjectTabs->TabBar->setCurrentIndex(tab);
  Page.ObjectTabs->RefreshCategories(Piece);
  Page.ObjectTabs->RefreshList(Piece);
}
}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // Recovery copies of this run stay out of the user's own state folder.
  QTemporaryDir state;
  qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
  TEditorApplication app(argc, argv);
  if (!qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
    std::printf("needs an X display (run it under xvfb-run)\n");
    return 1;
  }
  TEditorEngine engine;
  // The bundled sample project, its pictures drawn as the designer sees them.
  const std::unique_ptr<TEditor> editor = StartEditor({TARN_DATA_DIR, "Tutorial", "Map", {}});
  TMainForm& main = editor->MainForm();
  auto* page = static_cast<TMapForm*>(main.Page(SMapTab));
  QApplication::processEvents();

  TMapDocument& doc = page->Document();
  doc.NewMap(255, 255);
  TMapPiece* grass = GameHost().Project->Tiles().ObjectsByIndex(0);
  TMapPiece* water = GameHost().Project->Tiles().ObjectsByIndex(1);
  TMapPiece* tree = GameHost().Project->Objects().ObjectsByIndex(0);
  doc.BeginEdit("Fill");
  for (int x = 0; x < 255; ++x)
    for (int y = 0; y < 255; ++y)
      doc.EditCell(x, y, {(x + y) % 7 ? grass->Name() : water->Name(), (x * y) % 5 ? "" : tree->Name(), nullptr});
  doc.EndEdit();
  page->SpinZoom->setValue(1);
  // The view at 1920 x 1080: the window grows by what the view lacks.
  const QSize lack = QSize(1920, 1080) - page->PanelMapView->size();
  main.resize(main.size() + lack);
  for (int i = 0; i < 20 && page->PanelMapView->size() != QSize(1920, 1080); ++i)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  std::printf("load average %s\n", LoadAverage().c_str());
  std::printf("view %d x %d, map %d x %d at zoom %d\n", page->PanelMapView->width(), page->PanelMapView->height(),
              page->Map().Width(), page->Map().Height(), page->Map().Zoom());
  TTiming timing(*page);
  for (int i = 0; i < 10; ++i) page->PanelMapView->Redraw();  // warm up: textures uploaded

  // Processor time over all threads (the rasterizer's too) shifts less with the machine's load than
  // the wall clock does.
  const auto reference = [](const std::function<double()>& Frame, double& Cpu) {
    std::vector<double> wall;
    const double cpuStart = CpuSeconds();
    for (int i = 0; i < 100; ++i) wall.push_back(Frame());
    Cpu = (CpuSeconds() - cpuStart) * 10;
    return Median(wall);
  };
  double bareCpu = 0, wholeCpu = 0, unkeptCpu = 0;
  const double bare = reference([&] { return timing.BareFrame(); }, bareCpu);
  const double whole = reference([&] { return timing.WholeFrame(true); }, wholeCpu);
  const double unkept = reference([&] { return timing.WholeFrame(false); }, unkeptCpu);
  std::printf("a frame drawing all of the view: median %.2f ms, processor %.2f ms; straight into the window %.2f ms, "
              "%.2f ms (bare frame: %.2f ms, %.2f ms)\n",
              whole, wholeCpu, unkept, unkeptCpu, bare, bareCpu);

  // Press to finished frame: each press places a tile that differs from the cell's.
  std::vector<TTimes> press;
  for (int i = 0; i < 100; ++i) {
    const TMapPiece* piece = i % 2 ? grass : water;
    Select(*page, piece);
    const QPoint at(16 + 32 * (i % 50), 16 + 32 * (i / 50));
    press.push_back(timing.Frame([&] { timing.Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }));
    timing.Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, {});
  }
  Report("press to frame", press);

  // A drag across 500 cells, a frame after each cell, as fast as the page keeps up (everything the
  // moves cause counted, the coordinates label too).
  Select(*page, tree);
  timing.Frame([&] { timing.Mouse(QEvent::MouseButtonPress, {16, 16}, Qt::LeftButton, Qt::LeftButton); });
  const auto dragStart = Clock::now();
  int cells = 0;
  for (int row = 0; cells < 500; ++row)
    for (int col = 1; col < 50 && cells < 500; ++col, ++cells) {
      const int x = row % 2 ? 16 + 32 * (50 - col) : 16 + 32 * col;
      timing.Frame([&] { timing.Mouse(QEvent::MouseMove, {x, 16 + 32 * row}, Qt::NoButton, Qt::LeftButton); });
    }
  const double dragMs = Ms(Clock::now() - dragStart);
  timing.Mouse(QEvent::MouseButtonRelease, {16, 16}, Qt::LeftButton, {});
  std::printf("drag across %d cells: %.1f frames per second (%.2f ms per frame)\n", cells, cells * 1000.0 / dragMs,
              dragMs / cells);

  // Zooming (1, 2, 3, 2, 1, ...) and scrolling.
  std::vector<TTimes> zoom, scroll;
  for (int i = 0; i < 100; ++i) zoom.push_back(timing.Frame([&] { timing.Wheel(i % 4 < 2 ? 120 : -120); }));
  page->SpinZoom->setValue(1);
  QApplication::processEvents();
  for (int i = 0; i < 100; ++i)
    scroll.push_back(timing.Frame([&] { timing.Key(i % 20 < 10 ? Qt::Key_Right : Qt::Key_Down); }));
  Report("zoom", zoom);
  Report("scroll", scroll);

  // Idle: the page shown, nothing happening, for ten seconds of the real event loop.
  const double cpu0 = CpuSeconds();
  QElapsedTimer wall;
  wall.start();
  QEventLoop idle;
  QTimer::singleShot(10000, &idle, &QEventLoop::quit);
  idle.exec();
  const double cpu = CpuSeconds() - cpu0;
  std::printf("idle: %.2f %% of one core over %.1f s\n", 100.0 * cpu / (wall.elapsed() / 1000.0), wall.elapsed() / 1000.0);

  // The engine's share of a frame: the same view drawn into the recording context, nothing rasterized.
  {
    TKitRecordingContext recording;
    recording.SetRecording(false);
    recording.Screen().SetSize(1920, 1080);
    TKitContextScope scope(&recording);
    page->Map().SetZoom(1);
    page->Map().ScrollTo(0, 0);
    std::vector<double> cpu;
    for (int i = 0; i < 100; ++i) {
      const auto start = Clock::now();
      page->Map().Render(10.0f);
      cpu.push_back(Ms(Clock::now() - start));
    }
    std::printf("the engine's drawing of one such frame, without rasterizing: median %.2f ms\n", Median(cpu));
  }
  std::printf("load average %s\n", LoadAverage().c_str());
  doc.UndoStack().setClean();
  return 0;
}
