// Runs the built tarnvale program's script run: the instruction limit it takes, and what it says when
// --call names a procedure that needs arguments, or when a script nests past the compiler's limit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ToolRun.h"

namespace fs = std::filesystem;

namespace {

class ScriptRunTool : public ::testing::Test {
protected:
  fs::path Put(const std::string& Text) const {
    const fs::path file = fs::temp_directory_path() /
                          ("tarn-scriptrun-" + std::to_string(getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pas");
    std::ofstream(file, std::ios::binary) << Text;
    return file;
  }
  void TearDown() override {
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
      if (e.path().filename().string().rfind("tarn-scriptrun-" + std::to_string(getpid()), 0) == 0) fs::remove(e.path());
  }
};

const char SLongLoop[] =
    "var I, N: Integer; begin for I := 1 to 60000000 do N := N + 1; WriteLn(IntToStr(N)); end.";

TEST_F(ScriptRunTool, MaxInstructionsRaisesOrLiftsTheGamesLimit) {
  const std::string file = Put(SLongLoop).string();
  const TToolRunApart byDefault = RunToolApart("tarnvale", {"script", "run", QString::fromStdString(file)});
  EXPECT_EQ(byDefault.ExitCode, 1);
  EXPECT_NE(byDefault.Err.find("Instruction limit of 100000000 exceeded"), std::string::npos) << byDefault.Err;
  const TToolRunApart unlimited =
      RunToolApart("tarnvale", {"script", "run", QString::fromStdString(file), "--max-instructions", "0"});
  EXPECT_EQ(unlimited.ExitCode, 0) << unlimited.Err;
  EXPECT_EQ(unlimited.Out, "60000000\n");
  const TToolRunApart small =
      RunToolApart("tarnvale", {"script", "run", QString::fromStdString(file), "--max-instructions", "5000"});
  EXPECT_EQ(small.ExitCode, 1);
  EXPECT_NE(small.Err.find("Instruction limit of 5000 exceeded"), std::string::npos) << small.Err;
  const TToolRunApart bad =
      RunToolApart("tarnvale", {"script", "run", QString::fromStdString(file), "--max-instructions", "-3"});
  EXPECT_EQ(bad.ExitCode, 2);
  EXPECT_NE(bad.Err.find("--max-instructions"), std::string::npos) << bad.Err;
}

TEST_F(ScriptRunTool, CallOfAProcedureWithParametersSaysWhatItExpects) {
  const std::string file =
      Put("procedure Grant(Amount: Integer; const Why: string); begin end; begin end.").string();
  const TToolRunApart run = RunToolApart("tarnvale", {"script", "run", QString::fromStdString(file), "--call", "Grant"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("Grant(an ordinal, a string) expects 2, 0 given"), std::string::npos) << run.Err;
}

TEST_F(ScriptRunTool, ARuntimeErrorSaysWhereInTheSourceItHappened) {
  const std::string file =
      Put("var A: array of Integer;\r\nbegin\r\n  SetLength(A, 1);\r\n  A[4] := 2;\r\nend.").string();
  const TToolRunApart run = RunToolApart("tarnvale", {"script", "run", QString::fromStdString(file)});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("Runtime error:\nOut of range: Index out of range (4) in 0 at "), std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find(" (line 4, column 3)\n"), std::string::npos) << run.Err;
}

TEST_F(ScriptRunTool, DeepNestingIsACompilerMessageNotACrash) {
  const std::string file = Put("var I: Integer; begin I := " + std::string(19000, '-') + "1; end.").string();
  const TToolRunApart run = RunToolApart("tarnvale", {"script", "run", QString::fromStdString(file)});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("Compiler errors:"), std::string::npos) << run.Err;
}

}  // namespace
