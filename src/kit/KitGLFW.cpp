#include "KitGLFW.h"

#include <GLFW/glfw3.h>

#include <cstdlib>

#include "Errors.h"
#include "KitLog.h"

namespace {
void LogGlfwError(int code, const char* description) {
  KitLog().Log(llError, "GLFW", std::to_string(code) + ": " + (description ? description : ""));
}

// Once per process, terminated at exit: initialising GLFW again after terminating it is fragile.
void InitGlfw() {
  static const bool initialised = [] {
    glfwSetErrorCallback(LogGlfwError);
    if (!glfwInit()) return false;
    std::atexit(glfwTerminate);
    return true;
  }();
  if (!initialised) throw Exception("Could not initialise GLFW!");
}
}  // namespace

TKitGLFWWindow::TKitGLFWWindow(int width, int height, const std::string& title, bool visible) {
  InitGlfw();
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
  // The screen keeps the size it is laid out for: a bigger window would show it in one corner, with
  // the mouse off by the difference.
  glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
  glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
  glfwWindowHint(GLFW_RED_BITS, 8);
  glfwWindowHint(GLFW_GREEN_BITS, 8);
  glfwWindowHint(GLFW_BLUE_BITS, 8);
  glfwWindowHint(GLFW_ALPHA_BITS, 8);
  glfwWindowHint(GLFW_DEPTH_BITS, 16);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  glfwWindowHint(GLFW_ACCUM_RED_BITS, 0);
  glfwWindowHint(GLFW_AUX_BUFFERS, 0);
  // A legacy context: the drawing uses the fixed-function pipeline.
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 1);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 4);
  FWindow = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
  try {
    if (!FWindow) throw Exception("Could not open window!");
    glfwMakeContextCurrent(FWindow);
    glfwSwapInterval(1);  // one frame a screen refresh, not as many as a core can draw
    FContext = std::make_unique<TKitOpenGLContext>(
        [](const char* name) { return reinterpret_cast<TKitGLProc>(glfwGetProcAddress(name)); });
  } catch (...) {
    if (FWindow) glfwDestroyWindow(FWindow);
    throw;
  }
  SetKitContext(FContext.get());
  UpdateScreenSize();
}

TKitGLFWWindow::~TKitGLFWWindow() {
  if (KitContext() == FContext.get()) SetKitContext(nullptr);
  FContext.reset();
  if (glfwGetCurrentContext() == FWindow) glfwMakeContextCurrent(nullptr);
  glfwDestroyWindow(FWindow);
}

void TKitGLFWWindow::MakeCurrent() {
  glfwMakeContextCurrent(FWindow);
  SetKitContext(FContext.get());
}

void TKitGLFWWindow::UpdateScreenSize() {
  int width = 0, height = 0, deviceWidth = 0, deviceHeight = 0;
  glfwGetWindowSize(FWindow, &width, &height);
  glfwGetFramebufferSize(FWindow, &deviceWidth, &deviceHeight);
  const double ratio = width > 0 ? double(deviceWidth) / width : 1.0;
  FContext->Screen().SetSize(width, height, ratio);
}

void TKitGLFWWindow::Present() {
  FContext->Finish();
  glfwSwapBuffers(FWindow);
}

bool TKitGLFWWindow::ShouldClose() const { return glfwWindowShouldClose(FWindow); }
