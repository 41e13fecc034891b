/*
 * Turns bursts of input and paint events into single calls of the idle callback. The event filter
 * arms a zero-interval timer through Wake, and Tick arms it again as long as the callback answers
 * false.
 */
#include "IdleHeartbeat.h"

#include <QCoreApplication>
#include <QEvent>

#include "ErrorGuard.h"

TIdleHeartbeat::TIdleHeartbeat(std::function<bool()> AOnIdle, QObject* AParent)
    : QObject(AParent), FOnIdle(std::move(AOnIdle)) {
  FTimer.setSingleShot(true);
  FTimer.setInterval(0);
  connect(&FTimer, &QTimer::timeout, this, [this] { Tick(); });
  QCoreApplication::instance()->installEventFilter(this);
}

TIdleHeartbeat::~TIdleHeartbeat() {
  // The application object may be gone before the heartbeat is.
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void TIdleHeartbeat::Wake() {
  if (!FTimer.isActive()) FTimer.start();
}

bool TIdleHeartbeat::eventFilter(QObject* AWatched, QEvent* AEvent) {
  switch (AEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Paint:
    case QEvent::Show:
    case QEvent::Resize:
    case QEvent::WindowActivate:
      Wake();
      break;
    default:
      break;
  }
  return QObject::eventFilter(AWatched, AEvent);
}

void TIdleHeartbeat::Tick() {
  // If the callback throws, this stays true, so Tick does not arm the timer again by itself.
  bool done = true;
  Guarded([&] { done = FOnIdle(); });
  if (!done) Wake();
}
