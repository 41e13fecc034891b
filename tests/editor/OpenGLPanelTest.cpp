// The OpenGL panel where there is no OpenGL (Qt's offscreen platform): no context, no drawing, the
// error raised once, never a crash.
#include <QOpenGLContext>

#include "EditorTestSupport.h"
#include "Errors.h"
#include "OpenGLPanel.h"

TEST(OpenGLPanel, WithoutOpenGLDrawsNothingAndReportsTheErrorOnce) {
  TOpenGLPanel panel;
  panel.SetBounds(0, 0, 100, 80);  // before any context: only placed
  EXPECT_EQ(panel.width(), 100);
  panel.show();
  int renders = 0;
  panel.OnRender = [&](TOpenGLPanel* sender) {
    EXPECT_EQ(sender, &panel);
    ++renders;
  };
  std::string error = "no error";
  try {
    panel.CreateContext();
  } catch (const Exception& e) {
    error = e.what();
  }
  if (panel.HasContext()) GTEST_SKIP() << "this platform has OpenGL: the window tests cover it";
  EXPECT_TRUE(error == "Could not get device context!" || error == "Could not create rendering context!") << error;
  EXPECT_NO_THROW(panel.CreateContext());  // the same failure is not raised again
  EXPECT_FALSE(panel.HasContext());
  EXPECT_EQ(panel.KitContext(), nullptr);
  panel.Redraw();
  panel.SetBounds(0, 0, 50, 0);
  panel.repaint();
  EXPECT_GE(renders, 1);
  panel.DestroyContext();
}
