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

// Writes Pascal sources to temporary files, runs them with tarnvale script run and checks the exit
// code, stdout and parts of stderr. Put names the file after the process id and the running test,
// so a test that puts several scripts reuses one file and must finish each run before the next
// Put. TearDown finds the files again by the prefix with the process id. Script errors exit with
// 1, a bad option with 2, and a script that sets its own code through Halt or ExitCode passes that
// on.
class ScriptRunTool : public ::testing::Test {
protected:
  fs::path Put(const std::string& Text) const {
    const fs::path file = fs::temp_directory_path() /
                          ("tarn-scriptrun-" + std::to_string(getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pas");
    // Binary mode keeps CR LF as written, which the test of line and column numbers relies on.
    std::ofstream(file, std::ios::binary) << Text;
    return file;
  }
  void TearDown() override {
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
      if (e.path().filename().string().rfind("tarn-scriptrun-" + std::to_string(getpid()), 0) == 0) fs::remove(e.path());
  }
};

// Sixty million rounds exceed the default limit of 100 million instructions as soon as a round
// costs two, which makes 120 million. N is not assigned first, so the expected 60000000 also rests
// on variables starting at zero.
const char SLongLoop[] =
    "var I, N: Integer; begin for I := 1 to 60000000 do N := N + 1; WriteLn(IntToStr(N)); end.";

TEST_F(ScriptRunTool, MaxInstructionsRaisesOrLiftsTheGamesLimit) {
  const std::string file = Put(SLongLoop).string();
  const TToolRunApart byDefault = RunToolApart("tarnvale", {"script", "run", QString::fromStdString(file)});
  EXPECT_EQ(byDefault.ExitCode, 1);
  EXPECT_NE(byDefault.Err.find("Instruction limit of 100000000 exceeded"), std::string::npos) << byDefault.Err;
  // Zero means no limit, not a limit of no instructions: the loop runs to its end and prints its
  // count.
  const TToolRunApart unlimited =
      RunToolApart("tarnvale", {"script", "run", QString::fromStdString(file), "--max-instructions", "0"});
  EXPECT_EQ(unlimited.ExitCode, 0) << unlimited.Err;
  EXPECT_EQ(unlimited.Out, "60000000\n");
  const TToolRunApart small =
      RunToolApart("tarnvale", {"script", "run", QString::fromStdString(file), "--max-instructions", "5000"});
  EXPECT_EQ(small.ExitCode, 1);
  EXPECT_NE(small.Err.find("Instruction limit of 5000 exceeded"), std::string::npos) << small.Err;
  // A negative limit is refused as a bad command line, with exit code 2 and not the 1 of a script
  // that failed.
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
  // The message lists the parameter types in order, Integer as an ordinal, then how many were
  // expected and how many came.
  EXPECT_NE(run.Err.find("Grant(an ordinal, a string) expects 2, 0 given"), std::string::npos) << run.Err;
}

// Args begins with the procedure's name and the rest are its arguments. Out must match in full, so
// an empty Out asserts that a refused call printed nothing, while Err need only occur somewhere in
// stderr.
struct TCallCase {
  std::vector<QString> Args;  // after --call
  int ExitCode;
  const char* Out;  // all of stdout
  const char* Err;  // a part of stderr
};

TEST_F(ScriptRunTool, CallArgumentsAreTypedByTheProceduresDeclaration) {
  // TLevel has explicit values, so High prints as 5 and not as its position 1; TDay counts from
  // zero, so Wed prints as 2.
  const std::string file =
      Put("type TDay = (Mon, Tue, Wed);\n"
          "  TLevel = (Low = 1, High = 5);\n"
          "procedure Level(L: TLevel); begin WriteLn(IntToStr(Ord(L))); end;\n"
          "procedure Show(B: Byte; L: Boolean; C: Char; F: Double; D: TDay; I: Int64; const S: string);\n"
          "begin\n"
          "  WriteLn(IntToStr(B) + ' ' + IntToStr(Ord(L)) + ' ' + C + ' ' + FloatToStr(F) + ' ' + IntToStr(Ord(D)) +\n"
          "    ' ' + IntToStr(I) + ' ' + S);\n"
          "end;\n"
          "procedure Keep(var N: Integer); begin end;\n"
          "begin end.")
          .string();
  const TCallCase cases[] = {
      {{"Show", "255", "true", "x", "-2.5", "wed", "-9000000000", "two words"}, 0,
       "255 1 x -2.5 2 -9000000000 two words\n", "Execution successful"},
      {{"Show", "$10", "FALSE", "A", "3", "Mon", "7", ""}, 0, "16 0 A 3 0 7 \n", "Execution successful"},
      {{"Show", "256", "true", "x", "1", "Mon", "1", "s"}, 1, "",
       "Type mismatch: Invalid parameter 1: Show(B: Byte; L: Boolean; C: Char; F: Double; D: TDay; I: Int64; "
       "S: string) expects a whole number in 0..255 for B, not '256'"},
      {{"Show", "1", "yes", "x", "1", "Mon", "1", "s"}, 1, "", "expects True or False for L, not 'yes'"},
      {{"Show", "1", "true", "xy", "1", "Mon", "1", "s"}, 1, "", "expects one character for C, not 'xy'"},
      {{"Show", "1", "true", "x", "1e999", "Mon", "1", "s"}, 1, "", "expects a number such as 2.5 for F, not '1e999'"},
      {{"Show", "1", "true", "x", "1", "Thu", "1", "s"}, 1, "", "expects Mon, Tue or Wed for D, not 'Thu'"},
      {{"Show", "1", "true", "x", "1", "Mon", "1.5", "s"}, 1, "", "for I, not '1.5'"},
      {{"Level", "high"}, 0, "5\n", "Execution successful"},
      {{"Level", ""}, 1, "", "expects Low or High for L, not ''"},
      {{"Show", "1"}, 1, "", "Invalid number of parameters: Show(an ordinal, "},
      {{"Keep", "3"}, 1, "", "Keep(var N: Integer) takes N by reference, which the command line cannot pass"},
      {{"Missing"}, 1, "", "Runtime error: function \"Missing\" not found in script"},
  };
  for (const TCallCase& c : cases) {
    QStringList args{"script", "run", QString::fromStdString(file), "--call"};
    // Arguments are added one at a time and not split from a string, so two words stays one
    // argument and an empty one is still passed.
    for (const QString& a : c.Args) args << a;
    const TToolRunApart run = RunToolApart("tarnvale", args);
    const std::string what = args.join(' ').toStdString();
    EXPECT_EQ(run.ExitCode, c.ExitCode) << what << "\n" << run.Err;
    EXPECT_EQ(run.Out, c.Out) << what;
    EXPECT_NE(run.Err.find(c.Err), std::string::npos) << what << "\n" << run.Err;
  }
}

TEST_F(ScriptRunTool, ARuntimeErrorSaysWhereInTheSourceItHappened) {
  const std::string file =
      Put("var A: array of Integer;\r\nbegin\r\n  SetLength(A, 1);\r\n  A[4] := 2;\r\nend.").string();
  const TToolRunApart run = RunToolApart("tarnvale", {"script", "run", QString::fromStdString(file)});
  EXPECT_EQ(run.ExitCode, 1);
  // The message is checked in two pieces because the position printed between them is left open.
  EXPECT_NE(run.Err.find("Runtime error:\nOut of range: Range check error in 0 at "), std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find(" (line 4, column 3)\n"), std::string::npos) << run.Err;
}

TEST_F(ScriptRunTool, HaltAndExitCodeGiveTheProcessExitCode) {
  struct TCase {
    const char* Source;
    int ExitCode;
    const char* Out;
  };
  // Halt ends the script at once: in the first case neither the finally part nor the line after it
  // prints. A bare Halt keeps the ExitCode set before, and Halt with a number overrides it. 300
  // ends as 255, not as 44, its remainder modulo 256, while -255 ends as 1. A variable the script
  // itself declares as ExitCode hides the built-in one, so the process exits with 0.
  const TCase cases[] = {
      {"procedure Fail(N: Integer); begin WriteLn('failed'); Halt(N); end;\n"
       "begin try Fail(3); finally WriteLn('finally'); end; WriteLn('after'); end.", 3, "failed\n"},
      {"begin WriteLn('a'); ExitCode := 3; Halt; end.", 0, "a\n"},
      {"begin ExitCode := 5; WriteLn('b'); end.", 5, "b\n"},
      {"procedure P; begin ExitCode := 6; Exit; end; begin P; end.", 6, ""},
      {"begin ExitCode := 5; Halt(300); end.", 255, ""},
      {"var I: Int64; begin I := -255; Halt(I); end.", 1, ""},
      {"var ExitCode: Integer; begin ExitCode := 4; end.", 0, ""},
      {"begin Halt(0); WriteLn('not reached'); end.", 0, ""},
  };
  for (const TCase& c : cases) {
    const std::string file = Put(c.Source).string();
    const TToolRunApart run = RunToolApart("tarnvale", {"script", "run", QString::fromStdString(file)});
    EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Source << "\n" << run.Err;
    EXPECT_EQ(run.Out, c.Out) << c.Source;
  }
}

TEST_F(ScriptRunTool, DeepNestingIsACompilerMessageNotACrash) {
  // Each minus sign applies to the expression after it, so 19000 of them nest that deep. A process
  // that ran out of stack would give neither exit code 1 nor the compiler's heading.
  const std::string file = Put("var I: Integer; begin I := " + std::string(19000, '-') + "1; end.").string();
  const TToolRunApart run = RunToolApart("tarnvale", {"script", "run", QString::fromStdString(file)});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("Compiler errors:"), std::string::npos) << run.Err;
}

}  // namespace
