#pragma once
// A GLFW 3 window with an OpenGL context and the kit's context on it, for the game program: the
// pixel format of the editor's panel (double-buffered, 32-bit colour, 16-bit depth, no stencil), any
// GL version with the fixed-function calls. Device pixels versus logical pixels are taken from the
// window's framebuffer size.
#include <memory>
#include <string>

#include "KitOpenGL.h"

struct GLFWwindow;

class TKitGLFWWindow {
public:
  // Initialises GLFW on first use (terminated at exit), opens the window, makes its context current and
  // installs the kit context, sized to the window. Raises Exception "Could not initialise GLFW!" or
  // "Could not open window!" (the window system's reason is in the kit log).
  TKitGLFWWindow(int width, int height, const std::string& title, bool visible = true);
  // Uninstalls the kit context (when current) and closes the window.
  ~TKitGLFWWindow();
  TKitGLFWWindow(const TKitGLFWWindow&) = delete;
  TKitGLFWWindow& operator=(const TKitGLFWWindow&) = delete;

  GLFWwindow* Handle() const { return FWindow; }
  TKitOpenGLContext& Context() { return *FContext; }
  // Makes the window's context current and installs the kit's.
  void MakeCurrent();
  // Resizes the kit screen to the window's current size (call after a resize event).
  void UpdateScreenSize();
  // Waits for the drawing, flushes and shows the back buffer.
  void Present();
  bool ShouldClose() const;

private:
  GLFWwindow* FWindow = nullptr;
  std::unique_ptr<TKitOpenGLContext> FContext;
};
