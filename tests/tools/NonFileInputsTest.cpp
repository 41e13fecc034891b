// Every program that reads a file named on its command line refuses what is not a regular file, at once:
// a FIFO must not block it, /dev/zero must not feed it forever, a folder is no empty input.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ToolRun.h"

namespace fs = std::filesystem;

TEST(NonFileInputs, AreRefusedByEveryReader) {
  const fs::path dir = FreshTestFolder("tarn-nonfile");
  fs::create_directories(dir / "folder");
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  const std::string out = (dir / "out").string();
  for (const std::string& input : {fifo, std::string("/dev/zero"), (dir / "folder").string()}) {
    const struct {
      const char* Program;
      QStringList Args;
    } runs[] = {
        {"tarnvale", {"script", "run", QString::fromStdString(input)}},
        {"hq2x", {QString::fromStdString(input), QString::fromStdString(out)}},
        {"hq4x", {QString::fromStdString(input), QString::fromStdString(out)}},
        {"datagen", {"sprite", QString::fromStdString(input), QString::fromStdString(out)}},
        {"catalogmaker", {"catalog", QString::fromStdString(input), QString::fromStdString(out)}},
        {"catalogmaker", {"map", QString::fromStdString(input), QString::fromStdString(out)}},
    };
    for (const auto& r : runs) {
      SCOPED_TRACE(std::string(r.Program) + " " + r.Args.join(' ').toStdString());
      const TToolRun run = RunTool(r.Program, r.Args);
      EXPECT_NE(run.ExitCode, 0) << run.Output;
      EXPECT_NE(run.Output.find("Not a regular file"), std::string::npos) << run.Output;
      EXPECT_FALSE(fs::exists(out));
    }
  }
  fs::remove_all(dir);
}
