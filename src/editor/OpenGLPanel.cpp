/*
 * Keeps the panel's last picture so that a frame can be shown again, moved or partly redrawn. Both
 * Redraw forms end in Draw, which readies the kept framebuffer, moves it if asked, runs OnRender
 * for the whole view or part by part, and presents. Toolkit paints and window exposures go through
 * Paint, which copies the kept picture when it still fits and otherwise redraws. MakeCurrent must
 * succeed before any GL work, because it makes this panel's context current and installs its kit,
 * which another panel may have replaced.
 */
#include "OpenGLPanel.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include "Errors.h"

namespace {
// Double-buffered, 32-bit colour, 16-bit depth, no stencil; a compatibility profile for the
// fixed-function drawing. (Qt offers no accumulation or auxiliary buffers to ask for.)
QSurfaceFormat PanelFormat() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setVersion(2, 1);
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  format.setRedBufferSize(8);
  format.setGreenBufferSize(8);
  format.setBlueBufferSize(8);
  format.setAlphaBufferSize(8);
  format.setDepthBufferSize(16);
  format.setStencilBufferSize(0);
  return format;
}
// The colour buffer a frame is kept in; nullptr when the context cannot make one.
std::unique_ptr<QOpenGLFramebufferObject> NewFramebuffer(QSize Size) {
  // The picture has no depth attachment, so depth testing has no effect on what is drawn into it,
  // unlike drawing straight into the window.
  auto framebuffer =
      std::make_unique<QOpenGLFramebufferObject>(Size, QOpenGLFramebufferObject::NoAttachment, GL_TEXTURE_2D, GL_RGBA8);
  return framebuffer->isValid() ? std::move(framebuffer) : nullptr;
}
}  // namespace

// The native window the context draws on; its input goes to the panel's signals.
class TOpenGLPanelWindow : public QWindow {
public:
  explicit TOpenGLPanelWindow(TOpenGLPanel* APanel) : FPanel(APanel) {
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(PanelFormat());
  }

protected:
  // Expose events also arrive when the window gets hidden, hence the check.
  void exposeEvent(QExposeEvent*) override {
    if (isExposed()) FPanel->Paint();
  }
  void mousePressEvent(QMouseEvent* Event) override {
    // Pressing another button while the left one is held clears the flag, so the left release that
    // follows gives MouseUp but no Click.
    FPressed = Event->button() == Qt::LeftButton;
    emit FPanel->MouseDown(Event);
  }
  void mouseMoveEvent(QMouseEvent* Event) override { emit FPanel->MouseMove(Event); }
  void mouseReleaseEvent(QMouseEvent* Event) override {
    emit FPanel->MouseUp(Event);
    // A click needs a left press and a left release inside the window; it is sent after MouseUp.
    if (FPressed && Event->button() == Qt::LeftButton && QRect(QPoint(0, 0), size()).contains(Event->position().toPoint()))
      emit FPanel->Click();
    FPressed = false;
  }
  void wheelEvent(QWheelEvent* Event) override { emit FPanel->MouseWheel(Event); }
  void keyPressEvent(QKeyEvent* Event) override { emit FPanel->KeyDown(Event); }
  void keyReleaseEvent(QKeyEvent* Event) override { emit FPanel->KeyUp(Event); }

private:
  TOpenGLPanel* FPanel;
  bool FPressed = false;
};

TOpenGLPanel::TOpenGLPanel(QWidget* AParent) : QWidget(AParent), FWindow(new TOpenGLPanelWindow(this)) {
  FContainer = QWidget::createWindowContainer(FWindow, this);
  FContainer->setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FContainer);
  // The GL window covers the panel: nothing is ever erased to a background colour between frames.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

// Runs before QWidget deletes the container and its window, so the window is still there to make
// the context current while the framebuffers are freed.
TOpenGLPanel::~TOpenGLPanel() {
  if (FRC) DestroyContext();
}

void TOpenGLPanel::CreateContext() {
  if (FRC) DestroyContext();
  // Compares with the last reported message only: the same failure returns quietly, a different
  // one raises.
  const auto fail = [this](const std::string& message) {
    FRC.reset();
    if (FReportedError == message) return;
    FReportedError = message;
    throw Exception(message);
  };
  // Forces the native window into being now; without it handle() is null until the panel is first
  // shown.
  FWindow->create();
  if (!FWindow->handle()) return fail("Could not get device context!");
  auto context = std::make_unique<QOpenGLContext>();
  context->setFormat(PanelFormat());
  if (!context->create() || !context->makeCurrent(FWindow)) return fail("Could not create rendering context!");
  // Stays valid after the move into FRC, which hands over the same context object.
  QOpenGLContext* raw = context.get();
  try {
    FKit = std::make_unique<TKitOpenGLContext>(
        [raw](const char* name) { return reinterpret_cast<TKitGLProc>(raw->getProcAddress(name)); });
  } catch (const Exception&) {
    context->doneCurrent();
    return fail("Could not create rendering context!");
  }
  // FRC and FKit must both be set before ApplyBounds, whose MakeCurrent gives up without a
  // context.
  FRC = std::move(context);
  SetKitContext(FKit.get());
  ApplyBounds();
}

void TOpenGLPanel::DestroyContext() {
  // The framebuffer objects live in the context: freed while it is current.
  if (MakeCurrent()) {
    FFrame.reset();
    FSpare.reset();
  }
  FFrameKept = false;
  // Uninstalls only this panel's own kit; another panel's stays in place.
  if (FKit && ::KitContext() == FKit.get()) SetKitContext(nullptr);
  FKit.reset();
  if (FRC) FRC->doneCurrent();
  FRC.reset();
}

bool TOpenGLPanel::MakeCurrent() {
  if (!FRC) return false;
  if (QOpenGLContext::currentContext() != FRC.get() && !FRC->makeCurrent(FWindow)) return false;
  if (::KitContext() != FKit.get()) SetKitContext(FKit.get());
  return true;
}

void TOpenGLPanel::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  setGeometry(ALeft, ATop, AWidth, AHeight);
  ApplyBounds();
}

void TOpenGLPanel::ApplyBounds() {
  if (!MakeCurrent()) return;
  FKit->Screen().SetSize(width(), std::max(1, height()), devicePixelRatioF());
}

void TOpenGLPanel::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  ApplyBounds();
}

void TOpenGLPanel::paintEvent(QPaintEvent*) { Paint(); }

void TOpenGLPanel::Paint() {
  if (MakeCurrent() && FFrame && FFrameKept && FFrame->size() == DeviceSize())
    Present();
  else
    Redraw();
}

QSize TOpenGLPanel::DeviceSize() const {
  // At a ratio of 1.25 a panel of 801 x 601 gives 1001 x 751 device pixels (1001.25 and 751.25
  // rounded).
  const double ratio = devicePixelRatioF();
  return {int(std::lround(width() * ratio)), int(std::lround(std::max(1, height()) * ratio))};
}

bool TOpenGLPanel::KeepFrame() {
  const QSize size = DeviceSize();
  // At an unchanged size the buffer is reused, but after RedrawUnkept the answer is still false,
  // because its picture is out of date.
  if (FFrame && FFrame->size() == size) return FFrameKept;
  FFrameKept = false;
  FSpare.reset();
  FFrame = NewFramebuffer(size);
  return false;
}

// Needs a non-null FFrame, which KeepFrame returning true guarantees. At a ratio of 1.5 a shift of
// 2 is 3 device pixels and works, while a shift of 1 would be 1.5 and is refused; so is a shift
// that leaves nothing of the picture in view.
bool TOpenGLPanel::MoveFrame(QPoint Shift, QRegion& Dirty) {
  const double ratio = devicePixelRatioF();
  const double dx = Shift.x() * ratio, dy = Shift.y() * ratio;
  const QSize size = FFrame->size();
  if (dx != std::round(dx) || dy != std::round(dy) || std::abs(dx) >= size.width() || std::abs(dy) >= size.height())
    return false;
  if (!FSpare) FSpare = NewFramebuffer(size);
  if (!FSpare) return false;
  // Framebuffer rows run bottom-up: a picture moving down the screen moves to lower rows.
  const int x = int(dx), y = -int(dy);
  // For 800 x 600 at ratio 1 and a shift of 10 down, y is -10: source rows 10 to 599 land on rows
  // 0 to 589, and the top 10 rows of the screen are left to draw.
  const QRect kept(0, 0, size.width() - std::abs(x), size.height() - std::abs(y));
  QOpenGLFramebufferObject::blitFramebuffer(FSpare.get(), kept.translated(std::max(0, x), std::max(0, y)), FFrame.get(),
                                            kept.translated(std::max(0, -x), std::max(0, -y)));
  // The copy goes to a second buffer because source and target overlap; the old picture then
  // serves as the next spare.
  std::swap(FFrame, FSpare);
  Dirty += QRegion(rect()) - QRegion(rect().translated(Shift));
  return true;
}

void TOpenGLPanel::Redraw(bool Covered) { Draw({}, {}, true, Covered); }

void TOpenGLPanel::RedrawUnkept(bool Covered) {
  if (!MakeCurrent()) {
    if (OnRender) OnRender(this);
    return;
  }
  // The window is about to show something newer than FFrame, so the next Paint must not copy it
  // back.
  FFrameKept = false;
  QOpenGLFramebufferObject::bindDefault();
  if (!Covered) FKit->Screen().Clear();
  if (OnRender) OnRender(this);
  Swap();
}

void TOpenGLPanel::Redraw(const QRegion& Dirty, QPoint Shift, bool Covered) { Draw(Dirty, Shift, false, Covered); }

void TOpenGLPanel::Draw(const QRegion& Dirty, QPoint Shift, bool All, bool Covered) {
  if (!MakeCurrent()) {
    if (OnRender) OnRender(this);
    return;
  }
  if (!All && Dirty.isEmpty() && Shift.isNull()) return;
  // Called for whole frames too, since it also makes the buffer at the current size.
  if (!KeepFrame()) All = true;
  QRegion dirty = Dirty;
  if (!All && !Shift.isNull() && !MoveFrame(Shift, dirty)) All = true;
  // Bound only after MoveFrame, which may have swapped the two buffers.
  if (FFrame) FFrame->bind();
  TKitScreen& screen = FKit->Screen();
  if (All) {
    if (!Covered) screen.Clear();
    if (OnRender) OnRender(this);
  } else {
    // Many small pieces (a fast stroke) cost more in passes than their bounding box costs in pixels.
    constexpr int MaxPasses = 8;
    dirty &= rect();
    if (dirty.rectCount() > MaxPasses) dirty = dirty.boundingRect();
    for (const QRect& part : dirty) {
      // A pixel more on each side: no pixel a fractional scale rounds into the part is missed.
      const QRect grown = part.adjusted(-1, -1, 1, 1) & rect();
      // LimitTo counts y from the bottom: in a panel 600 high, a part at y 10 of height 20 grows
      // to y 9 and height 22, giving 600 - 9 - 22 = 569.
      screen.LimitTo({grown.x(), height() - grown.y() - grown.height(), grown.width(), grown.height()});
      if (!Covered) screen.Clear();
      if (OnRender) OnRender(this);
      screen.LimitOff();
    }
  }
  FFrameKept = FFrame != nullptr;
  Present();
}

void TOpenGLPanel::Present() {
  if (!MakeCurrent()) return;
  if (FFrame) {
    const QRect all(QPoint(0, 0), FFrame->size());
    // A null target is the window's own framebuffer. Without FFrame the frame is already in the
    // back buffer and only needs the swap.
    QOpenGLFramebufferObject::blitFramebuffer(nullptr, all, FFrame.get(), all);
    QOpenGLFramebufferObject::bindDefault();
  }
  Swap();
}

void TOpenGLPanel::Swap() {
  FKit->Finish();
  // An unexposed window is not swapped; a kept picture is shown by Paint at the next exposure.
  if (FWindow->isExposed()) FRC->swapBuffers(FWindow);
}
