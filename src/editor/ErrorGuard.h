#pragma once
// The editor's one error report: every handler runs inside Guarded, so an exception never leaves a Qt
// slot or event handler; its text is shown in a message box and the editor carries on.
#include <QObject>
#include <QString>

#include <exception>
#include <type_traits>
#include <utility>

// Shows AText in the standard error report (a modal message box over the active window).
void ShowErrorReport(const QString& AText);

// Runs AHandler; an exception it throws is reported. Returns false when one was.
template <class F>
bool Guarded(F&& AHandler) {
  try {
    std::forward<F>(AHandler)();
    return true;
  } catch (const std::exception& error) {
    ShowErrorReport(QString::fromStdString(error.what()));
  } catch (...) {
    ShowErrorReport(QObject::tr("Unknown error"));
  }
  return false;
}

// QObject::connect whose handler runs inside Guarded. The handler takes all of the signal's arguments
// or none of them.
template <class Sender, class Signal, class Handler>
QMetaObject::Connection ConnectGuarded(Sender* ASender, Signal ASignal, QObject* AContext, Handler AHandler) {
  return QObject::connect(ASender, ASignal, AContext, [AHandler](auto&&... AArgs) mutable {
    Guarded([&] {
      if constexpr (std::is_invocable_v<Handler&, decltype(AArgs)...>)
        AHandler(std::forward<decltype(AArgs)>(AArgs)...);
      else
        AHandler();
    });
  });
}
