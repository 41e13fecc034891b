// The OpenGL panel on a real (virtual) display: its context's life cycle, bounds and drawing, and the
// map drawn through it.
#include <filesystem>

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QProcess>

#include "GameGraphics.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GameProjects.h"
#include "InterfaceFonts.h"
#include "OpenGLPanel.h"
#include "editor/EditorTestSupport.h"

namespace {
// A shown 160 x 120 panel, new for each test. The tests call CreateContext themselves, since its
// effects are what they check.
class OpenGLPanelTest : public ::testing::Test {
protected:
  void SetUp() override {
    Panel.SetBounds(0, 0, 160, 120);
    Panel.show();
    // Lets the window system act on show() before a test asks for a context.
    QApplication::processEvents();
  }
  TOpenGLPanel Panel;
};
}  // namespace

TEST_F(OpenGLPanelTest, CreateContextTwiceLeavesOneLiveContext) {
  Panel.CreateContext();
  ASSERT_TRUE(Panel.HasContext());
  // A QPointer turns null when its object is destroyed. Comparing addresses would prove less, as a
  // new context may reuse the old one's memory.
  QPointer<QOpenGLContext> first = Panel.RenderingContext();
  EXPECT_EQ(QOpenGLContext::currentContext(), first.data());
  EXPECT_EQ(KitContext(), Panel.KitContext());
  Panel.CreateContext();
  EXPECT_TRUE(first.isNull());
  EXPECT_NE(Panel.RenderingContext(), nullptr);
  EXPECT_EQ(QOpenGLContext::currentContext(), Panel.RenderingContext());
  EXPECT_EQ(KitContext(), Panel.KitContext());
  const QSurfaceFormat format = Panel.RenderingContext()->format();
  EXPECT_EQ(format.swapBehavior(), QSurfaceFormat::DoubleBuffer);
  // At least 16, because a driver may give more depth bits than were asked for.
  EXPECT_GE(format.depthBufferSize(), 16);
  // Destroying must also reset both notions of a current context, the kit's and Qt's, so that
  // neither points to a dead one.
  Panel.DestroyContext();
  EXPECT_FALSE(Panel.HasContext());
  EXPECT_EQ(KitContext(), nullptr);
  EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}

TEST_F(OpenGLPanelTest, HeightZeroGivesAViewportOfOne) {
  Panel.CreateContext();
  // The resize comes after the context exists, so it is the panel's resizing that has to raise the
  // height from 0 to 1.
  Panel.SetBounds(0, 0, 120, 0);
  EXPECT_EQ(Panel.KitContext()->Screen().Height(), 1);
  EXPECT_EQ(Panel.KitContext()->Screen().Width(), 120);
  GLint viewport[4] = {};
  // Fills in x, y, width and height, in device pixels. With a ratio of 1.5 the width is 180 and
  // the height int(1.5) = 1.
  Panel.RenderingContext()->functions()->glGetIntegerv(GL_VIEWPORT, viewport);
  const double ratio = Panel.devicePixelRatioF();
  EXPECT_EQ(viewport[2], int(120 * ratio));
  EXPECT_EQ(viewport[3], int(1 * ratio));
}

TEST_F(OpenGLPanelTest, RedrawClearsToTheClearColourAndDrawsTopDown) {
  // A white texel takes on the colour it is drawn with, so {1, 1, 0, 1} must come out yellow.
  QImage white(1, 1, QImage::Format_ARGB32);
  white.fill(qRgb(255, 255, 255));
  TKitTexture texture(white);  // made before the context: uploaded when first drawn in it
  Panel.CreateContext();
  // Half of 255 is 127.5, which is read back as 128.
  Panel.KitContext()->Screen().SetClearColor({0, 0, 0.5f, 1});
  QImage seen;
  int renders = 0;
  Panel.OnRender = [&](TOpenGLPanel* sender) {
    ++renders;
    // The first four numbers are edges, not a size: rows 5 to 7 are covered and row 8 is
    // background again. Drawn bottom up, the rectangle would miss (12, 6).
    texture.Draw({10, 5, 20, 8, 0, 0, 1, 1}, {1, 1, 0, 1});
    const double ratio = sender->devicePixelRatioF();
    // Read inside the handler, while the frame is still in its buffer; after a swap the contents
    // of the back buffer are undefined.
    seen = sender->KitContext()->ReadPixels(int(sender->width() * ratio), int(sender->height() * ratio));
  };
  Panel.Redraw();
  ASSERT_EQ(renders, 1);
  ASSERT_FALSE(seen.isNull());
  EXPECT_EQ(seen.pixel(100, 100), qRgb(0, 0, 128));
  EXPECT_EQ(seen.pixel(12, 6), qRgb(255, 255, 0));
  EXPECT_EQ(seen.pixel(12, 8), qRgb(0, 0, 128));
  // The handler refers to locals of this test, and a panel without one must still be able to draw.
  Panel.OnRender = nullptr;
  Panel.Redraw();  // the cleared background only
}

// The map page's way of drawing: a panel whose OnRender draws the map through Render gives the very
// picture that tarnvale map render makes headless on OSMesa.
TEST(OpenGLPanelMap, DrawsTheSamePictureAsTheHeadlessRender) {
  const std::string data = std::string(TARN_BIN_DIR) + "/Data";
  const std::string mapFile = data + "/Tutorial/Scenarios/Old Ruins.gamemap";
  // The process id keeps test runs at the same time from overwriting each other's picture.
  const std::string headless = (std::filesystem::temp_directory_path() /
                                ("tarn-panel-map-" + std::to_string(QCoreApplication::applicationPid()) + ".png"))
                                   .string();
  QProcess tool;
  // The region starts at cell (2, 2) and is 5 x 4 cells. At zoom 2 a cell is 64 pixels, which
  // gives 320 x 256.
  tool.start(QString::fromStdString(std::string(TARN_BIN_DIR) + "/tarnvale"),
             {"map", "render", QString::fromStdString(mapFile), QString::fromStdString(headless), "--project",
              QString::fromStdString(data + "/Tutorial.gameproj"), "--zoom", "2", "--grid", "--region", "2,2,5,4"});
  ASSERT_TRUE(tool.waitForFinished(120000));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  const QImage expected = QImage(QString::fromStdString(headless)).convertToFormat(QImage::Format_ARGB32);
  // The picture is in memory by now. Removing the file before the size check leaves nothing behind
  // if that check fails.
  std::filesystem::remove(headless);
  ASSERT_EQ(expected.size(), QSize(5 * 64, 4 * 64));

  // The project belongs to the shared host, so its data folder is put back at the end for the
  // tests that follow.
  const std::string savedDataDir = GameHost().Project->DataDir();
  GameHost().Project->SetDataDir(data);
  GameHost().Project->LoadFromFile("Tutorial");
  std::string name;
  std::unique_ptr<TGameMap> map = LoadMapForEditor(mapFile, *GameHost().Project, name);
  TOpenGLPanel panel;
  panel.SetBounds(0, 0, 5 * 64, 4 * 64);
  panel.show();
  QApplication::processEvents();
  panel.CreateContext();
  ASSERT_TRUE(panel.HasContext());
  panel.KitContext()->Screen().SetClearColor({0, 0, 0, 0});
  // The fonts are shared too; clearing them keeps those of an earlier test out of the picture.
  GameHost().InterfaceFonts->Clear();
  LoadInterfaceFont("Interface\\Segoe16.phfnt", {0, 0, 0, 1});
  map->LoadImages();
  map->SetZoom(2);
  QImage seen;
  panel.OnRender = [&](TOpenGLPanel* sender) {
    map->SetViewport(0, 0, sender->width(), sender->height());
    // The region's first cell, (2, 2), in pixels: 128 from the left and from the top.
    map->ScrollTo(2 * 64, 2 * 64);
    map->Render(0.02f);
    seen = sender->KitContext()->ReadPixels(sender->width(), sender->height()).convertToFormat(QImage::Format_ARGB32);
  };
  panel.Redraw();
  EXPECT_EQ(seen, expected);
  panel.DestroyContext();
  // The map goes before the project is cleared, because its cells refer to pieces in the project's
  // catalogs.
  map.reset();
  GameHost().InterfaceFonts->Clear();
  GameHost().Project->Clear();
  GameHost().ImageManager->Clear();
  GameHost().Project->SetDataDir(savedDataDir);
}
