// The compiler's limits: every nesting construct compiles at a depth designers reach and fails with a
// message (never a crash) far past it; long procedures are bounded only by the byte-code size.
#include <gtest/gtest.h>

#include <functional>

#include "ScriptTestHost.h"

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
    {"TypedConstants", [](int n) {
       return "type T = " + Repeat("array[0..0] of ", n) + "Integer; const C: T = " + Repeat("(", n) + "0" + Repeat(")", n) + "; begin end.";
     }},
};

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

}  // namespace
