// The GLFW window of the game program, on a real (virtual) display.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "KitGLFW.h"

TEST(KitGLFWWindow, OpensCurrentDrawsAndCloses) {
  TKitGLFWWindow window(160, 120, "Tarnvale test", false);
  EXPECT_EQ(KitContext(), &window.Context());
  TKitScreen& screen = window.Context().Screen();
  EXPECT_EQ(screen.Width(), 160);
  EXPECT_EQ(screen.Height(), 120);
  EXPECT_EQ(screen.PixelRatio(), 1.0);
  EXPECT_EQ(glfwGetWindowAttrib(window.Handle(), GLFW_RESIZABLE), GLFW_FALSE);

  // The blue of 0.5 reads back as 128, since 0.5 * 255 = 127.5 is rounded up.
  screen.SetClearColor({0, 0, 0.5f, 1});
  screen.Clear();
  QImage white(1, 1, QImage::Format_ARGB32);
  white.fill(qRgb(255, 255, 255));
  TKitTexture texture(white);
  // The first four numbers are left, top, right and bottom, the last two exclusive: x covers 10 to
  // 29 and y 20 to 24, so (29, 24) is drawn and (30, 24) keeps the clear colour. White times the
  // tint gives yellow.
  texture.Draw({10, 20, 30, 25, 0, 0, 1, 1}, {1, 1, 0, 1});
  const QImage picture = window.Context().ReadPixels(160, 120);
  EXPECT_EQ(picture.pixel(10, 20), qRgb(255, 255, 0));
  EXPECT_EQ(picture.pixel(29, 24), qRgb(255, 255, 0));
  EXPECT_EQ(picture.pixel(30, 24), qRgb(0, 0, 128));
  EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 0, 128));
  window.Present();
  EXPECT_FALSE(window.ShouldClose());
  EXPECT_NE(window.Context().Description().find("/"), std::string::npos);
}

TEST(KitGLFWWindow, SecondWindowAfterTheFirstClosed) {
  for (int i = 0; i < 2; ++i) {
    TKitGLFWWindow window(32, 32, "again", false);
    EXPECT_EQ(KitContext(), &window.Context());
  }
  // Each window has to withdraw its context when it goes out of scope, or a dangling pointer would
  // remain here.
  EXPECT_EQ(KitContext(), nullptr);
}
