#pragma once
// Runs a program of the build's bin folder and keeps what it printed; a fresh scratch folder per test.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

// An empty folder for the running test, named after the process and the test so that builds testing
// side by side never share it.
inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

struct TToolRun {
  int ExitCode;        // -1 when the program crashed or hung
  std::string Output;  // standard output and standard error, interleaved
};

// The same, with standard output and standard error apart.
struct TToolRunApart {
  int ExitCode;  // -1 when the program crashed or hung
  std::string Out, Err;
};

// Starts the program and waits for it; false (the program killed) when it does not finish.
inline bool WaitForTool(QProcess& process, const std::string& program, const QStringList& args, int& exitCode) {
  process.start(QString::fromStdString(std::string(TARN_BIN_DIR) + "/" + program), args);
  if (!process.waitForFinished(300000)) {
    process.kill();
    process.waitForFinished();
    exitCode = -1;
    return false;
  }
  exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return true;
}

inline TToolRun RunTool(const std::string& program, const QStringList& args) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  int exitCode = -1;
  if (!WaitForTool(process, program, args, exitCode)) return {-1, "did not finish"};
  return {exitCode, process.readAll().toStdString()};
}

inline TToolRunApart RunToolApart(const std::string& program, const QStringList& args) {
  QProcess process;
  int exitCode = -1;
  if (!WaitForTool(process, program, args, exitCode)) return {-1, "", "did not finish"};
  return {exitCode, process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}
