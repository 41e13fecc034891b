#pragma once
// The editor's application object: event handlers (paint, show, close, key and mouse handlers of every
// widget) run inside the error guard too, not only the connected slots.
#include <QApplication>

class TEditorApplication : public QApplication {
public:
  TEditorApplication(int& argc, char** argv);
  bool notify(QObject* AReceiver, QEvent* AEvent) override;
};
