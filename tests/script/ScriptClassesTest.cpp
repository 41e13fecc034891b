// The script's own classes at run time: objects shared with the host, what the executor frees, and
// damaged class tables the loader refuses.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "ScriptProgram.h"
#include "ScriptTestHost.h"

namespace {

const char* const TwoClasses =
    "type TA = class X: Integer; procedure P(N: Integer); virtual; end;\n"
    "  TB = class(TA) S: string; procedure P(N: Integer); override; end;\n"
    "procedure TA.P(N: Integer); begin X := X + N; end;\n"
    "procedure TB.P(N: Integer); begin inherited P(N * 2); S := S + 'b'; end;\n"
    "var A: TA;\n"
    "begin A := TB.Create; A.P(1); A.P(2); WriteLn(A.X, TB(A).S); end.";

const TClassDef& DefNamed(const TProgram& p, const std::string& name) {
  for (const TClassDef& d : p.ClassDefs)
    if (p.Classes.at(d.Class) == name) return d;
  throw std::runtime_error("no class " + name);
}

}  // namespace

TEST(ScriptClassesTest, ObjectsTheScriptNeverFreedGoWithTheExecutor) {
  TTestHost host;
  const int64_t before = ScriptHeapBytes;
  const TRunOutcome r = host.Run(
      "type TNode = class Next: TNode; Name: string; Items: array of Integer; end;\n"
      "var Head, N: TNode; I: Integer;\n"
      "begin\n"
      "  Head := nil;\n"
      "  for I := 1 to 100 do begin N := TNode.Create; N.Name := 'node ' + IntToStr(I); SetLength(N.Items, I);"
      " N.Next := Head; Head := N; end;\n"
      "  N := Head.Next; Head.Free; WriteLn(N.Name);\n"
      "end.");
  ASSERT_TRUE(r.Ran) << r.Messages;
  EXPECT_EQ(r.Output, "node 99\n");
  host.Exec.Clear();
  EXPECT_EQ(ScriptHeapBytes, before);
}

// The allocator hands the places of objects freed in one run to objects of the next: those are alive,
// and go with their executor like any other.
TEST(ScriptClassesTest, ObjectsWhereFreedOnesWereGoWithTheExecutor) {
  const int64_t before = ScriptHeapBytes;
  for (const char* body : {"A.Free;", "A.Name := 'kept';"}) {
    TTestHost host;
    const TRunOutcome r = host.Run(std::string("type TNode = class Name: string; end;\n"
                                               "var A: TNode; I: Integer;\n"
                                               "begin\n"
                                               "  for I := 1 to 200 do begin A := TNode.Create; ") +
                                   body + " end;\nend.");
    ASSERT_TRUE(r.Ran) << r.Messages;
    host.Exec.Clear();
    EXPECT_EQ(ScriptHeapBytes, before) << body;
  }
}

// An object handed to the host and back keeps its class: a string list holds it, the script casts it.
TEST(ScriptClassesTest, ObjectsKeepTheirClassThroughTheHost) {
  TTestHost host;
  const TRunOutcome r = host.Run(
      "type TItem = class V: Integer; end; TOther = class end;\n"
      "var L: TStringList; T: TItem; O: TObject;\n"
      "begin\n"
      "  L := TStringList.Create; T := TItem.Create; T.V := 7; L.AddObject('t', T);\n"
      "  O := L.Objects[0];\n"
      "  WriteLn(O.ClassName, ' ', O is TItem, ' ', O is TOther, ' ', (O as TItem).V);\n"
      "  try WriteLn((O as TOther).ClassName); except on E: EInvalidCast do WriteLn(E.Message); end;\n"
      "  L.Free; T.Free;\n"
      "end.");
  ASSERT_TRUE(r.Ran) << r.Messages;
  EXPECT_EQ(r.Output, "TItem TRUE FALSE 7\nInvalid class typecast\n");
}

// Each damage of the class table or of an instruction on objects is refused by the loader.
TEST(ScriptClassesTest, DamagedClassTablesAreRefused) {
  TTestHost host;
  ASSERT_TRUE(host.Compiler.Compile(TwoClasses));
  TProgram good;
  std::string why;
  ASSERT_TRUE(good.Deserialize(host.Compiler.Output(), why)) << why;
  ASSERT_TRUE(host.Exec.LoadData(good.Serialize())) << host.Exec.ErrorText();
  ASSERT_TRUE(host.Exec.RunMain()) << host.Exec.ErrorText();
  const size_t a = static_cast<size_t>(&DefNamed(good, "TA") - good.ClassDefs.data());
  const size_t b = static_cast<size_t>(&DefNamed(good, "TB") - good.ClassDefs.data());
  auto find = [](TProgram& p, uint8_t op) -> TInstr& {
    for (TProc& proc : p.Procs)
      for (TInstr& in : proc.Code)
        if (in.Op == op) return in;
    throw std::runtime_error(OpcodeNames[op]);
  };
  struct TDamage {
    const char* What;
    std::function<void(TProgram&)> Apply;
  };
  const TDamage damages[] = {
      {"a class before its ancestor", [&](TProgram& p) { std::swap(p.ClassDefs[a], p.ClassDefs[b]); }},
      {"a class defined twice", [&](TProgram& p) { p.ClassDefs[b].Class = p.ClassDefs[a].Class; }},
      {"fields that do not extend the ancestor's", [&](TProgram& p) { p.ClassDefs[a].Fields = p.ClassDefs[b].Fields; }},
      {"fields of no record", [&](TProgram& p) { p.ClassDefs[b].Fields = -1; }},
      {"a method table shorter than the ancestor's", [&](TProgram& p) { p.ClassDefs[b].Methods.resize(1); }},
      {"a method of another shape", [&](TProgram& p) { p.ClassDefs[b].Methods[1] = p.MainProc; }},
      {"a method out of range", [&](TProgram& p) { p.ClassDefs[b].Methods[1] = static_cast<int32_t>(p.Procs.size()); }},
      {"a class derived from itself", [&](TProgram& p) { p.ClassDefs[a].Ancestor = p.ClassDefs[a].Class; }},
      {"a virtual call of the destructor's slot", [&](TProgram& p) { find(p, OP_VCALL).C = 0; }},
      {"a virtual call past the table", [&](TProgram& p) { find(p, OP_VCALL).C = 7; }},
      {"fields read with an unknown flag", [&](TProgram& p) { find(p, OP_OFIELDS).Pad = 2; }},
      {"a new object of a class the host registered", [&](TProgram& p) {
         p.Classes.push_back("TStringList");
         find(p, OP_ONEW).B = static_cast<uint16_t>(p.Classes.size() - 1);
       }},
  };
  for (const TDamage& d : damages) {
    TProgram bad = good;
    d.Apply(bad);
    EXPECT_FALSE(host.Exec.LoadData(bad.Serialize())) << d.What;
    EXPECT_EQ(host.Exec.ErrorCode(), TScriptError::InvalidByteCode) << d.What << ": " << host.Exec.ErrorText();
  }
}

// Fields read through a register typed as another class's fields, and methods called through a slot
// of another class, end the run with an error: the executor checks the object's actual class.
TEST(ScriptClassesTest, ObjectsOfAnotherClassAreNeverMisread) {
  TTestHost host;
  ASSERT_TRUE(host.Compiler.Compile(
      "type TA = class X: Integer; procedure P; virtual; end; TC = class S: string; procedure P; virtual; end;\n"
      "procedure TA.P; begin X := 1; end; procedure TC.P; begin S := 'c'; end;\n"
      "var A: TA; C: TC;\n"
      "begin A := TA.Create; C := TC.Create; A.P; C.P; WriteLn(A.X); WriteLn(C.S); end."));
  TProgram good;
  std::string why;
  ASSERT_TRUE(good.Deserialize(host.Compiler.Output(), why)) << why;
  // Make both objects TCs: TA's fields and TA's methods then meet an object of another class.
  TProgram bad = good;
  const uint16_t tc = static_cast<uint16_t>(DefNamed(bad, "TC").Class);
  for (TInstr& in : bad.Procs[bad.MainProc].Code)
    if (in.Op == OP_ONEW) in.B = tc;
  ASSERT_TRUE(host.Exec.LoadData(bad.Serialize())) << host.Exec.ErrorText();
  EXPECT_FALSE(host.Exec.RunMain());
  EXPECT_EQ(host.Exec.ErrorText(), "Exception: Invalid class typecast");
}
