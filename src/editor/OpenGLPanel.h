#pragma once
// The editor's OpenGL view: a widget owning a rendering context on a native window of its own. Each
// redraw clears, calls OnRender and presents; the kit's screen coordinates are the panel's logical
// pixels (origin top-left, y downwards).
//
// Built as a QWindow with its own QOpenGLContext inside a window container rather than a
// QOpenGLWidget: the panel decides when a context is made (a fresh one per CreateContext), keeps it
// current between frames and swaps when the page's idle tick asks. Mouse and key events arrive at the
// native window and are passed on as the panel's signals.
//
// Frames are drawn into a framebuffer object the panel keeps and copied to the window to present it:
// what a frame leaves stays, so a frame may redraw only the part that changed, or move the kept picture
// (scrolling) and draw only what comes into view. A software rasterizer spends a frame's time filling
// pixels; a pressed cell is a thousandth of them.
#include <functional>
#include <memory>
#include <string>

#include <QRegion>
#include <QWidget>

#include "KitOpenGL.h"

class QOpenGLContext;
class QOpenGLFramebufferObject;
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
  // Clears with the kit screen's clear colour, calls OnRender (when set) and presents; the picture is
  // kept for partial frames. Without a context only OnRender runs (drawing nothing). Covered (here
  // and below): OnRender paints every pixel opaquely, so the clear is left out (a tenth of a frame
  // on a software rasterizer).
  void Redraw(bool Covered = false);
  // As Redraw, but drawn straight into the window and nothing kept: for a frame that changes every
  // pixel and is likely followed by more such frames (zooming, a panel being resized). Copying a kept
  // picture into the window costs a software rasterizer about a fifth of such a frame. The next
  // partial Redraw draws all of the view into a kept picture first.
  void RedrawUnkept(bool Covered = false);
  // The last frame moved by Shift (logical pixels), then only Dirty (logical pixels, top-left origin)
  // and what the move uncovered cleared and drawn, each rectangle by its own OnRender with drawing
  // limited to it (the kit screen's LimitTo). Draws all of it when no picture is kept (the first frame,
  // a new size or context) or the move is no whole number of device pixels. Nothing to draw: no frame.
  void Redraw(const QRegion& Dirty, QPoint Shift = {}, bool Covered = false);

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
  // The toolkit asks the panel to paint: the kept picture again, or a whole Redraw.
  void Paint();
  void ApplyBounds();
  bool MakeCurrent();
  QSize DeviceSize() const;
  // True when FFrame holds the last frame at the panel's size; else a fresh, empty one is made.
  bool KeepFrame();
  // Moves the kept picture by Shift; adds what it uncovers to Dirty. False when it cannot.
  bool MoveFrame(QPoint Shift, QRegion& Dirty);
  void Draw(const QRegion& Dirty, QPoint Shift, bool All, bool Covered);
  // Copies the kept picture to the window and swaps.
  void Present();
  // Waits for the drawing and swaps the window's buffers.
  void Swap();

  TOpenGLPanelWindow* FWindow;  // owned by the container
  QWidget* FContainer;
  std::unique_ptr<QOpenGLContext> FRC;
  std::unique_ptr<TKitOpenGLContext> FKit;
  // The kept picture and the spare that a move copies into (null where framebuffer objects fail: then
  // every frame draws all of the window's back buffer).
  std::unique_ptr<QOpenGLFramebufferObject> FFrame, FSpare;
  bool FFrameKept = false;
  std::string FReportedError;
};
