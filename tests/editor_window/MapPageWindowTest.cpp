// The map page on a real (virtual) display with OpenGL: pieces placed by presses on the view are drawn,
// saved, and read back the same.
#include <QMouseEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QElapsedTimer>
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
}  // namespace

TEST(MapPageWindow, PiecesPlacedByPressesAreDrawnSavedAndReadBack) {
  QTemporaryDir temp;
  qputenv("XDG_STATE_HOME", temp.path().toLocal8Bit());  // recovery copies stay in the test's folder
  const std::unique_ptr<TEditor> editor = StartEditor({std::string(TARN_BIN_DIR) + "/Data", "Tutorial", "Map", {}});
  TMainForm& main = editor->MainForm();
  QElapsedTimer waited;
  waited.start();
  while (!(main.windowHandle() && main.windowHandle()->isExposed()) && waited.elapsed() < 10000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(main.windowHandle()->isExposed());
  auto* page = dynamic_cast<TMapForm*>(main.Page(SMapTab));
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->PanelMapView->HasContext());

  page->Document().NewMap(4, 4);
  TMapPiece* tile = GameHost().Project->Tiles().ObjectsByIndex(0);
  page->ObjectTabs->TabBar->setCurrentIndex(0);
  page->ObjectTabs->RefreshCategories(tile);
  page->ObjectTabs->RefreshList(tile);
  ASSERT_EQ(page->ObjectTabs->SelectedPiece(), tile);
  // Zoom 2: 64-pixel cells from the top left.
  for (QPoint cell : {QPoint(1, 1), QPoint(2, 1), QPoint(0, 3)}) Press(*page->PanelMapView, cell * 64 + QPoint(32, 32));
  EXPECT_EQ(page->Map().TileAt(2, 1), tile);

  // The next frame shows the tile where it was placed, navy in empty cells and beyond the map.
  QImage seen;
  const auto render = page->PanelMapView->OnRender;
  page->PanelMapView->OnRender = [&](TOpenGLPanel* Sender) {
    render(Sender);
    const double ratio = Sender->devicePixelRatioF();
    seen = Sender->KitContext()->ReadPixels(int(Sender->width() * ratio), int(Sender->height() * ratio));
  };
  page->Idle(1.0f);
  page->PanelMapView->OnRender = render;
  ASSERT_FALSE(seen.isNull());
  const QRgb navy = qRgb(0, 0, 128);
  EXPECT_NE(seen.pixel(96, 96), navy);
  EXPECT_EQ(seen.pixel(3 * 64 + 32, 3 * 64 + 32), navy);
  EXPECT_EQ(seen.pixel(4 * 64 + 40, 40), navy);

  const std::string file = temp.filePath("placed.gamemap").toStdString();
  page->Document().SaveAs(file);
  const std::string saved = Saved(page->Document());
  page->Document().NewMap(8, 8);
  ASSERT_TRUE(page->OpenMapFile(QString::fromStdString(file)));
  EXPECT_EQ(Saved(page->Document()), saved);
  EXPECT_EQ(page->Map().TileAt(0, 3), tile);
}
