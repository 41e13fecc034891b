// The host's side: declarations by text, bindings, virtual dispatch, exceptions from bound code, and
// the loader's verification of byte strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "ScriptClasses.h"
#include "ScriptProgram.h"
#include "ScriptTestHost.h"

namespace {

enum TDoorState { dsOpen, dsClosed, dsLocked };

class TDoor : public TObject {
public:
  explicit TDoor(std::string AName) : FName(std::move(AName)) {}
  virtual std::string Describe() const { return "door " + FName; }
  void Knock(int Times) {
    if (Times < 0) throw std::runtime_error("knocked a negative number of times");
    FKnocks += Times;
  }
  int Knocks() const { return FKnocks; }
  TDoorState State() const { return FState; }
  void SetState(TDoorState S) { FState = S; }
  const std::string& Name() const { return FName; }

private:
  std::string FName;
  int FKnocks = 0;
  TDoorState FState = dsClosed;
};

class TGate : public TDoor {
public:
  using TDoor::TDoor;
  std::string Describe() const override { return "gate " + Name(); }
};

class TDoorList : public TObject {
public:
  TDoor* Find(const std::string& N) const {
    for (TDoor* d : Doors)
      if (d->Name() == N) return d;
    return nullptr;
  }
  std::vector<TDoor*> Doors;
};

// Declares and binds the doors the way a host does; the test decides what the script sees.
class THostFixture : public ::testing::Test {
protected:
  THostFixture() {
    Host.Compiler.OnUses = [this](TScriptCompiler& c, const std::string&) {
      DeclareScriptStandardClasses(c);
      c.AddFunction("procedure WriteLn(const S: string)");
      c.AddEnum("TDoorState", "( dsOpen, dsClosed, dsLocked )");
      c.AddConstant("MaxDoors", "LongInt", 12);
      c.AddConstant("DoorWord", "String", "door");
      c.AddClass("TDoorList", "TObject");  // forward: used as a type before its declaration
      TScriptClassDecl door = c.AddClass("TDoor", "TObject");
      door.AddMethod("Constructor Create( const AName : string)");
      door.AddMethod("Function Describe : string");
      door.AddMethod("Procedure Knock( Times : Integer)");
      door.AddMethod("Procedure Paint( Colour : TColourUnknown)");  // unknown type: dropped
      door.AddProperty("State", "TDoorState", TScriptPropertyAccess::ReadWrite);
      door.AddProperty("Knocks", "Integer", TScriptPropertyAccess::ReadOnly);
      door.AddProperty("Image", "TPicture", TScriptPropertyAccess::ReadOnly);  // unknown type: dropped
      door.AddProperty("Owner", "TDoorList", TScriptPropertyAccess::ReadOnly);
      c.AddClass("TGate", "TDoor").AddMethod("Constructor Create( const AName : string)");
      TScriptClassDecl list = c.AddClass("TDoorList", "TObject");
      list.AddProperty("Doors", "TDoor string", TScriptPropertyAccess::ReadOnly);
      list.SetDefaultProperty("Doors");
      c.AddFunction("Function Unbound : Integer");
      if (ExtraDeclarations) ExtraDeclarations(c);
      return true;
    };
    Host.Importer.Add<TDoor>("TDoor", "TObject")
        .Constructor("Create", [](const std::string& n) { return new TDoor(n); })
        .VirtualMethod("Describe", &TDoor::Describe)
        .Method("Knock", &TDoor::Knock)
        .Property("State", &TDoor::State, &TDoor::SetState)
        .Property("Knocks", &TDoor::Knocks)
        .Property("Owner", [](TDoor*) -> TDoorList* { return nullptr; });
    Host.Importer.Add<TGate>("TGate", "TDoor")
        .Constructor("Create", [](const std::string& n) { return new TGate(n); })
        .VirtualMethod("Describe", [](TGate* g) { return "bound " + g->TGate::Describe(); });
    Host.Importer.Add<TDoorList>("TDoorList", "TObject").Property("Doors", &TDoorList::Find);
  }

  // Runs procedure Main(L: TDoorList) of Source with the host's list.
  TRunOutcome RunWithList(const std::string& source) {
    TRunOutcome r = Host.Run(source);
    if (!r.Loaded) return r;
    Host.Output.clear();
    r.Ran = Host.Exec.CallProc(Host.Exec.FindProc("Main"), {ScriptObject(&List)});
    r.Messages = Host.Exec.ErrorText();
    r.Output = Host.Output;
    return r;
  }

  TTestHost Host;
  TDoorList List;
  std::function<void(TScriptCompiler&)> ExtraDeclarations;
};

TEST_F(THostFixture, ScriptsUseDeclaredClassesMethodsPropertiesAndEnumerations) {
  TDoor front("front");
  TGate back("back");
  List.Doors = {&front, &back};
  const TRunOutcome r = RunWithList(
      "procedure Main(L: TDoorList);\n"
      "var D: TDoor;\n"
      "begin\n"
      "  D := L['front'];\n"
      "  D.Knock(2); D.Knock(MaxDoors);\n"
      "  D.State := dsLocked;\n"
      "  if L.Doors['back'].State = dsClosed then WriteLn(L['back'].Describe + ' ' + DoorWord);\n"
      "  if L['none'] = nil then WriteLn(IntToStr(D.Knocks) + ' ' + IntToStr(Ord(D.State)));\n"
      "  if D.Owner = nil then WriteLn(D.Describe);\n"
      "end;\n");
  ASSERT_TRUE(r.Ran) << r.Messages;
  EXPECT_EQ(r.Output, "bound gate back door\n14 2\ndoor front\n");
  EXPECT_EQ(front.Knocks(), 14);
  EXPECT_EQ(front.State(), dsLocked);
}

TEST_F(THostFixture, VirtualMethodsRunTheObjectsActualClass) {
  TGate gate("g");
  List.Doors = {&gate};
  const TRunOutcome r = RunWithList(
      "procedure Main(L: TDoorList); var D: TDoor; O: TObject;\n"
      "begin D := L['g']; WriteLn(D.Describe); O := D; if O is TGate then WriteLn((O as TGate).Describe + ' ' + O.ClassName); end;");
  ASSERT_TRUE(r.Ran) << r.Messages;
  EXPECT_EQ(r.Output, "bound gate g\nbound gate g TGate\n");
}

TEST_F(THostFixture, DeclarationsNamingUnknownTypesAreDropped) {
  for (const char* body : {"D.Paint(nil);", "if D.Image = nil then ;", "D.Free2;"}) {
    const TRunOutcome r = Host.Run(std::string("procedure P(D: TDoor); begin ") + body + " end;");
    EXPECT_FALSE(r.Compiled) << body;
    EXPECT_NE(r.Messages.find("Unknown identifier"), std::string::npos) << r.Messages;
  }
  const TRunOutcome readOnly = Host.Run("procedure P(D: TDoor); begin D.Knocks := 1; end;");
  EXPECT_NE(readOnly.Messages.find("Left side cannot be assigned to"), std::string::npos) << readOnly.Messages;
}

TEST_F(THostFixture, ExceptionsFromBoundCodeAreScriptExceptions) {
  TDoor door("d");
  List.Doors = {&door};
  const TRunOutcome caught = RunWithList(
      "procedure Main(L: TDoorList);\n"
      "begin try L['d'].Knock(-1); except on E: Exception do WriteLn('caught: ' + E.Message); end; end;");
  ASSERT_TRUE(caught.Ran) << caught.Messages;
  EXPECT_EQ(caught.Output, "caught: knocked a negative number of times\n");
  const TRunOutcome uncaught = RunWithList("procedure Main(L: TDoorList); begin L['d'].Knock(-1); end;");
  EXPECT_FALSE(uncaught.Ran);
  EXPECT_EQ(uncaught.Messages, "Exception: knocked a negative number of times");
}

TEST_F(THostFixture, ScriptsConstructAndFreeHostObjects) {
  const TRunOutcome r = Host.Run(
      "var D: TDoor; G: TGate; begin D := TDoor.Create('x'); G := TGate.Create('y'); D.Knock(1);"
      " WriteLn(D.Describe + ' ' + G.Describe + ' ' + IntToStr(D.Knocks)); D.Free; G.Free; end.");
  ASSERT_TRUE(r.Ran) << r.Messages;
  EXPECT_EQ(r.Output, "door x bound gate y 1\n");
}

// Objects that count how many of them live, and a keeper that owns what it is given.
class TKeeper;
class TTracked : public TObject {
public:
  TTracked() { ++Live; }
  ~TTracked() override { --Live; }
  void SetHome(TKeeper* K);  // moves into the keeper, which owns it then
  static inline int Live = 0;
};

class TKeeper : public TTracked {
public:
  ~TKeeper() override {
    for (TTracked* t : Kept) delete t;
  }
  void Keep(TTracked* T) { Kept.push_back(T); }
  bool Has(TTracked* T) {
    Seen = T;
    return std::find(Kept.begin(), Kept.end(), T) != Kept.end();
  }
  std::vector<TTracked*> Kept;
  TTracked* Seen = nullptr;  // the last object looked at
};

void TTracked::SetHome(TKeeper* K) { K->Keep(this); }

struct TOwnershipCase {
  const char* Source;  // Main(K: TKeeper) gets the host's keeper
  int LiveAfterClear;  // besides the host's keeper: what the host's keeper owns by then
};

TEST(ScriptObjectsTest, ObjectsAScriptNeverFreedGoWithItsExecutorAndTheHostsStay) {
  const TOwnershipCase cases[] = {
      {"var G: TTracked; procedure Main(K: TKeeper); begin G := TTracked.Create; TTracked.Create; end;", 0},
      {"procedure Main(K: TKeeper); var T: TTracked; begin T := TTracked.Create; T.Free; end;", 0},
      // Given to the host's keeper, which owns it from then on.
      {"procedure Main(K: TKeeper); begin K.Keep(TTracked.Create); TTracked.Create; end;", 1},
      // A keeper of the script's own takes its objects with it; looking at an object keeps nothing.
      {"procedure Main(K: TKeeper); var Mine: TKeeper; T: TTracked; begin Mine := TKeeper.Create;"
       " Mine.Keep(TTracked.Create); T := TTracked.Create; if Mine.Has(T) then Mine.Free; end;", 0},
      // Moved into a keeper by a property of its own: freed by the keeper only.
      {"procedure Main(K: TKeeper); var Mine: TKeeper; T: TTracked; begin Mine := TKeeper.Create;"
       " T := TTracked.Create; T.Home := Mine; Mine.Free; end;", 0},
      // Borrowed by the host's keeper: the host might still hold it, so it stays.
      {"var T: TTracked; procedure Main(K: TKeeper); begin T := TTracked.Create; if K.Has(T) then T.Free; end;", 1},
      // Exceptions: raised and handled, raised and unhandled, made and never raised.
      {"procedure Main(K: TKeeper); var E: Exception; begin E := Exception.Create('kept');"
       " try raise Exception.Create('caught'); except end; raise Exception.Create('out'); end;", 0},
      // The standard classes too.
      {"var L: TStringList; procedure Main(K: TKeeper); begin L := TStringList.Create;"
       " L.AddObject('a', TTracked.Create); TStringList.Create.Assign(L); end;", 0},
  };
  for (const TOwnershipCase& c : cases) {
    TTestHost host;
    auto uses = host.Compiler.OnUses;
    host.Compiler.OnUses = [uses](TScriptCompiler& compiler, const std::string& unit) {
      uses(compiler, unit);
      TScriptClassDecl tracked = compiler.AddClass("TTracked", "TObject");
      tracked.AddMethod("Constructor Create");
      compiler.AddClass("TKeeper", "TTracked");
      tracked.AddProperty("Home", "TKeeper", TScriptPropertyAccess::ReadWrite);
      TScriptClassDecl keeper = compiler.AddClass("TKeeper", "TTracked");
      keeper.AddMethod("Constructor Create");
      keeper.AddMethod("Procedure Keep( T : TTracked)");
      keeper.AddMethod("Function Has( T : TTracked) : Boolean");
      return true;
    };
    host.Importer.Add<TTracked>("TTracked", "TObject")
        .Constructor("Create", [] { return new TTracked; })
        .Property("Home", [](TTracked*) -> TKeeper* { return nullptr; }, &TTracked::SetHome);
    host.Importer.Add<TKeeper>("TKeeper", "TTracked")
        .Constructor("Create", [] { return new TKeeper; })
        .Method("Keep", &TKeeper::Keep)
        .Method("Has", &TKeeper::Has)
        .KeepsNoObjects({"Has"});
    {
      TKeeper hostKeeper;
      ASSERT_TRUE(host.Run(c.Source).Loaded) << c.Source;
      host.Exec.CallProc(host.Exec.FindProc("Main"), {ScriptObject(&hostKeeper)});
      host.Exec.Clear();
      EXPECT_EQ(TTracked::Live - 1, c.LiveAfterClear) << c.Source;
      if (hostKeeper.Kept.empty() && c.LiveAfterClear) delete hostKeeper.Seen;  // what the host only looked at
    }
    EXPECT_EQ(TTracked::Live, 0) << c.Source;
    TTracked::Live = 0;  // the next row starts from nothing, whatever this one did
  }
}

TEST(ScriptObjectsTest, AnObjectAFunctionReturnsToTheHostIsTheHosts) {
  TTestHost host;
  ASSERT_TRUE(host.Run("function Make: TStringList; begin Result := TStringList.Create; Result.Add('x'); end;").Ran);
  TScriptArg result;
  ASSERT_TRUE(host.Exec.CallProc(host.Exec.FindProc("Make"), {}, &result));
  host.Exec.Clear();
  auto* list = static_cast<TStringList*>(std::get<TScriptObjectArg>(result).Object);
  EXPECT_EQ(list->Strings(0), "x");  // still there (ASan would say otherwise)
  delete list;
}

TEST_F(THostFixture, ANameWithoutBindingFailsTheLoad) {
  const TRunOutcome unbound = Host.Run("begin WriteLn(IntToStr(Unbound)); end.");
  ASSERT_TRUE(unbound.Compiled);
  EXPECT_FALSE(unbound.Loaded);
  EXPECT_EQ(Host.Exec.ErrorCode(), TScriptError::UnknownImport);
  EXPECT_EQ(unbound.Messages, "Cannot import unknown import Unbound");
  // Compiled against a class the run-time importer does not know.
  ExtraDeclarations = [](TScriptCompiler& c) { c.AddClass("TStranger", "TObject").AddMethod("Constructor Create"); };
  const TRunOutcome stranger = Host.Run("var S: TStranger; begin S := TStranger.Create; end.");
  ASSERT_TRUE(stranger.Compiled);
  EXPECT_FALSE(stranger.Loaded);
  EXPECT_EQ(stranger.Messages, "Cannot import class not registered: TStranger");
  // A declared member the class's binding lacks is named with its class.
  ExtraDeclarations = [](TScriptCompiler& c) { c.FindClass("TDoor").AddMethod("Procedure Slam"); };
  const TRunOutcome slam = Host.Run("procedure P(D: TDoor); begin D.Slam; end; begin end.");
  ASSERT_TRUE(slam.Compiled) << slam.Messages;
  EXPECT_FALSE(slam.Loaded);
  EXPECT_EQ(slam.Messages, "Cannot import unknown import TDoor.Slam");
}

TEST_F(THostFixture, BoundCodeMayCallBackIntoTheScript) {
  // Depth(N) calls the host, which calls Depth(N - 1) of the same script again: runs nest on one stack.
  ExtraDeclarations = [](TScriptCompiler& c) { c.AddFunction("Function Again( N : Integer) : string"); };
  Host.Importer.Function("Again", [this](int n) {
    TScriptArg result;
    if (!Host.Exec.CallProc(Host.Exec.FindProc("Depth"), {int32_t(n)}, &result)) return std::string("failed");
    return std::get<std::string>(result);
  });
  const TRunOutcome r = Host.Run(
      "var Calls: Integer;\n"
      "function Depth(N: Integer): string; var S: string;\n"
      "begin Inc(Calls); S := IntToStr(N); if N > 0 then S := S + ',' + Again(N - 1); Result := S; end;\n"
      "begin WriteLn(Depth(5) + ' ' + IntToStr(Calls)); WriteLn(Again(100)); end.");
  ASSERT_TRUE(r.Ran) << r.Messages;
  EXPECT_EQ(r.Output.substr(0, r.Output.find('\n')), "5,4,3,2,1,0 6");
  // Nesting without end is stopped: the innermost call fails, the outer ones carry its answer.
  EXPECT_NE(r.Output.find("failed"), std::string::npos);
}

TEST(ScriptHostDeclarations, EveryCompilationSeesWhatTheHandlerDeclaresNow) {
  // The same compiler, a handler whose declarations change between compilations: the current ones count.
  TScriptCompiler compiler;
  int version = 0;
  compiler.OnUses = [&version](TScriptCompiler& c, const std::string&) {
    DeclareScriptStandardClasses(c);
    TScriptClassDecl door = c.AddClass("TDoor", "TObject");
    door.AddMethod(version == 1 ? "Procedure Knock( Times : Integer)" : "Procedure Knock");
    door.AddProperty("Knocks", "Integer", version == 1 ? TScriptPropertyAccess::ReadWrite : TScriptPropertyAccess::ReadOnly);
    if (version != 2) c.AddClass("TGate", "TDoor");
    return true;
  };
  const std::string knockTwice = "procedure P(D: TDoor); begin D.Knock(2); D.Knocks := 1; end; begin end.";
  const std::string gate = "var G: TGate; begin end.";
  const std::string knock = "procedure P(D: TDoor); begin D.Knock; end; begin end.";
  const struct {
    int Version;
    const std::string& Source;
    bool Compiles;
  } cases[] = {
      {0, knock, true}, {0, knockTwice, false}, {1, knockTwice, true}, {1, knock, false},
      {2, gate, false}, {2, knock, true},       {0, gate, true},       {0, knockTwice, false},
  };
  for (const auto& c : cases) {
    version = c.Version;
    EXPECT_EQ(compiler.Compile(c.Source), c.Compiles) << "version " << c.Version << ": " << c.Source;
  }
}

TEST_F(THostFixture, CorruptOrTruncatedByteCodeNeverLoads) {
  ASSERT_TRUE(Host.Compiler.Compile(
      "var G: string; procedure P(var S: string; N: Integer); var A: array of Integer; begin SetLength(A, N);"
      " A[0] := N; S := S + IntToStr(A[0]); end; begin try P(G, 3); finally WriteLn(G); end; end."));
  const std::string good = Host.Compiler.Output();
  ASSERT_TRUE(Host.Exec.LoadData(good));
  for (size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(Host.Exec.LoadData(good.substr(0, n))) << "prefix " << n;
  // Flipped bytes either fail verification or still make a program that runs safely.
  for (size_t i = 0; i < good.size(); ++i) {
    for (uint8_t x : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)}) {
      std::string bad = good;
      bad[i] = static_cast<char>(bad[i] ^ x);
      if (Host.Exec.LoadData(bad)) Host.Exec.RunMain();
    }
  }
  EXPECT_TRUE(Host.Exec.LoadData(good));
  EXPECT_TRUE(Host.Exec.RunMain());
}

// The line table travels in the byte code; the loader refuses one that does not fit the code.
TEST_F(THostFixture, LineTablesRoundTripAndDamagedOnesAreRefused) {
  ASSERT_TRUE(Host.Compiler.Compile("var I: Integer;\nbegin\n  I := 1;\n  I := I div (I - 1);\nend."));
  TProgram prog;
  std::string why;
  ASSERT_TRUE(prog.Deserialize(Host.Compiler.Output(), why)) << why;
  const std::vector<TSourcePos>& lines = prog.Procs.at(prog.MainProc).Lines;
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(prog.Serialize(), Host.Compiler.Output());
  struct TDamage {
    const char* What;
    void (*Apply)(TProc& p);
  };
  const TDamage damages[] = {
      {"an instruction past the code", [](TProc& p) { p.Lines.back().Pc = static_cast<uint32_t>(p.Code.size()); }},
      {"entries out of order", [](TProc& p) { std::swap(p.Lines[0], p.Lines[1]); }},
      {"two entries for one instruction", [](TProc& p) { p.Lines[1].Pc = p.Lines[0].Pc; }},
      {"line 0", [](TProc& p) { p.Lines[0].Line = 0; }},
      {"column 0", [](TProc& p) { p.Lines[1].Col = 0; }},
  };
  for (const TDamage& d : damages) {
    TProgram bad = prog;
    d.Apply(bad.Procs[bad.MainProc]);
    EXPECT_FALSE(Host.Exec.LoadData(bad.Serialize())) << d.What;
    EXPECT_EQ(Host.Exec.ErrorCode(), TScriptError::InvalidByteCode) << d.What;
  }
  ASSERT_TRUE(Host.Exec.LoadData(prog.Serialize()));
  EXPECT_FALSE(Host.Exec.RunMain());
  EXPECT_EQ(Host.Exec.ErrorLine(), 4);
  EXPECT_EQ(Host.Exec.ErrorCol(), 10);
}

// Byte code that passes a var parameter without setting its reference first (each reference taken
// replaced by clearing the register) must stop with an error, not dereference nothing.
TEST_F(THostFixture, UnsetVarReferenceFailsTheRun) {
  ASSERT_TRUE(Host.Compiler.Compile("var S: string; begin S := 'abc'; Delete(S, 1, 1); SetLength(S, 9); end."));
  TProgram good;
  std::string error;
  ASSERT_TRUE(good.Deserialize(Host.Compiler.Output(), error)) << error;
  int loaded = 0;
  for (size_t p = 0; p < good.Procs.size(); ++p)
    for (size_t pc = 0; pc < good.Procs[p].Code.size(); ++pc) {
      if (good.Procs[p].Code[pc].Op != OP_REFG) continue;
      TProgram bad = good;
      bad.Procs[p].Code[pc].Op = OP_CLR;
      if (!Host.Exec.LoadData(bad.Serialize())) continue;
      ++loaded;
      EXPECT_FALSE(Host.Exec.RunMain());
      EXPECT_NE(Host.Exec.ErrorMessage().find("nil reference"), std::string::npos) << Host.Exec.ErrorMessage();
    }
  EXPECT_GT(loaded, 0);
}

// The result cell of a call starts empty: a string damaged byte code put there before the call is
// released, not lost (the bytes scripts hold come back to where they were).
TEST_F(THostFixture, AValueLeftInACallsResultCellIsReleased) {
  ASSERT_TRUE(Host.Compiler.Compile(
      "type TF = function: string;\n"
      "function G: string; begin Result := 'g' + IntToStr(1); end;\n"
      "var S: string; F: TF;\n"
      "begin F := G; S := G() + F(); end."));
  TProgram good;
  std::string error;
  ASSERT_TRUE(good.Deserialize(Host.Compiler.Output(), error)) << error;
  size_t calls = 0;
  for (size_t pc = 0; pc < good.Procs[good.MainProc].Code.size(); ++pc) {
    const TInstr call = good.Procs[good.MainProc].Code[pc];
    if (call.Op != OP_CALL && call.Op != OP_CALLI) continue;
    ++calls;
    TProgram bad = good;
    bad.Strings.push_back("a string in the way of the result");
    TInstr load{};
    load.Op = OP_LOADS;
    load.A = call.A;
    load.B = static_cast<uint16_t>(bad.Strings.size() - 1);
    auto& code = bad.Procs[good.MainProc].Code;
    code.insert(code.begin() + static_cast<long>(pc), load);  // the main block has no jumps to move
    const int64_t before = ScriptHeapBytes;
    ASSERT_TRUE(Host.Exec.LoadData(bad.Serialize())) << Host.Exec.ErrorText();
    EXPECT_TRUE(Host.Exec.RunMain()) << Host.Exec.ErrorText();
    Host.Exec.Clear();
    EXPECT_EQ(ScriptHeapBytes, before) << OpcodeNames[call.Op];
  }
  EXPECT_EQ(calls, 2u);
}

// A procedural value is a number in an integer cell, so damaged byte code can put any number there: a
// call through one that names no routine, or a routine of another signature, ends the run; a static
// array is shared as an open array only with the same element type.
TEST_F(THostFixture, DamagedProceduralValuesAndOpenArraysNeverRunAstray) {
  ASSERT_TRUE(Host.Compiler.Compile(
      "type TF = function(X: Integer): Integer;\n"
      "procedure Other(const S: string); begin WriteLn(S); end;\n"
      "function Twice(X: Integer): Integer; begin Result := X * 2; end;\n"
      "procedure Scale(var A: array of Integer); begin A[0] := A[0] * 2; end;\n"
      "var F: TF; S: array[1..2] of Integer; N: array[1..2] of string;\n"
      "begin F := Twice; WriteLn(IntToStr(F(3))); S[1] := 4; Scale(S); N[1] := 'n'; end."));
  TProgram good;
  std::string error;
  ASSERT_TRUE(good.Deserialize(Host.Compiler.Output(), error)) << error;
  ASSERT_TRUE(Host.Exec.LoadData(good.Serialize()));
  ASSERT_TRUE(Host.Exec.RunMain()) << Host.Exec.ErrorText();
  TProc& main = good.Procs[good.MainProc];
  const int twice = 2;  // Other is routine 0, Twice routine 1: its value is 2
  size_t loads = 0, views = 0;
  for (size_t pc = 0; pc < main.Code.size(); ++pc) {
    const TInstr in = main.Code[pc];
    if (in.Op == OP_LOADI && in.Imm32() == twice) {
      ++loads;
      for (int32_t value : {1, 3, 1000, -1, 0x7FFFFFFF}) {  // Other, Scale, beyond the routines, negative
        TProgram bad = good;
        bad.Procs[good.MainProc].Code[pc] = in;
        bad.Procs[good.MainProc].Code[pc].B = static_cast<uint16_t>(value & 0xFFFF);
        bad.Procs[good.MainProc].Code[pc].C = static_cast<uint16_t>(static_cast<uint32_t>(value) >> 16);
        ASSERT_TRUE(Host.Exec.LoadData(bad.Serialize()));
        EXPECT_FALSE(Host.Exec.RunMain()) << value;
        EXPECT_EQ(Host.Exec.ErrorCode(), TScriptError::InvalidByteCode) << value;
      }
    }
    if (in.Op == OP_AVIEW) {
      ++views;
      // Any other register as the array seen (among them the array of strings) or as the view.
      size_t otherArrays = 0;
      for (uint16_t r = 0; r < main.Registers.size(); ++r) {
        if (main.Registers[r] == main.Registers[in.B]) continue;
        otherArrays += main.Registers[r].Kind == TValueKind::Arr;
        TProgram bad = good;
        bad.Procs[good.MainProc].Code[pc].B = r;
        EXPECT_FALSE(Host.Exec.LoadData(bad.Serialize())) << "register " << r;
        bad.Procs[good.MainProc].Code[pc] = in;
        bad.Procs[good.MainProc].Code[pc].A = r;
        if (main.Registers[r] != main.Registers[in.A]) {
          EXPECT_FALSE(Host.Exec.LoadData(bad.Serialize())) << "register " << r;
        }
      }
      EXPECT_GE(otherArrays, 2u);
    }
  }
  EXPECT_EQ(loads, 1u);
  EXPECT_EQ(views, 1u);
}

}  // namespace

namespace {

// Inc of a var parameter adds through the reference in place: damaged byte code that points the
// instruction at a reference to a string, or at a register that is no reference, is refused.
TEST_F(THostFixture, IncrementsThroughReferencesReachOnlyIntegers) {
  ASSERT_TRUE(Host.Compiler.Compile(
      "procedure Bump(var I: Integer; var S: string; N: Integer); begin Inc(I); S := S + 'x'; end;\n"
      "var K: Integer; T: string; begin Bump(K, T, 1); WriteLn(IntToStr(K) + T); end."));
  TProgram good;
  std::string error;
  ASSERT_TRUE(good.Deserialize(Host.Compiler.Output(), error)) << error;
  ASSERT_TRUE(Host.Exec.LoadData(good.Serialize()));
  ASSERT_TRUE(Host.Exec.RunMain()) << Host.Exec.ErrorText();
  size_t increments = 0;
  for (TProc& proc : good.Procs) {
    for (size_t pc = 0; pc < proc.Code.size(); ++pc) {
      if (proc.Code[pc].Op != OP_RADDK) continue;
      ++increments;
      for (uint16_t r = 0; r < proc.Registers.size(); ++r) {
        if (proc.Registers[r] == proc.Registers[proc.Code[pc].A]) continue;
        TProgram bad = good;
        bad.Procs[static_cast<size_t>(&proc - good.Procs.data())].Code[pc].A = r;
        EXPECT_FALSE(Host.Exec.LoadData(bad.Serialize())) << "register " << r;
      }
    }
  }
  EXPECT_EQ(increments, 1u);
}

}  // namespace

namespace {

// Frames of different routines take the same cells one after another. An object variable read before
// it is written is nil, never the bits another frame left there (here an object's class beside an
// integer written over the object), which a method call would take for an object.
TEST_F(THostFixture, AnObjectVariableNeverStartsWithAnotherFramesLeftovers) {
  TDoor front("front");
  List.Doors = {&front};
  const TRunOutcome r = RunWithList(
      "procedure Keep(L: TDoorList); var A, B, C: TDoor; begin A := L['front']; B := A; C := A; end;\n"
      "procedure Spoil; var A, B, C: Integer; begin A := 12345; B := 23456; C := 34567; end;\n"
      "var Seen: Integer;\n"
      "procedure Probe; var A, B, C: TDoor; begin\n"
      "  if A <> nil then A.Knock(1); if B <> nil then B.Knock(1); if C <> nil then C.Knock(1);\n"
      "  if (A = nil) and (B = nil) and (C = nil) then Inc(Seen); end;\n"
      "procedure Steps(L: TDoorList); var K: Integer;\n"
      "begin for K := 1 to 3 do case K of 1: Keep(L); 2: Spoil; 3: Probe; end; end;\n"
      "procedure Main(L: TDoorList); begin Steps(L); WriteLn(IntToStr(Seen)); end;\n"
      "begin end.");
  ASSERT_TRUE(r.Ran) << r.Messages;
  EXPECT_EQ(r.Output, "1\n");
  EXPECT_EQ(front.Knocks(), 0);
}

}  // namespace
