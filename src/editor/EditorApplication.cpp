/*
 * Sends each event through Guarded; when a handler throws, notify tells Qt the event was not
 * handled.
 */
#include "EditorApplication.h"

#include "ErrorGuard.h"

TEditorApplication::TEditorApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("EditTarnvale");
}

bool TEditorApplication::notify(QObject* AReceiver, QEvent* AEvent) {
  bool handled = false;
  Guarded([&] { handled = QApplication::notify(AReceiver, AEvent); });
  return handled;
}
