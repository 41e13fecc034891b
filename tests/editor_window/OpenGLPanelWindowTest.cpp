// The OpenGL panel on a real (virtual) display: its context's life cycle, bounds and drawing.
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>

#include "OpenGLPanel.h"
#include "editor/EditorTestSupport.h"

namespace {
class OpenGLPanelTest : public ::testing::Test {
protected:
  void SetUp() override {
    Panel.SetBounds(0, 0, 160, 120);
    Panel.show();
    QApplication::processEvents();
  }
  TOpenGLPanel Panel;
};
}  // namespace

TEST_F(OpenGLPanelTest, CreateContextTwiceLeavesOneLiveContext) {
  Panel.CreateContext();
  ASSERT_TRUE(Panel.HasContext());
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
  EXPECT_GE(format.depthBufferSize(), 16);
  Panel.DestroyContext();
  EXPECT_FALSE(Panel.HasContext());
  EXPECT_EQ(KitContext(), nullptr);
  EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}

TEST_F(OpenGLPanelTest, HeightZeroGivesAViewportOfOne) {
  Panel.CreateContext();
  Panel.SetBounds(0, 0, 120, 0);
  EXPECT_EQ(Panel.KitContext()->Screen().Height(), 1);
  EXPECT_EQ(Panel.KitContext()->Screen().Width(), 120);
  GLint viewport[4] = {};
  Panel.RenderingContext()->functions()->glGetIntegerv(GL_VIEWPORT, viewport);
  const double ratio = Panel.devicePixelRatioF();
  EXPECT_EQ(viewport[2], int(120 * ratio));
  EXPECT_EQ(viewport[3], int(1 * ratio));
}

TEST_F(OpenGLPanelTest, RedrawClearsToTheClearColourAndDrawsTopDown) {
  QImage white(1, 1, QImage::Format_ARGB32);
  white.fill(qRgb(255, 255, 255));
  TKitTexture texture(white);  // made before the context: uploaded when first drawn in it
  Panel.CreateContext();
  Panel.KitContext()->Screen().SetClearColor({0, 0, 0.5f, 1});
  QImage seen;
  int renders = 0;
  Panel.OnRender = [&](TOpenGLPanel* sender) {
    ++renders;
    texture.Draw({10, 5, 20, 8, 0, 0, 1, 1}, {1, 1, 0, 1});
    const double ratio = sender->devicePixelRatioF();
    seen = sender->KitContext()->ReadPixels(int(sender->width() * ratio), int(sender->height() * ratio));
  };
  Panel.Redraw();
  ASSERT_EQ(renders, 1);
  ASSERT_FALSE(seen.isNull());
  EXPECT_EQ(seen.pixel(100, 100), qRgb(0, 0, 128));
  EXPECT_EQ(seen.pixel(12, 6), qRgb(255, 255, 0));
  EXPECT_EQ(seen.pixel(12, 8), qRgb(0, 0, 128));
  Panel.OnRender = nullptr;
  Panel.Redraw();  // the cleared background only
}
