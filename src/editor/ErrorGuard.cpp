/*
 * Shows an error text and waits until the user closes it.
 */
#include "ErrorGuard.h"

#include <QApplication>
#include <QMessageBox>

void ShowErrorReport(const QString& AText) {
  QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), AText);
}
