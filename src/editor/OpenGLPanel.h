#pragma once
// The editor's OpenGL view: a widget owning a rendering context on a native window of its own. Each
// redraw clears, calls OnRender and presents; the kit's screen coordinates are the panel's logical
// pixels (origin top-left, y downwards).
//
// Built as a QWindow with its own QOpenGLContext inside a window container rather than a
// QOpenGLWidget: the panel decides when a context is made (a fresh one per CreateContext), keeps it
// current between frames and swaps when the page's idle tick asks, with no off-screen framebuffer and
// no extra copy per frame. Mouse and key events arrive at the native window and are passed on as the
// panel's signals.
#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "KitOpenGL.h"

class QOpenGLContext;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class TOpenGLPanelWindow;

class TOpenGLPanel : public QWidget {
  Q_OBJECT

public:
  explicit TOpenGLPanel(QWidget* AParent = nullptr);
  ~TOpenGLPanel() override;

  // A fresh context (any previous one is destroyed first, with everything that lived in it), made
  // current and installed as the kit's, with projection and viewport set up. Raises Exception "Could
  // not get device context!" without a native window, "Could not create rendering context!" when no
  // context with the pixel format can be made (no OpenGL, as on Qt's offscreen platform). A failure
  // already reported is not raised again: the panel stays without a context and draws nothing.
  void CreateContext();
  // No context current; the context is deleted.
  void DestroyContext();
  bool HasContext() const { return FRC != nullptr; }
  QOpenGLContext* RenderingContext() const { return FRC.get(); }
  // The kit context on the rendering context; nullptr without one.
  TKitOpenGLContext* KitContext() const { return FKit.get(); }

  // Places the panel; with a context, projection and viewport follow the size (height at least 1).
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  // Clears colour, depth and stencil with the kit screen's clear colour.
  void ClearBuffers();
  // Waits for the drawing, flushes and swaps the buffers.
  void Present();
  // ClearBuffers, OnRender (when set), Present. Without a context only OnRender runs (drawing nothing).
  void Redraw();

  std::function<void(TOpenGLPanel* Sender)> OnRender;

signals:
  void MouseDown(QMouseEvent* Event);
  void MouseMove(QMouseEvent* Event);
  void MouseUp(QMouseEvent* Event);
  void Click();
  void MouseWheel(QWheelEvent* Event);
  void KeyDown(QKeyEvent* Event);
  void KeyUp(QKeyEvent* Event);

protected:
  void resizeEvent(QResizeEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;

private:
  friend class TOpenGLPanelWindow;
  // The toolkit asks the panel to paint: the same three steps as Redraw.
  void Paint();
  void ApplyBounds();
  bool MakeCurrent();

  TOpenGLPanelWindow* FWindow;  // owned by the container
  QWidget* FContainer;
  std::unique_ptr<QOpenGLContext> FRC;
  std::unique_ptr<TKitOpenGLContext> FKit;
  std::string FReportedError;
};
