#pragma once
// Runs a program of the build's bin folder and keeps what it printed.
#include <string>

#include <QProcess>
#include <QStringList>

struct TToolRun {
  int ExitCode;        // -1 when the program crashed or hung
  std::string Output;  // standard output and standard error, interleaved
};

inline TToolRun RunTool(const std::string& program, const QStringList& args) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QString::fromStdString(std::string(TARN_BIN_DIR) + "/" + program), args);
  if (!process.waitForFinished(300000)) {
    process.kill();
    process.waitForFinished();
    return {-1, "did not finish"};
  }
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll().toStdString()};
}
