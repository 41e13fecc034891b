#include "OpenGLPanel.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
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
}  // namespace

// The native window the context draws on; its input goes to the panel's signals.
class TOpenGLPanelWindow : public QWindow {
public:
  explicit TOpenGLPanelWindow(TOpenGLPanel* APanel) : FPanel(APanel) {
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(PanelFormat());
  }

protected:
  void exposeEvent(QExposeEvent*) override {
    if (isExposed()) FPanel->Paint();
  }
  void mousePressEvent(QMouseEvent* Event) override {
    FPressed = Event->button() == Qt::LeftButton;
    emit FPanel->MouseDown(Event);
  }
  void mouseMoveEvent(QMouseEvent* Event) override { emit FPanel->MouseMove(Event); }
  void mouseReleaseEvent(QMouseEvent* Event) override {
    emit FPanel->MouseUp(Event);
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

TOpenGLPanel::~TOpenGLPanel() {
  if (FRC) DestroyContext();
}

void TOpenGLPanel::CreateContext() {
  if (FRC) DestroyContext();
  const auto fail = [this](const std::string& message) {
    FRC.reset();
    if (FReportedError == message) return;
    FReportedError = message;
    throw Exception(message);
  };
  FWindow->create();
  if (!FWindow->handle()) return fail("Could not get device context!");
  auto context = std::make_unique<QOpenGLContext>();
  context->setFormat(PanelFormat());
  if (!context->create() || !context->makeCurrent(FWindow)) return fail("Could not create rendering context!");
  QOpenGLContext* raw = context.get();
  try {
    FKit = std::make_unique<TKitOpenGLContext>(
        [raw](const char* name) { return reinterpret_cast<TKitGLProc>(raw->getProcAddress(name)); });
  } catch (const Exception&) {
    context->doneCurrent();
    return fail("Could not create rendering context!");
  }
  FRC = std::move(context);
  SetKitContext(FKit.get());
  ApplyBounds();
}

void TOpenGLPanel::DestroyContext() {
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

void TOpenGLPanel::Paint() { Redraw(); }

void TOpenGLPanel::ClearBuffers() {
  if (MakeCurrent()) FKit->Screen().Clear();
}

void TOpenGLPanel::Present() {
  if (!MakeCurrent()) return;
  FKit->Finish();
  if (FWindow->isExposed()) FRC->swapBuffers(FWindow);
}

void TOpenGLPanel::Redraw() {
  ClearBuffers();
  if (OnRender) OnRender(this);
  Present();
}
