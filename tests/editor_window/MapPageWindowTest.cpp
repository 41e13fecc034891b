// The map page on a real (virtual) display with OpenGL: pieces placed by presses on the view are drawn,
// saved, and read back the same.
#include <functional>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QWheelEvent>
#include <QWindow>

#include "Configs.h"
#include "EditorCommandLine.h"
#include "GameHost.h"
#include "GameProjects.h"
#include "MainFormUnit.h"
#include "MapFormUnit.h"
#include "ObjectTabsFrameUnit.h"
#include "OpenGLPanel.h"
#include "editor/EditorTestSupport.h"

namespace {
std::string Saved(const TMapDocument& Document) {
  TXMLConfig config;
  SaveMapToConfig(Document.Map(), Document.Name(), config);
  return config.SaveToString();
}

void Press(TOpenGLPanel& Panel, QPoint At) {
  QMouseEvent down(QEvent::MouseButtonPress, At, Panel.mapToGlobal(At), Qt::LeftButton, Qt::LeftButton, {});
  emit Panel.MouseDown(&down);
  QMouseEvent up(QEvent::MouseButtonRelease, At, Panel.mapToGlobal(At), Qt::LeftButton, {}, {});
  emit Panel.MouseUp(&up);
}

class MapPageWindow : public ::testing::Test {
protected:
  void SetUp() override {
    qputenv("XDG_STATE_HOME", Temp.path().toLocal8Bit());  // recovery copies stay in the test's folder
    Editor = StartEditor({std::string(TARN_BIN_DIR) + "/Data", "Tutorial", "Map", {}});
    TMainForm& main = Editor->MainForm();
    QElapsedTimer waited;
    waited.start();
    while (!(main.windowHandle() && main.windowHandle()->isExposed()) && waited.elapsed() < 10000)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(main.windowHandle()->isExposed());
    Page = dynamic_cast<TMapForm*>(main.Page(SMapTab));
    ASSERT_TRUE(Page);
    ASSERT_TRUE(Page->PanelMapView->HasContext());
  }
  void Select(TMapPiece* Piece, int Tab) {
    Page->ObjectTabs->TabBar->setCurrentIndex(Tab);
    Page->ObjectTabs->RefreshCategories(Piece);
    Page->ObjectTabs->RefreshList(Piece);
    ASSERT_EQ(Page->ObjectTabs->SelectedPiece(), Piece);
  }
  // A frame drawing all of the view.
  QImage WholeFrame() {
    return Seen([this] { Page->PanelMapView->Redraw(); });
  }
  // The picture the panel keeps after the last frame Draw causes (whatever part of the view it redraws).
  QImage Seen(const std::function<void()>& Draw) {
    QImage seen;
    const auto render = Page->PanelMapView->OnRender;
    Page->PanelMapView->OnRender = [&](TOpenGLPanel* Sender) {
      render(Sender);
      const double ratio = Sender->devicePixelRatioF();
      seen = Sender->KitContext()->ReadPixels(int(Sender->width() * ratio), int(Sender->height() * ratio));
    };
    Draw();
    Page->PanelMapView->OnRender = render;
    return seen;
  }

  QTemporaryDir Temp;
  std::unique_ptr<TEditor> Editor;
  TMapForm* Page = nullptr;
};
}  // namespace

TEST_F(MapPageWindow, PiecesPlacedByPressesAreDrawnSavedAndReadBack) {
  TMapForm* page = Page;
  page->Document().NewMap(4, 4);
  TMapPiece* tile = GameHost().Project->Tiles().ObjectsByIndex(0);
  Select(tile, 0);
  // Zoom 2: 64-pixel cells from the top left. Each press is answered by a frame; the last shows the
  // tiles where they were placed, navy in empty cells and beyond the map.
  const QImage seen = Seen([&] {
    for (QPoint cell : {QPoint(1, 1), QPoint(2, 1), QPoint(0, 3)}) Press(*page->PanelMapView, cell * 64 + QPoint(32, 32));
  });
  EXPECT_EQ(page->Map().TileAt(2, 1), tile);
  ASSERT_FALSE(seen.isNull());
  const QRgb navy = qRgb(0, 0, 128);
  EXPECT_NE(seen.pixel(96, 96), navy);
  EXPECT_EQ(seen.pixel(3 * 64 + 32, 3 * 64 + 32), navy);
  EXPECT_EQ(seen.pixel(4 * 64 + 40, 40), navy);

  const std::string file = Temp.filePath("placed.gamemap").toStdString();
  page->Document().SaveAs(file);
  const std::string saved = Saved(page->Document());
  page->Document().NewMap(8, 8);
  ASSERT_TRUE(page->OpenMapFile(QString::fromStdString(file)));
  EXPECT_EQ(Saved(page->Document()), saved);
  EXPECT_EQ(page->Map().TileAt(0, 3), tile);
}

// Frames that redraw only what changed (painted cells, the hover frame, a scrolled view) leave the very
// picture a frame drawing everything gives.
TEST_F(MapPageWindow, PartialFramesShowWhatAWholeFrameShows) {
  TMapPiece* grass = GameHost().Project->Tiles().ObjectsByIndex(0);
  TMapPiece* water = GameHost().Project->Tiles().ObjectsByIndex(1);
  TMapPiece* tree = GameHost().Project->Objects().ObjectsByIndex(0);
  TMapDocument& doc = Page->Document();
  doc.NewMap(60, 60);
  doc.BeginEdit("Fill");
  for (int x = 0; x < 60; ++x)
    for (int y = 0; y < 60; ++y) doc.EditCell(x, y, {(x + y) % 3 ? grass->Name() : water->Name(), (x * y) % 4 ? "" : tree->Name(), nullptr});
  doc.EndEdit();
  doc.SetStartPosition(1, {3, 2});
  Page->SpinZoom->setValue(1);
  Page->Idle(1.0f);
  TOpenGLPanel& panel = *Page->PanelMapView;
  const auto mouse = [&](QEvent::Type Type, QPoint At, Qt::MouseButtons Buttons) {
    QMouseEvent e(Type, At, panel.mapToGlobal(At), Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Buttons, {});
    if (Type == QEvent::MouseButtonPress) emit panel.MouseDown(&e);
    if (Type == QEvent::MouseMove) emit panel.MouseMove(&e);
    if (Type == QEvent::MouseButtonRelease) emit panel.MouseUp(&e);
  };
  const auto key = [&](int Key) {
    QKeyEvent e(QEvent::KeyPress, Key, {});
    emit panel.KeyDown(&e);
  };
  const auto wheel = [&](int Delta) {
    QWheelEvent e(QPointF(50, 50), panel.mapToGlobal(QPointF(50, 50)), {}, {0, Delta}, {}, {}, Qt::NoScrollPhase, false);
    emit panel.MouseWheel(&e);
  };
  struct TStep {
    const char* What;
    std::function<void()> Do;
  };
  const std::vector<TStep> steps{
      {"a press", [&] { Select(water, 0); mouse(QEvent::MouseButtonPress, {3 * 32 + 5, 2 * 32 + 5}, Qt::LeftButton); }},
      {"a drag", [&] { mouse(QEvent::MouseMove, {9 * 32 + 5, 5 * 32 + 20}, Qt::LeftButton); }},
      {"the release and hovering on", [&] {
         mouse(QEvent::MouseButtonRelease, {9 * 32 + 5, 5 * 32 + 20}, {});
         mouse(QEvent::MouseMove, {4 * 32 + 5, 2 * 32 + 5}, {});
       }},
      {"scrolling right", [&] { key(Qt::Key_Right); }},
      {"scrolling down twice", [&] { key(Qt::Key_Down); key(Qt::Key_Down); }},
      {"the scroll bar", [&] { Page->ScrollX->setValue(Page->ScrollX->value() + 77); }},
      {"a scroll and a painted cell in one frame", [&] {
         key(Qt::Key_Left);
         Select(tree, 1);
         mouse(QEvent::MouseButtonPress, {6 * 32 + 5, 6 * 32 + 5}, Qt::LeftButton);
         mouse(QEvent::MouseButtonRelease, {6 * 32 + 5, 6 * 32 + 5}, {});
       }},
      {"undo", [&] { doc.UndoStack().undo(); }},
      // Zoom frames go straight to the window: the picture kept from before is of another view.
      {"zooming in and out", [&] { wheel(120); wheel(-120); }},
      {"a scroll between zooming in and out, then hovering", [&] {
         wheel(120);
         key(Qt::Key_Right);
         wheel(-120);
         mouse(QEvent::MouseMove, {5 * 32 + 5, 3 * 32 + 5}, {});
       }},
  };
  for (const TStep& step : steps) {
    // Input on the view draws its frame at once; the rest waits for the next tick.
    const QImage partial = Seen([&] {
      step.Do();
      Page->Idle(1.0f);
    });
    ASSERT_FALSE(partial.isNull()) << step.What;
    EXPECT_TRUE(partial == WholeFrame()) << step.What;
  }
}
