// Scripts and the script engine: compile on first use, the reports in the message list, calls with
// typed arguments, and the host callbacks, with a small interface of the test's own.
#include <gtest/gtest.h>

#include "Errors.h"
#include "GameScripts.h"
#include "GameUtility.h"

namespace {

using TLines = std::vector<std::string>;
// The trailing space is part of the message, and the tests compare whole lines, so trimming it
// would make each equality with this constant fail.
const char* const Success = "Execution successful ";

// Host object that scripts receive as an argument. It gives the tests an effect to observe from
// C++: whatever a script does to it can be read back after the call.
class TCounter : public TNamedObject {
public:
  using TNamedObject::TNamedObject;
  // Scripts read this through a read-only property and change it only through Add, so the final
  // number shows which calls ran and with what amounts.
  int Value = 0;
};

// Installs both host callbacks before any script exists. The compile callback declares names and
// types, the execute callback binds them to C++ lambdas; the two have to agree on class, method
// and property names, because a script that compiles against a declaration still needs the binding
// when its byte code is loaded.
class GameScriptsTest : public ::testing::Test {
protected:
  GameScriptsTest() {
    // Captures the fixture so that each compile attempt, including a failed one, is counted.
    Engine.FOnCompileImport = [this](TScriptCompiler& c) {
      ++Compilations;
      TScriptClassDecl counter = c.AddClass("TCounter", "TObject");
      counter.AddMethod("Procedure Add( Amount : Integer)");
      counter.AddProperty("Value", "Integer", TScriptPropertyAccess::ReadOnly);
      // Declared for the compiler but deliberately left out of the execute callback below, so a
      // script that uses it compiles and then fails while loading.
      c.AddFunction("Function NotBound : Integer");
    };
    Engine.FOnExecuteImport = [](TScriptExec&, TScriptImporter& importer) {
      importer.Add<TCounter>("TCounter", "TObject")
          .Method("Add", [](TCounter* c, int amount) { c->Value += amount; })
          .Property("Value", [](TCounter* c) { return c->Value; });
    };
  }
  // Creating a script does not compile it; that waits for the first run or call.
  std::unique_ptr<TScript> Make(const std::string& source) { return Engine.CreateScript("Test", source); }

  TPascalScriptEngine Engine;
  int Compilations = 0;
};

TEST_F(GameScriptsTest, ADeclarationsOnlyScriptRunsSuccessfully) {
  // The source has no main block, only a procedure, and running it still counts as success.
  auto script = Make("procedure OnSetUp(Minion: TObject);\r\nbegin\r\n  \r\nend;\r\n");
  EXPECT_TRUE(script->Run());
  EXPECT_EQ(script->Messages(), TLines{Success});
  EXPECT_EQ(script->Name(), "Test");
  EXPECT_NE(dynamic_cast<TPascalScript*>(script.get()), nullptr);
}

TEST_F(GameScriptsTest, AMissingProcedureLeavesOneMessage) {
  auto script = Make("procedure Other; begin end;");
  EXPECT_FALSE(script->CallProcedure("OnSetUp", {}));
  // A missing procedure gives a single line with the reason in it, unlike errors raised during
  // execution, which put "Runtime error:" on a line of its own.
  EXPECT_EQ(script->Messages(), TLines{"Runtime error: function \"OnSetUp\" not found in script"});
}

TEST_F(GameScriptsTest, CompilesOnFirstUseAndAgainOnlyAfterTheSourceChanges) {
  TCounter counter("c");
  auto script = Make("procedure OnSetUp(C: TCounter); begin C.Add(2); end;");
  EXPECT_TRUE(script->CallProcedure("OnSetUp", {ScriptObject(&counter)}));
  EXPECT_TRUE(script->CallProcedure("OnSetUp", {ScriptObject(&counter)}));
  // Two calls share one compilation and add 2 each, giving 4. The single success line afterwards
  // shows that the messages are replaced by each call, not appended.
  EXPECT_EQ(Compilations, 1);
  EXPECT_EQ(counter.Value, 4);
  EXPECT_EQ(script->Messages(), TLines{Success});
  script->SetSource("procedure OnSetUp(C: TCounter); begin C.Add(C.Value * 10); end;");
  EXPECT_TRUE(script->CallProcedure("OnSetUp", {ScriptObject(&counter)}));
  EXPECT_EQ(Compilations, 2);
  // The counter still holds 4, so the new source adds 4 * 10 and ends at 44.
  EXPECT_EQ(counter.Value, 44);
  script->SetSource("procedure OnSetUp(C: TCounter); begin C.Add(Strengh); end;");
  // The second round checks that the error is reported afresh, with the same two lines and not
  // four. Column 45 is where the unknown name starts, counting from 1.
  for (int call = 0; call < 2; ++call) {
    EXPECT_FALSE(script->CallProcedure("OnSetUp", {ScriptObject(&counter)}));
    EXPECT_EQ(script->Messages(),
              (TLines{"Compiler errors:", "[Error] (1:45): Unknown identifier 'Strengh'"}));
  }
  EXPECT_EQ(Compilations, 4);  // a failed compile stays uncompiled
}

TEST_F(GameScriptsTest, RuntimeErrorsReportProcedureAndPosition) {
  auto script = Make("procedure Helper(N: Integer); begin N := 10 div N; end;\r\n"
                     "procedure OnSetUp(N: Integer); begin Helper(N); end;");
  EXPECT_FALSE(script->CallProcedure("OnSetUp", {int32_t(0)}));
  ASSERT_EQ(script->Messages().size(), 2u);
  EXPECT_EQ(script->Messages()[0], "Runtime error:");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // number after the prefix is left open, since it depends on the generated byte code.
  EXPECT_EQ(script->Messages()[1].rfind("Division by zero in 0 at ", 0), 0u) << script->Messages()[1];
  // The place in the source is Helper's division, where the error happened, not the call in OnSetUp.
  const std::string& line = script->Messages()[1];
  // Only the tail from the last " (" is compared. Column 45 of the first line is the "div"
  // operator.
  EXPECT_EQ(line.substr(line.rfind(" (")), " (line 1, column 45)") << line;
  // The same script stays usable after the error: 10 div 5 succeeds and the old error lines are
  // gone.
  EXPECT_TRUE(script->CallProcedure("OnSetUp", {int32_t(5)}));
  EXPECT_EQ(script->Messages(), TLines{Success});
}

TEST_F(GameScriptsTest, AByteCodeThatWillNotLoadIsReportedAndKept) {
  auto script = Make("begin NotBound; end.");
  EXPECT_FALSE(script->Run());
  EXPECT_EQ(script->Messages(), (TLines{"Loading bytecode to Exec failed:", "Runtime error:",
                                        "Cannot import unknown import NotBound in 0 at 0"}));
  // Compilation succeeded, so the byte code stays available even though loading it failed.
  EXPECT_FALSE(static_cast<TPascalScript*>(script.get())->ByteCode().empty());
}

TEST_F(GameScriptsTest, ArgumentsConvertByKind) {
  auto script = Make(
      "var Seen: string;\r\n"
      "procedure Take(I: Integer; B: Boolean; C: Char; F: Single; S: string; O: TCounter);\r\n"
      "begin O.Add(I); if B then O.Add(100); O.Add(Ord(C)); O.Add(Round(F * 10)); O.Add(Length(S)); end;\r\n"
      "function Answer: Integer; begin Result := 42; end;");
  TCounter counter("c");
  // Each argument feeds its own Add, so one that arrives wrong shifts the sum: 1 for the integer,
  // 100 for the boolean, 65 for 'A', Round(0.5 * 10) = 5 for the single and 3 for the string
  // length.
  ASSERT_TRUE(script->CallProcedure("Take", {int32_t(1), true, 'A', 0.5, std::string("abc"), ScriptObject(&counter)}));
  EXPECT_EQ(counter.Value, 1 + 100 + 65 + 5 + 3);
  TScriptValue result;
  // The result reports completion, not the 42 that the script function returns.
  EXPECT_TRUE(script->CallFunction("Answer", {}, result));
  EXPECT_EQ(result, TScriptValue(true));  // the call completed
  // A value the parameter cannot take is an empty entry: the call fails and says so.
  EXPECT_FALSE(script->CallProcedure("Take", {std::monostate{}, true, 'A', 0.5, std::string(), ScriptObject(&counter)}));
  EXPECT_EQ(script->Messages()[0], "Runtime error:");
}

TEST_F(GameScriptsTest, RunawayScriptsEndWithARuntimeError) {
  auto script = Make("procedure Spin; begin while True do ; end;\r\nprocedure Deep(N: Integer); begin Deep(N + 1); end;");
  EXPECT_FALSE(script->CallProcedure("Spin", {}));
  EXPECT_EQ(script->Messages()[0], "Runtime error:");
  EXPECT_EQ(script->Messages()[1].rfind("Instruction limit of 100000000 exceeded in", 0), 0u);
  EXPECT_FALSE(script->CallProcedure("Deep", {int32_t(0)}));
  EXPECT_EQ(script->Messages()[1].rfind("Call depth limit exceeded in", 0), 0u);
}

TEST_F(GameScriptsTest, RandomDrawsFromTheGamesSource) {
  auto script = Make("function Roll: Integer; begin Result := Random(1000); end;\r\n"
                     "var Last: Integer; procedure Keep; begin Last := Roll; end;\r\n"
                     "procedure Check(Expected: Integer); begin if Last <> Expected then raise Exception.Create('differs'); end;");
  // The seed is put back after the expected draw, so the script's own Random(1000) starts from the
  // same state and must give the same number.
  const uint32_t seed = RandSeed;
  const int expected = Random(1000);
  RandSeed = seed;
  // Keep stores the roll in a script global, which has to survive until the separate call to
  // Check. The detour is needed because CallFunction reports only completion; a mismatch raises an
  // exception and makes Check return false.
  ASSERT_TRUE(script->CallProcedure("Keep", {}));
  EXPECT_TRUE(script->CallProcedure("Check", {int32_t(expected)})) << script->Messages().back();
}

TEST_F(GameScriptsTest, OnlyPascalScriptsBelongToThisEngine) {
  // A script class outside the TPascalScript branch. Its overrides exist only to make it concrete;
  // the engine has to reject it by type with an exception.
  class TOtherScript : public TScript {
  public:
    using TScript::TScript;
    bool Execute() override { return false; }
    bool ExecuteFunction(const std::string&, const std::vector<TScriptValue>&, TScriptValue&) override { return false; }
  };
  TOtherScript other("x", nullptr);
  EXPECT_THROW(Engine.ScriptChanged(&other), EInvalidCast);
}

}  // namespace
