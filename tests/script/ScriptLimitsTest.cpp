// The compiler's limits: every nesting construct compiles at a depth designers reach and fails with a
// message (never a crash) far past it; long procedures are bounded only by the byte-code size.
#include <gtest/gtest.h>

#include <functional>

#include "ScriptLimits.h"
#include "ScriptTestHost.h"

// Two runaway scripts leak the objects they construct, as a Delphi program would; the engine itself
// must not leak (the same rule as the fuzz targets').
extern "C" const char* __lsan_default_suppressions() { return "leak:BindScriptStandardClasses\n"; }

namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct TNestingCase {
  const char* Name;
  std::function<std::string(int)> Source;  // a program nesting the construct N levels deep
};

const TNestingCase Nestings[] = {
    {"Parentheses", [](int n) { return "var I: Integer; begin I := " + Repeat("(", n) + "1" + Repeat(")", n) + "; end."; }},
    {"UnaryMinus", [](int n) { return "var I: Integer; begin I := " + Repeat("-", n) + "1; end."; }},
    {"UnaryPlusMinus", [](int n) { return "var I: Integer; begin I := " + Repeat("+-", n / 2) + "1; end."; }},
    {"Not", [](int n) { return "var B: Boolean; begin B := " + Repeat("not ", n) + "True; end."; }},
    {"Records", [](int n) { return "type T = " + Repeat("record F: ", n) + "Integer" + Repeat("; end", n) + "; begin end."; }},
    {"ArraysOfArrays", [](int n) { return "type T = " + Repeat("array of ", n) + "Integer; begin end."; }},
    {"StaticArraysOfArrays", [](int n) { return "type T = " + Repeat("array[0..0] of ", n) + "Integer; begin end."; }},
    {"SetsInRecords", [](int n) { return "type T = " + Repeat("record F: ", n) + "set of 0..9" + Repeat("; end", n) + "; begin end."; }},
    {"BeginEnd", [](int n) { return Repeat("begin ", n) + Repeat("end; ", n - 1) + "end."; }},
    {"IfThen", [](int n) { return "begin " + Repeat("if True then ", n) + "WriteLn('x'); end."; }},
    {"WhileLoops", [](int n) { return "begin " + Repeat("while False do ", n) + "; end."; }},
    {"TryFinally", [](int n) { return "begin " + Repeat("try ", n) + Repeat("finally end; ", n) + "end."; }},
    {"CallsAsArguments", [](int n) { return "begin WriteLn(" + Repeat("IntToStr(Length(", n / 2) + "'x'" + Repeat("))", n / 2) + "); end."; }},
    {"Indexes", [](int n) { return "var A: array of Integer; begin SetLength(A, 1); A[" + Repeat("A[", n) + "0" + Repeat("]", n) + "] := 0; end."; }},
    {"SetConstructors", [](int n) { return "var B: Boolean; begin B := 1 in [" + Repeat("Ord(1 in [", n) + "1" + Repeat("])", n) + "]; end."; }},
    {"Conditionals", [](int n) { return Repeat("{$IFDEF FPC}", n) + "begin " + Repeat("{$ENDIF}", n) + "end."; }},
    {"SkippedConditionals", [](int n) { return "{$IFDEF NONE}" + Repeat("{$IF 1 = 1}", n) + Repeat("{$ENDIF}", n + 1) + "begin end."; }},
    {"IfExpressionParentheses", [](int n) { return "{$IF " + Repeat("(", n) + "1 = 1" + Repeat(")", n) + "}{$ENDIF} begin end."; }},
    {"IfExpressionNot", [](int n) { return "{$IF " + Repeat("not ", n) + "True}{$ENDIF} begin end."; }},
    {"GenericArguments", [](int n) {
       return "type TP<A, B> = record X: A; Y: B; end; var V: " + Repeat("TP<Integer, ", n) + "Integer" + Repeat(">", n) + "; begin end.";
     }},
    {"TypedConstants", [](int n) {
       return "type T = " + Repeat("array[0..0] of ", n) + "Integer; const C: T = " + Repeat("(", n) + "0" + Repeat(")", n) + "; begin end.";
     }},
};

// Shown in test names (ctest lists them) instead of the structure's raw bytes, which hold addresses.
void PrintTo(const TNestingCase& c, std::ostream* os) { *os << c.Name; }

class NestingTest : public ::testing::TestWithParam<TNestingCase> {};

TEST_P(NestingTest, CompilesAtAHundredLevelsAndFailsCleanlyFarBeyond) {
  {
    TTestHost host;
    const TRunOutcome r = host.Run(GetParam().Source(100));
    EXPECT_TRUE(r.Compiled && r.Loaded && r.Ran) << r.Messages;
  }
  TTestHost host;
  const TRunOutcome r = host.Run(GetParam().Source(100000));
  EXPECT_FALSE(r.Compiled);
  EXPECT_NE(r.Messages.find("[Error]"), std::string::npos) << r.Messages.substr(0, 200);
}

INSTANTIATE_TEST_SUITE_P(Constructs, NestingTest, ::testing::ValuesIn(Nestings),
                         [](const auto& info) { return std::string(info.param.Name); });

// A generic whose instance needs an instance of itself with larger arguments never ends by itself.
TEST(GenericInstanceTest, InstancesWithoutEndFailWithAMessage) {
  const char* const sources[] = {
      "type TA<T> = array of T; TR<T> = record X: TR<TA<T>>; end; var V: TR<Integer>; begin end.",
      "type TA<T> = array of T; procedure F<T>(X: T); var Y: TA<T>; begin F<TA<T>>(Y); end; begin F<Integer>(1); end.",
      // Two instances per level would double with each one: the first path already ends the compilation.
      "type TA<T> = array of T; TB<T> = record X: T; end;"
      " procedure F<T>(X: T); var Y: TA<T>; Z: TB<T>; begin F<TA<T>>(Y); F<TB<T>>(Z); end; begin F<Integer>(1); end.",
  };
  for (const char* source : sources) {
    TTestHost host;
    const TRunOutcome r = host.Run(source);
    EXPECT_FALSE(r.Compiled) << source;
    EXPECT_NE(r.Messages.find("nested too deeply (in T"), std::string::npos) << r.Messages.substr(0, 300);
  }
}

TEST(LongProcedureTest, CaseOfFiveThousandBranchesRuns) {
  std::string src = "procedure P(N: Integer); begin case N of ";
  for (int i = 0; i < 5000; ++i) src += std::to_string(i) + ": WriteLn('" + std::to_string(i) + "'); ";
  src += "end; end; begin P(0); P(4999); P(2500); P(7000); end.";
  TTestHost host;
  const TRunOutcome r = host.Run(src);
  ASSERT_TRUE(r.Compiled && r.Loaded && r.Ran) << r.Messages;
  EXPECT_EQ(r.Output, "0\n4999\n2500\n");
}

TEST(LongProcedureTest, FortyThousandStatementsInOneLoopRun) {
  std::string src = "procedure P; var I, K: Integer; begin K := 0; for I := 1 to 2 do begin ";
  for (int i = 0; i < 40000; ++i) src += "K := K + 1; ";
  src += "end; WriteLn(IntToStr(K)); end; begin P; end.";
  TTestHost host;
  const TRunOutcome r = host.Run(src);
  ASSERT_TRUE(r.Compiled && r.Loaded && r.Ran) << r.Messages;
  EXPECT_EQ(r.Output, "80000\n");
}

// Each {$DEFINE} copies the symbol list, so a script of nothing but definitions must end early.
TEST(DefineLimitTest, SymbolsUpToTheLimitThenAMessage) {
  auto defines = [](int n) {
    std::string src;
    for (int i = 0; i < n; ++i) src += "{$DEFINE S" + std::to_string(i) + "}";
    return src + "begin {$IFDEF S" + std::to_string(n - 1) + "} WriteLn('last'); {$ENDIF} end.";
  };
  TTestHost host;
  const TRunOutcome full = host.Run(defines(ScriptLimits::MaxDefines));
  ASSERT_TRUE(full.Ran) << full.Messages;
  EXPECT_EQ(full.Output, "last\n");
  const TRunOutcome over = host.Run(defines(200000));
  EXPECT_FALSE(over.Compiled);
  EXPECT_NE(over.Messages.find("Too many symbols defined (limit is 4096)"), std::string::npos) << over.Messages.substr(0, 200);
}

}  // namespace

namespace {

// Runaway scripts of every kind end with a runtime error, quickly: memory held past the budget, and
// instructions that copy, compare or raise paying for what they cost.
struct TRunawayCase {
  const char* Name;
  const char* Source;
  TScriptError Code;
};

const TRunawayCase Runaways[] = {
    {"StringsKeptInAnArray",
     "var L: array of string; I: Integer; begin SetLength(L, 100000);"
     " for I := 0 to High(L) do L[I] := StringOfChar('x', 100000) + IntToStr(I); end.",
     TScriptError::OutOfMemory},
    {"OneStringDoubling", "var S: string; begin S := 'x'; while True do S := S + S; end.", TScriptError::OutOfMemory},
    {"StringGrowingInPlace",
     "procedure P; var S: string; begin while True do S := S + StringOfChar('y', 4096); end; begin P; end.",
     TScriptError::OutOfMemory},
    {"DynamicArraysOfArrays",
     "var A: array of array of Integer; I: Integer; begin SetLength(A, 1000000);"
     " for I := 0 to High(A) do SetLength(A[I], 1000); end.",
     TScriptError::OutOfMemory},
    // Each record is an allocation of its own: the budget holds before and while they are made.
    {"ManyRecordsInOneSetLength",
     "type R = record A: array[0..99] of Integer; end; var X: array of R; begin SetLength(X, 8000000); end.",
     TScriptError::OutOfMemory},
    {"LargeRecordsInOneSetLength",
     "type R = record A: array[0..9999] of Integer; end; var X: array of R; begin SetLength(X, 100000); end.",
     TScriptError::OutOfMemory},
    {"ObjectsNeverFreed", "var L: TStringList; begin while True do L := TStringList.Create; end.", TScriptError::OutOfMemory},
    {"ExceptionsKeptByLeavingTheirHandler",
     "var I: Integer; begin for I := 1 to 100000000 do try raise Exception.Create('x'); except Continue; end; end.",
     TScriptError::OutOfMemory},
    {"CopyingLongStrings",
     "var S, T: string; I: Integer; begin S := StringOfChar('x', 400000); for I := 1 to 100000000 do T := S + 'y'; end.",
     TScriptError::InstructionLimit},
    {"ComparingLongStrings",
     "var S, T: string; I, N: Integer; begin S := StringOfChar('x', 400000); T := S;"
     " for I := 1 to 100000000 do if S = T then N := N + 1; end.",
     TScriptError::InstructionLimit},
    {"ScanningLongStrings",
     "var S: string; I, N: Integer; begin S := StringOfChar('x', 400000);"
     " for I := 1 to 100000000 do N := N + Pos('y', S); end.",
     TScriptError::InstructionLimit},
    {"FormattingWithLongStrings",
     "var S, T: string; I: Integer; begin S := StringOfChar('x', 400000);"
     " for I := 1 to 100000000 do T := Format('%d', [I, S]); end.",
     TScriptError::InstructionLimit},
    {"RaisingAndCatching",
     "var I, N: Integer; begin for I := 1 to 100000000 do try StrToInt('x'); except N := N + 1; end; end.",
     TScriptError::InstructionLimit},
};

// Shown in test names (ctest lists them) instead of the structure's raw bytes, which hold addresses.
void PrintTo(const TRunawayCase& c, std::ostream* os) { *os << c.Name; }

class RunawayTest : public ::testing::TestWithParam<TRunawayCase> {};

TEST_P(RunawayTest, EndsWithARuntimeError) {
  TTestHost host;
  host.Exec.SetMemoryLimit(2 * 1024 * 1024);  // the defaults' behaviour, reached sooner
  // Memory runaways must end by the memory budget alone.
  host.Exec.SetInstructionLimit(GetParam().Code == TScriptError::OutOfMemory ? 0 : 10'000'000);
  const TRunOutcome r = host.Run(GetParam().Source);
  ASSERT_TRUE(r.Compiled && r.Loaded) << r.Messages;
  EXPECT_FALSE(r.Ran);
  EXPECT_EQ(host.Exec.ErrorCode(), GetParam().Code) << r.Messages;
}

INSTANTIATE_TEST_SUITE_P(Scripts, RunawayTest, ::testing::ValuesIn(Runaways),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MemoryBudgetTest, DefaultsToAQuarterGibibyteAndSaysSo) {
  TTestHost host;
  EXPECT_EQ(host.Exec.MemoryLimit(), 256 * 1024 * 1024);
  host.Exec.SetMemoryLimit(1024 * 1024);
  const TRunOutcome r = host.Run("var S: string; begin S := StringOfChar('x', 2000000); end.");
  EXPECT_FALSE(r.Ran);
  EXPECT_EQ(r.Messages, "Out of memory: Memory limit of 1048576 bytes exceeded");
}

TEST(MemoryBudgetTest, ArraysOfSmallOrdinalsTakeAByteAnElement) {
  // Two million elements each of Boolean, Byte, Char and a small enumeration, all alive at once.
  TTestHost host;
  host.Exec.SetMemoryLimit(9 * 1024 * 1024);
  const TRunOutcome r = host.Run(
      "type TDay = (Mon, Tue, Wed); var F: array of Boolean; B: array of Byte; C: array of Char; D: array of TDay;"
      " N: Integer; begin N := 2000000; SetLength(F, N); SetLength(B, N); SetLength(C, N); SetLength(D, N);"
      " F[N - 1] := True; B[N - 1] := 255; C[N - 1] := 'z'; D[N - 1] := Wed;"
      " WriteLn(IntToStr(Ord(F[N - 1])) + IntToStr(B[N - 1]) + C[N - 1] + IntToStr(Ord(D[N - 1]))); end.");
  EXPECT_TRUE(r.Ran) << r.Messages;
  EXPECT_EQ(r.Output, "1255z2\n");
}

TEST(MemoryBudgetTest, WhatARunFreesItMayUseAgain) {
  TTestHost host;
  host.Exec.SetMemoryLimit(4 * 1024 * 1024);
  const TRunOutcome r = host.Run(
      "var S: string; L: TStringList; I: Integer; begin for I := 1 to 1000 do begin"
      " S := StringOfChar('x', 1000000); L := TStringList.Create; L.Free;"
      " try raise Exception.Create('e'); except end; end; WriteLn('done'); end.");
  EXPECT_TRUE(r.Ran) << r.Messages;
  EXPECT_EQ(r.Output, "done\n");
}

TEST(InstructionLimitTest, ZeroMeansNoLimit) {
  TTestHost host;
  host.Exec.SetInstructionLimit(0);
  const TRunOutcome r = host.Run("var I, N: Integer; begin for I := 1 to 30000000 do N := N + 1; WriteLn(IntToStr(N)); end.");
  EXPECT_TRUE(r.Ran) << r.Messages;
  EXPECT_EQ(r.Output, "30000000\n");
}

}  // namespace
