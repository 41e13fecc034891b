// Declarations: the program frame, constants, types, variables, procedures, and the host's
// declaration texts.
#include "ScriptCollections.h"
#include "ScriptFormatSettings.h"
#include "ScriptLimits.h"
#include "ScriptNatives.h"
#include "ScriptParser.h"

#include <cctype>

// Fills Builtins a single time per state. Neither Reset nor ResetScript clears or refills that
// table, so the type pointers stored in it have to stay valid across both resets.
TCompilerState::TCompilerState() { AddBuiltins(); }

void TCompilerState::AddBuiltins() {
  // A local name for Builtins that hides the member Globals. Entries written through it therefore
  // survive the Globals.clear() of both resets, and a script's own declarations, which go to the
  // member, stay apart from them.
  auto& Globals = Builtins;
  auto type = [&](const char* name, TType* t) {
    TSymbol s{TSymbol::skType};
    s.Type = t;
    s.Name = name;
    // The key is the upper-case name and Name keeps the spelling, so a lookup has to pass its name
    // through UpperName first. Plain assignment lets a later entry replace an earlier one of the
    // same key without an error.
    Globals[UpperName(name)] = s;
  };
  auto constant = [&](const char* name, TType* t, int64_t v) {
    TSymbol s{TSymbol::skConst};
    s.Type = t;
    s.Value.Type = t;
    s.Value.I = v;
    s.Name = name;
    Globals[UpperName(name)] = s;
  };
  auto intrinsic = [&](const char* name, TIntrinsic which) {
    TSymbol s{TSymbol::skIntrinsic};
    s.Intrinsic = which;
    s.Name = name;
    Globals[UpperName(name)] = s;
  };
  TTypeTable& T = Types;
  type("Integer", T.Integer);
  type("LongInt", T.Integer);
  type("Int64", T.Int64);
  type("Cardinal", T.Cardinal);
  type("LongWord", T.Cardinal);
  type("Byte", T.Byte);
  type("Word", T.Word);
  type("ShortInt", T.ShortInt);
  type("SmallInt", T.SmallInt);
  type("Boolean", T.Boolean);
  type("Char", T.Char);
  type("AnsiChar", T.Char);
  type("TSysCharSet", T.CharSet);
  type("TReplaceFlag", T.ReplaceFlag);
  type("TReplaceFlags", T.ReplaceFlags);
  constant("rfReplaceAll", T.ReplaceFlag, 0);
  constant("rfIgnoreCase", T.ReplaceFlag, 1);
  type("string", T.String);
  type("AnsiString", T.String);
  type("ShortString", T.String);  // made a string[255] where it is named
  type("Single", T.Single);
  type("Double", T.Float);
  type("Extended", T.Extended);
  type("Real", T.Float);
  type("Variant", T.Variant);
  // The other names Delphi and Free Pascal give these types.
  for (const char* name : {"DWord", "UInt32"}) type(name, T.Cardinal);
  for (const char* name : {"QWord", "UInt64", "NativeUInt", "SizeUInt", "PtrUInt"}) type(name, T.QWord);
  for (const char* name : {"NativeInt", "SizeInt", "PtrInt"}) type(name, T.Int64);
  type("Int8", T.ShortInt);
  type("Int16", T.SmallInt);
  type("Int32", T.Integer);
  type("UInt8", T.Byte);
  type("UInt16", T.Word);
  for (TType* b : T.SizedBools) type(b->Name.c_str(), b);
  for (const char* name : {"UnicodeString", "WideString", "RawByteString", "UTF8String"}) type(name, T.String);
  type("WideChar", T.WideChar);
  type("UnicodeChar", T.WideChar);
  type("TDateTime", T.Float);
  type("Currency", T.Currency);
  type("Comp", T.Comp);
  // FloatToStrF's formats.
  const char* const floatFormats[] = {"ffGeneral", "ffExponent", "ffFixed", "ffNumber", "ffCurrency"};
  // The position in the list is the constant's value, so ffGeneral is 0 and ffFixed is 2.
  // Reordering the names would change what scripts pass. They are plain Integer constants, not
  // members of an enumeration type.
  for (int k = 0; k < 5; ++k) constant(floatFormats[k], T.Integer, k);
  constant("True", T.Boolean, 1);
  constant("False", T.Boolean, 0);
  constant("MaxInt", T.Integer, INT32_MAX);
  constant("MaxLongint", T.Integer, INT32_MAX);
  constant("MaxSmallint", T.Integer, INT16_MAX);
  TSymbol pi{TSymbol::skConst};
  pi.Type = pi.Value.Type = T.Extended;
  pi.Value.F = 3.14159265358979323846;
  pi.Name = "Pi";
  Globals["PI"] = pi;
  const std::pair<const char*, TIntrinsic> intrinsics[] = {
      {"Length", TIntrinsic::Length}, {"SetLength", TIntrinsic::SetLength}, {"High", TIntrinsic::High},
      {"Low", TIntrinsic::Low},       {"Inc", TIntrinsic::Inc},             {"Dec", TIntrinsic::Dec},
      {"Ord", TIntrinsic::Ord},       {"Chr", TIntrinsic::Chr},             {"Succ", TIntrinsic::Succ},
      {"Pred", TIntrinsic::Pred},     {"Include", TIntrinsic::Include},     {"Exclude", TIntrinsic::Exclude},
      {"Assigned", TIntrinsic::Assigned}, {"Abs", TIntrinsic::Abs},         {"Sqr", TIntrinsic::Sqr},
      {"Odd", TIntrinsic::Odd},       {"Min", TIntrinsic::Min},             {"Max", TIntrinsic::Max},
      {"Exit", TIntrinsic::Exit},     {"Break", TIntrinsic::Break},         {"Continue", TIntrinsic::Continue},
      {"Random", TIntrinsic::Random}, {"SizeOf", TIntrinsic::SizeOf}, {"Default", TIntrinsic::Default},
      {"Concat", TIntrinsic::Concat}, {"Str", TIntrinsic::Str},
      {"CharInSet", TIntrinsic::CharInSet}, {"Slice", TIntrinsic::Slice},
      {"Halt", TIntrinsic::Halt},     {"Assert", TIntrinsic::Assert}, {"FillChar", TIntrinsic::FillChar},
      {"Flush", TIntrinsic::Flush},   {"Read", TIntrinsic::Read},     {"ReadLn", TIntrinsic::ReadLn},
      {"Eof", TIntrinsic::Eof},       {"Eoln", TIntrinsic::Eoln}, {"Move", TIntrinsic::Move}};
  for (auto& [name, which] : intrinsics) intrinsic(name, which);
  // DecimalSeparator and the other settings: each also a field of FormatSettings.
  intrinsic("FormatSettings", TIntrinsic::FormatSettings);
  // The settings share one intrinsic and differ by Index, the position in
  // TScriptFormatSettings::Fields. The index is written after the call because the lambda replaces
  // the whole symbol.
  for (int i = 0; i < TScriptFormatSettings::FieldCount; ++i) {
    intrinsic(TScriptFormatSettings::Fields[i].Name, TIntrinsic::FormatSetting);
    Globals[UpperName(TScriptFormatSettings::Fields[i].Name)].Index = i;
  }
  // Runs backwards so that the lowest index of a repeated name is written last: entries 7, 8 and 9
  // of one name leave 7. A name already taken by something other than a native, such as an
  // intrinsic entered above, is left alone. The key is the table's name as it stands, so the table
  // has to hold upper-case names.
  for (int i = NativeCount - 1; i >= 0; --i) {
    TSymbol s{TSymbol::skNative};
    s.Index = i;  // the first entry of that name
    s.Name = Natives[i].Name;
    if (Globals.count(s.Name) == 0 || Globals[s.Name].Kind == TSymbol::skNative) Globals[s.Name] = s;
  }
  // The root class; its Free and ClassName are built in, the host declares the rest.
  Root.Name = "TObject";
  // Root is a member of this state, and the pointers set here and below lead back into the same
  // object. A memberwise copy of the state would still refer to the original's Root and Members.
  Root.Index = &Members;
  Root.Type = Types.Root;
  Root.Type->Class = &Root;
  type("TObject", Root.Type);
  Types.ClassRoot->Class = &Root;
  type("TClass", Types.ClassRoot);
  // Pointers: New and Dispose, the untyped Pointer and the standard typed ones with their other names.
  intrinsic("New", TIntrinsic::New);
  intrinsic("Dispose", TIntrinsic::Dispose);
  intrinsic("GetMem", TIntrinsic::GetMem);
  intrinsic("FreeMem", TIntrinsic::FreeMem);
  intrinsic("StrLen", TIntrinsic::StrLen);
  intrinsic("StrPas", TIntrinsic::StrPas);
  intrinsic("Addr", TIntrinsic::Addr);
  intrinsic("UniqueString", TIntrinsic::UniqueString);
  type("Pointer", T.Pointer);
  for (TType* p : T.NamedPointers) type(p->Name.c_str(), p);
  // Has to follow the loop over NamedPointers: each alias copies the type found under its
  // upper-case name, and looking up a name not yet entered would create an empty symbol and give
  // the alias no type.
  for (auto [alias, name] : {std::pair{"PAnsiChar", "PCHAR"}, {"PLongInt", "PINTEGER"}, {"PLongWord", "PCARDINAL"},
                             {"PDWord", "PCARDINAL"}, {"PUInt64", "PQWORD"}, {"PReal", "PDOUBLE"}})
    type(alias, Globals[name].Type);
}

// Forgets what the host declared as well as what the script did, including the members given to
// the root class. Builtins is kept. The host has to declare its classes and functions again before
// the next script that uses them, whereas ResetScript keeps them.
void TCompilerState::Reset() {
  Host.clear();
  ScriptClasses.clear();
  ClassStatics.clear();
  HostTypes = 0;
  Globals.clear();
  Procs.clear();
  Types.Reset();
  Root.Methods.clear();
  Root.Properties.clear();
  Members.clear();
  Root.Default = nullptr;
  Root.ProgramClass = -1;
}

// Prepares for another script under the same host declarations. Types from position HostTypes on
// belong to the script and are cut off: with HostTypes at 12 and 5 types added by a script, 17
// shrink to 12. The tables that point at those types are cleared along with them, since such
// pointers would dangle.
void TCompilerState::ResetScript() {
  Globals.clear();
  ScriptClasses.clear();
  ClassStatics.clear();
  Procs.clear();
  Types.Types.resize(HostTypes);
  // Runtime and ProgramClass are positions in the tables of one program. Left as they were, a kept
  // type or class would look already entered in the next program and refer to an entry that
  // program does not have.
  for (auto& t : Types.Types) t.Runtime = -1;
  for (auto& c : Types.Classes) c.ProgramClass = -1;
  Root.ProgramClass = -1;
}

// Gives null both for an unknown name and for a name that is not a class, so callers have to test
// the result. ClassType does so for Exception, which a host need not have declared.
TClassType* TCompilerState::FindClass(const std::string& name) const {
  const TSymbol* s = Find(UpperName(name));
  if (!s || s->Kind != TSymbol::skType || s->Type->Kind != TTypeKind::Class) return nullptr;
  return s->Type->Class;
}

TParser::TParser(TCompilerState& state, TProgramBuilder& program, const std::string& source)
    : S(state), G(program), Lex(source) {
  // Lets conditional directives ask about the constants and types declared so far. The lexer gets
  // the address of a member of this parser, so the parser must stay where it is while the lexer is
  // in use.
  Lex.SetSymbols(&FIfSymbols);
}

// Names of the routine being compiled come before those of the state. A local symbol of whatever
// kind hides the outer one here, unlike in FindType, which passes over locals that are not types.
// The name has to be in upper case already.
const TSymbol* TParser::TIfSymbols::Find(const std::string& upper) const {
  if (P.Ctx) {
    auto it = P.Ctx->Locals.find(upper);
    if (it != P.Ctx->Locals.end()) return &it->second;
  }
  return P.S.Find(upper);
}

// Gives a directive the value of a declared constant, with characters and enumeration members as
// their ordinals and booleans brought to 0 or 1. Names that are unknown, not constants or of
// another type, such as a Float, give no value. The string case leaves Kind as TDirectiveValue
// initialises it.
std::optional<TDirectiveValue> TParser::TIfSymbols::Constant(const std::string& upper) const {
  const TSymbol* s = Find(upper);
  if (!s || s->Kind != TSymbol::skConst || !s->Type) return std::nullopt;
  TDirectiveValue v;
  switch (s->Type->Kind) {
    case TTypeKind::Int: case TTypeKind::Char: case TTypeKind::Enum:
      v.Kind = TDirectiveValue::vkInt;
      v.Int = s->Value.I;
      return v;
    case TTypeKind::Bool:
      v.Kind = TDirectiveValue::vkBool;
      v.Int = s->Value.I != 0;
      return v;
    case TTypeKind::String:
      v.Str = s->Value.S;
      return v;
    default: return std::nullopt;
  }
}

// Gives the two ends of an ordinal type, so a type declared as 1..10 yields the pair 1 and 10.
// Types without ordinals, and names that are not types, give nothing.
std::optional<std::pair<int64_t, int64_t>> TParser::TIfSymbols::Bounds(const std::string& upper) const {
  const TSymbol* s = Find(upper);
  if (!s || s->Kind != TSymbol::skType || !s->Type || !s->Type->IsOrdinal()) return std::nullopt;
  return std::make_pair(s->Type->Low, s->Type->High);
}

std::optional<int64_t> TParser::TIfSymbols::SizeOfType(const std::string& upper) const {
  const TSymbol* s = Find(upper);
  if (!s || s->Kind != TSymbol::skType || !s->Type) return std::nullopt;
  return P.SizeOfType(s->Type);
}

// Keeps one token of lookahead in Tok. For a Bad token the lexer puts its message in Text, and
// raising it here spares the rest of the parser from testing for such tokens. Prev keeps its old
// Kind and Text, so it serves for error positions and nothing else.
void TParser::Next() {
  Prev.Line = Tok.Line;  // only its position is used
  Prev.Col = Tok.Col;
  Tok = Lex.Next();
  if (Tok.Kind == TTok::Bad) ErrorAt(Tok, Tok.Text);
}

bool TParser::Accept(TTok t) {
  if (Tok.Kind != t) return false;
  Next();
  return true;
}

void TParser::Expect(TTok t) {
  if (Tok.Kind != t) Error(std::string(TokenName(t)) + " expected but " + TokenName(Tok.Kind) + " found");
  Next();
}

// Returns the spelling of the source, copied before Next overwrites Tok. Callers that look the
// name up or store it as a key put it through UpperName themselves.
std::string TParser::ExpectIdent() {
  if (Tok.Kind != TTok::Ident) Error(std::string("Identifier expected but ") + TokenName(Tok.Kind) + " found");
  std::string name = Tok.Text;
  Next();
  return name;
}

void TParser::Error(const std::string& message) { ErrorAt(Tok, message); }

// Throws and so does not return: code after a failed check may rely on the check having held.
// Statements further down that restore Ctx are skipped as well. DeclareMethod, DeclareFunction and
// ParseTypeText catch the error and turn it into a plain failure result.
void TParser::ErrorAt(const TToken& at, const std::string& message) {
  throw TCompileError{at.Line, at.Col, message};
}

// The index is the procedure's place in the program and stays its identity in emitted code and
// class tables. Builders are given the element itself while later routines are still being added,
// so Procs has to keep its elements in place as it grows.
int TParser::NewProcIndex(const std::string& name) {
  if (G.Procs.size() >= static_cast<size_t>(ScriptLimits::MaxProcs)) Error("Too many procedures");
  G.Procs.emplace_back();
  G.Procs.back().Name = name;
  return static_cast<int>(G.Procs.size() - 1);
}

// A routine of the script declared at At, with its procedure in the program (exported under Exported
// when that is not empty).
TScriptProc* TParser::NewScriptProc(const std::string& name, const TToken& at, const std::string& exported) {
  // The pointer returned is stored in symbols, overload lists and methods for the rest of the
  // parse, so S.Procs must not move its elements when it grows. Defined stays unset until a body
  // is compiled, which Program checks at the end.
  S.Procs.emplace_back();
  TScriptProc* proc = &S.Procs.back();
  proc->Name = name;
  proc->Line = at.Line;
  proc->Col = at.Col;
  proc->Index = NewProcIndex(exported);
  return proc;
}

// Made on first use, either for the initial value of a global or for a constant expression outside
// a routine. Its code gathers in one procedure, recorded as InitProc, which stays open until the
// end of Program because later declarations may add to it.
TParser::TProcContext& TParser::InitContext() {
  if (!FInit) {
    FInit = std::make_unique<TProcContext>();
    const int index = NewProcIndex("");
    G.Prog.InitProc = index;
    FInit->B = std::make_unique<TProcBuilder>(G, G.Procs[index]);
    FInit->B->AddLocal(Cell(S.Types.Integer));
    FInit->B->EndLocals();
  }
  return *FInit;
}

// program = ["program" ident ";"] ["uses" ident {"," ident} ";"] declarations
//           ["begin" statements "end"] ["."]
void TParser::Program(bool allowNoBegin, bool allowNoEnd, const std::function<bool(const std::string&)>& uses) {
  DeclareStandardGenerics(ScriptCollections::System);
  Next();
  if (Accept(TTok::kwPROGRAM)) {
    FProgramName = ExpectIdent();
    if (Accept(TTok::LParen)) {  // the standard files of old: program Name(Input, Output);
      do ExpectIdent();
      while (Accept(TTok::Comma));
      Expect(TTok::RParen);
    }
    Expect(TTok::Semi);
  }
  if (Accept(TTok::kwUSES)) {
    do {
      const TToken at = Here();
      std::string unit = ExpectIdent();
      while (Accept(TTok::Dot)) unit += "." + ExpectIdent();  // System.SysUtils
      // GenericsUnit is asked first, so the callback does not see the units it accepts. The
      // callback gets the full dotted name in upper case: "System.SysUtils" arrives as
      // "SYSTEM.SYSUTILS".
      if (!GenericsUnit(unit, at) && !uses(UpperName(unit))) ErrorAt(at, "Unknown unit '" + unit + "'");
      if (Accept(TTok::kwIN)) Expect(TTok::Str);  // a project's "Unit in 'Unit.pas'"
    } while (Accept(TTok::Comma));
    Expect(TTok::Semi);
  }
  Declarations(true);
  if (Tok.Kind == TTok::kwBEGIN) {
    Mark();
    Next();
    TProcContext main;
    const int index = NewProcIndex("");
    G.Prog.MainProc = index;
    main.B = std::make_unique<TProcBuilder>(G, G.Procs[index]);
    main.B->AddLocal(Cell(S.Types.Integer));
    main.B->EndLocals();
    main.KeepsGlobals = true;
    Ctx = &main;
    // Labels declared at the top level were collected before the main body had a context. They are
    // entered now, ahead of the statements that may use them and of CheckLabels.
    for (auto& [name, at] : FMainLabels) main.Labels[name].Name = at.Text;
    if (!(allowNoEnd && Tok.Kind == TTok::Eof)) {
      // With allowNoEnd the end of the source may stand in for the final "end". The test before
      // this call covers a source that stops right after "begin", and the one after it takes
      // either ending.
      StatementList(TTok::kwEND, allowNoEnd ? TTok::Eof : TTok::kwEND);
      if (!(allowNoEnd && Tok.Kind == TTok::Eof)) Expect(TTok::kwEND);
    }
    CheckLabels();
    // Jumps gathered in Exits land here, ahead of the code for ExitCode, so leaving the main body
    // early still hands over the exit code. Moving this below OP_HALTC would skip it.
    B().PatchListHere(Ctx->Exits);
    if (FUsesExitCode) {
      TOperand code = SymbolOperand(S.Globals["EXITCODE"], "ExitCode", "EXITCODE", Here());
      B().Emit(OP_HALTC, LoadTemp(code));
      FreeOp(code);
    }
    B().Emit(OP_RET);
    B().Finish();
    // Ctx points at main, which ends with this block, so it has to be cleared before then. A null
    // Ctx also marks the top level for code such as ConstExpression.
    Ctx = nullptr;
    // What follows the final "end." is not read, as in Delphi: notes, even text that is not Pascal.
    // A conditional still open there is never closed.
    if (Tok.Kind != TTok::Eof && Tok.Kind != TTok::Dot) Expect(TTok::Dot);
    TToken open;
    if (const auto unterminated = Lex.Directives().Unterminated(open.Line, open.Col))
      ErrorAt(open, unterminated->Message);
  } else if (!allowNoBegin) {
    Error(std::string("'begin' expected but ") + TokenName(Tok.Kind) + " found");
  } else {
    Accept(TTok::Dot);
  }
  if (Tok.Kind != TTok::Eof && Tok.Kind != TTok::Dot) Error(std::string("Unexpected ") + TokenName(Tok.Kind));
  // Waits until the declarations are read, because a class announced with "class;" may be
  // completed much later. An incomplete one is reported at its own position, not at the end of the
  // source. Records with methods get no class table entry, and a class entered earlier returns
  // from ClassDefinition at once.
  for (auto& c : S.ScriptClasses) {
    if (!c.Declared) throw TCompileError{c.Line, c.Col, "Type '" + c.Name + "' is not completely defined"};
    if (!c.IsRecord) ClassDefinition(&c);
  }
  // Covers methods as well as forward routines, since MethodDeclaration creates a routine for each
  // heading. Abstract methods pass because AbstractBody gives them a body and sets Defined.
  for (auto& p : S.Procs)
    if (!p.Defined) throw TCompileError{p.Line, p.Col, "Unsatisfied forward declaration: '" + p.Name + "'"};
  // Closed last, as any declaration up to here, even a typed constant inside a routine, can add
  // code to it. When nothing asked for InitContext there is no such procedure to finish.
  if (FInit) {
    FInit->B->Emit(OP_RET);
    FInit->B->Finish();
  }
}

// declarations = {"const" consts | "resourcestring" consts | "type" types | "var" vars | "threadvar" vars
//                 | "label" labels | procedure}
void TParser::Declarations(bool global) {
  // Sections may repeat and come in any order. The loop returns at the first token that starts no
  // declaration and leaves it unread, so Program and CompileBody decide whether it is the "begin"
  // they need.
  for (;;) {
    Mark();
    switch (Tok.Kind) {
      case TTok::kwCONST: Next(); ConstSection(global); break;
      case TTok::kwTYPE: Next(); TypeSection(); break;
      case TTok::kwVAR: Next(); VarSection(global); break;
      case TTok::kwPROCEDURE:
      case TTok::kwFUNCTION:
        if (GenericHeadingFollows()) GenericRoutineDeclaration(global);
        else if (global) ProcDeclaration();
        else NestedProcDeclaration();
        break;
      case TTok::kwCONSTRUCTOR:
      case TTok::kwCLASS:  // the body of a class method: "class function TFoo.Make: TFoo;"
        // Inside a routine a method body cannot start, so the word ends the declarations and the
        // caller reports the missing "begin".
        if (!global) return;
        // The word is read and dropped. Whether the method gets a Self depends on the Static flag
        // set by its declaration in the class, which CompileBody consults.
        if (Tok.Kind == TTok::kwCLASS) Next();
        if (GenericHeadingFollows()) GenericRoutineDeclaration(global);
        else ProcDeclaration();
        break;
      case TTok::Ident:  // words that are reserved only here
        if (IsWord(Tok, "LABEL")) {
          Next();
          LabelSection();
        } else if (IsWord(Tok, "RESOURCESTRING")) {  // string constants, as a script has no resources
          Next();
          ConstSection(global);
        } else if (IsWord(Tok, "THREADVAR")) {  // a script runs on one thread
          Next();
          VarSection(global);
        } else {
          // "destructor" arrives as an ordinary identifier, not as a keyword token. The loops of
          // the const, type and var sections test for it too, or they would take the start of
          // "destructor TFoo.Destroy;" for a name to declare.
          if (!global || !AtDestructor()) return;
          if (GenericHeadingFollows()) GenericRoutineDeclaration(global);
          else ProcDeclaration();
        }
        break;
      default: return;
    }
  }
}

namespace {
// Looks for a clash in the given scope and nowhere else, so a local may reuse a global's name and
// a script may reuse a name found in Builtins. The comparison ignores case: "Count" and "COUNT"
// clash.
void AddSymbol(std::unordered_map<std::string, TSymbol>& scope, const std::string& name, TSymbol sym,
               const TToken& at) {
  const std::string up = UpperName(name);
  if (scope.count(up)) throw TCompileError{at.Line, at.Col, "Identifier redeclared: '" + name + "'"};
  sym.Name = name;
  scope.emplace(up, std::move(sym));
}
}  // namespace

// Parses an expression that has to fold to a constant. Expression needs a context to work in, so
// outside a routine the one of the init procedure is borrowed and Ctx is put back afterwards. With
// a wanted type the value is converted to it; with null it keeps the type it was written with.
TConstValue TParser::ConstExpression(TType* want) {
  TProcContext* saved = Ctx;
  if (!Ctx) Ctx = &InitContext();
  const TToken at = Here();
  TOperand op = Expression();
  // A class name by itself is a type reference, not a constant, and would fail the next test.
  // Converting it first lets a class reference be initialised with a class name.
  if (want && want->Kind == TTypeKind::ClassRef && op.Mode == TOperand::omTypeRef) op = Coerce(std::move(op), want, nullptr);
  if (op.Mode != TOperand::omConst) ErrorAt(at, "Constant expression expected");
  if (want) op = Coerce(std::move(op), want, nullptr);
  Ctx = saved;
  return op.K;
}

// consts = ident ["=" constant | ":" type "=" constant] ";" {...}
void TParser::ConstSection(bool global) {
  while (Tok.Kind == TTok::Ident && !AtDestructor() && !IsSectionWord(Tok)) {
    const TToken at = Here();
    const std::string name = ExpectIdent();
    // Ctx is null at the top level, so names then go to the script's globals. A constant declared
    // in a routine goes to that routine's locals and disappears with its context.
    auto& scope = global || !Ctx ? S.Globals : Ctx->Locals;
    if (Accept(TTok::Colon)) {
      TType* t = Type();
      Expect(TTok::Eq);
      TSymbol sym{TSymbol::skGlobal};
      sym.Type = t;
      sym.Index = G.AddGlobal(t);  // writable, and kept between calls when local, as in Free Pascal
      // The value is set by the init procedure even when the constant is declared in a routine, so
      // a call does not set it again. The name is added afterwards, which keeps the initial value
      // from referring to the constant itself.
      InitializeGlobal(sym.Index, t);
      AddSymbol(scope, name, sym, at);
    } else {
      Expect(TTok::Eq);
      TConstValue v = ConstExpression(nullptr);
      TSymbol sym{TSymbol::skConst};
      sym.Type = v.Type;
      sym.Value = v;
      AddSymbol(scope, name, sym, at);
    }
    Expect(TTok::Semi);
  }
}

// A constant initial value of a variable or of one element of an aggregate.
TOperand TParser::InitialValue(TType* type) {
  if (!type->IsOrdinal() && type->Kind != TTypeKind::Float && type->Kind != TTypeKind::String &&
      type->Kind != TTypeKind::Set && type->Kind != TTypeKind::Proc && type->Kind != TTypeKind::Pointer &&
      type->Kind != TTypeKind::ClassRef)
    Error("Initialised variables of this type are not supported");
  TOperand c;
  c.Mode = TOperand::omConst;
  c.Type = type;
  // Tells the expression parser that a procedural type is wanted here. Assigning null for other
  // types keeps a type left from an earlier value from affecting this one.
  FWantRoutine = type->Kind == TTypeKind::Proc ? type : nullptr;
  c.K = ConstExpression(type);
  return c;
}

// initial value = constant | aggregate
void TParser::InitializeGlobal(int global, TType* type) {
  // Redirects code to the init procedure, which matters when a routine is being compiled: without
  // the switch a local typed constant would be initialised by code in the routine's body. The
  // previous context is restored once the value is emitted.
  TProcContext* saved = Ctx;
  Ctx = &InitContext();
  if (type->IsValueArray()) {
    const int r = B().Temp(Cell(type));
    B().Emit(OP_GGET, r, global);  // the global's own array: filled in place
    AggregateInto(r, type);
    B().Free(r);
  } else {
    TOperand c = InitialValue(type);
    const int r = LoadTemp(c);
    B().Emit(OP_GSET, r, global);
    FreeOp(c);
  }
  Ctx = saved;
}

// aggregate = "(" value {"," value} ")" for an array | "(" field ":" value {";" field ":" value} ")"
void TParser::AggregateInto(int reg, TType* type) {
  const TNesting nesting(*this, "Constant nested too deeply");
  Expect(TTok::LParen);
  auto element = [&](int64_t k, TType* elem) {
    // The element number is an operand of OP_AGETK and OP_ASETK and is held to INT16_MAX. The
    // element numbered 32768 is therefore refused, even if the array type itself was accepted.
    if (k > INT16_MAX) Error("Too many elements");
    if (elem->IsValueArray()) {
      const int sub = B().Temp(Cell(elem));
      B().Emit(OP_AGETK, sub, reg, static_cast<int>(k));
      AggregateInto(sub, elem);
      B().Free(sub);
      return;
    }
    TOperand c = InitialValue(elem);
    const int r = LoadTemp(c);
    B().Emit(OP_ASETK, reg, static_cast<int>(k), r);
    FreeOp(c);
  };
  if (type->Kind == TTypeKind::Array) {
    // Elements are numbered from 0 whatever the lower bound: array[3..5] has 5 - 3 + 1 = 3
    // elements, stored as 0, 1 and 2. Exactly that many have to be written. With too few the
    // expected comma is missing, and with too many the closing parenthesis is.
    const int64_t count = type->High - type->Low + 1;
    for (int64_t k = 0; k < count; ++k) {
      if (k > 0) Expect(TTok::Comma);
      element(k, type->Elem);
    }
  } else {
    // Fields are found by name, so their order is free and those left out are not written to. The
    // break accepts a semicolon after the last field as well as an empty pair of parentheses. An
    // unknown field is reported at Prev because ExpectIdent has already moved past its name.
    do {
      if (Tok.Kind == TTok::RParen) break;
      const std::string field = UpperName(ExpectIdent());
      size_t k = 0;
      while (k < type->Fields.size() && UpperName(type->Fields[k].Name) != field) ++k;
      if (k == type->Fields.size()) ErrorAt(Prev, "Unknown field");
      Expect(TTok::Colon);
      element(static_cast<int64_t>(k), type->Fields[k].Type);
    } while (Accept(TTok::Semi));
  }
  Expect(TTok::RParen);
}

// types = ident "=" type ";" {...}
void TParser::TypeSection() {
  FInTypeSection = true;
  while (Tok.Kind == TTok::Ident && !AtDestructor() && !IsSectionWord(Tok)) {
    const TToken at = Here();
    const std::string name = ExpectIdent();
    if (Tok.Kind == TTok::Lt) {
      GenericTypeDeclaration(name, at);
      Expect(TTok::Semi);
      continue;
    }
    Expect(TTok::Eq);
    auto& scope = Ctx ? Ctx->Locals : S.Globals;
    if (Tok.Kind == TTok::kwCLASS) {  // declares its name itself: a class may name itself inside
      Next();
      if (Tok.Kind == TTok::kwOF) {
        TType* t = ClassReference();
        t->Name = name;
        TSymbol sym{TSymbol::skType};
        sym.Type = t;
        AddSymbol(scope, name, sym, at);
        Expect(TTok::Semi);
        continue;
      }
      // ClassType enters the name in S.Globals, whatever the current context, so a class inside a
      // routine would not be local to it.
      if (Ctx) Error("Classes can only be declared at the top level of a script");
      ClassType(name, at);
      Expect(TTok::Semi);
      continue;
    }
    // Named before its members, whose parameters may be of its type. An old-style object without an
    // ancestor is a record with methods.
    if (Tok.Kind == TTok::kwRECORD || IsWord(Tok, "OBJECT")) {
      const bool object = Tok.Kind != TTok::kwRECORD;
      Next();
      if (object && Tok.Kind == TTok::LParen) Error("Objects with ancestors are not supported in scripts");
      TType* r = S.Types.New(TTypeKind::Record, name);
      TSymbol sym{TSymbol::skType};
      sym.Type = r;
      AddSymbol(scope, name, sym, at);
      RecordBody(r, object);
      Expect(TTok::Semi);
      continue;
    }
    TType* t = Tok.Kind == TTok::LParen ? (Next(), EnumType(name)) : Type();
    // A type that already has a name is shared, not copied: "TAge = Integer" makes TAge a second
    // name for the same TType, and renaming it would rename Integer itself. A new type such as
    // 1..10 arrives without a name and takes this one.
    if (t->Name.empty()) t->Name = name;
    TSymbol sym{TSymbol::skType};
    sym.Type = t;
    AddSymbol(scope, name, sym, at);
    Expect(TTok::Semi);
  }
  FInTypeSection = false;
  // Pointers to types named later in the section can be settled now that its names are known. The
  // flag is cleared first, so a type written outside a type section no longer counts as part of
  // one.
  ResolveForwardPointers();
}

// vars = ident {"," ident} ":" type ["=" constant] ";" {...}
void TParser::VarSection(bool global) {
  while (Tok.Kind == TTok::Ident && !AtDestructor() && !IsSectionWord(Tok)) {
    std::vector<TToken> names;
    do {
      names.push_back(Tok);
      ExpectIdent();
    } while (Accept(TTok::Comma));
    Expect(TTok::Colon);
    TType* t = Type();
    // "=" is read for globals alone. In a routine's var section it stays unread, and the semicolon
    // expected below raises the error.
    const bool hasInit = global && Accept(TTok::Eq);
    if (hasInit && names.size() != 1) Error("Only one variable can be initialized");
    for (const auto& n : names) {
      if (global) {
        TSymbol sym{TSymbol::skGlobal};
        sym.Type = t;
        // Each name gets a global of its own while the type is shared. For "A, B: Integer" the
        // loop adds two.
        sym.Index = G.AddGlobal(t);
        if (hasInit) InitializeGlobal(sym.Index, t);
        AddSymbol(S.Globals, n.Text, sym, n);
      } else {
        Mark();
        DeclareLocal(n.Text, t);
      }
    }
    Expect(TTok::Semi);
  }
}

void TParser::DeclareLocal(const std::string& name, TType* type) {
  const int reg = B().AddLocal(Cell(type));
  TSymbol sym{TSymbol::skLocal};
  sym.Type = type;
  sym.Index = reg;
  // The position comes from the program builder and not from a token, so the caller has to call
  // Mark beforehand, as VarSection does for each name.
  TToken at;
  at.Line = G.Line;
  at.Col = G.Col;
  const std::string up = UpperName(name);
  if (Ctx->Hidden.erase(up)) {  // shadows the enclosing routine's variable, which stays passable
    Ctx->Locals[ShadowKey(up)] = Ctx->Locals[up];
    Ctx->Locals.erase(up);
  }
  AddSymbol(Ctx->Locals, name, sym, at);
  // A value array or record needs storage of its own before it is used. The instruction is emitted
  // at the declaration, ahead of the body's statements, so it runs on every call.
  if (type->IsValueArray()) B().Emit(OP_NEWARR, reg, G.RuntimeType(type));
}

// Passes over a local symbol that is not a type, so a routine with a variable called Word can
// still name the type Word. It raises an error instead of returning null, and callers use the
// result without a test.
TType* TParser::FindType(const std::string& name) {
  const std::string up = UpperName(name);
  if (Ctx) {
    auto it = Ctx->Locals.find(up);
    if (it != Ctx->Locals.end() && it->second.Kind == TSymbol::skType) return it->second.Type;
  }
  const TSymbol* g = S.Find(up);
  if ((!g || g->Kind != TSymbol::skType) && IsGenericType(up)) Error("Type arguments expected for '" + name + "'");
  if (!g || g->Kind != TSymbol::skType) Error("Unknown type '" + name + "'");
  return g->Type;
}

// type = enum | array | record | "set" "of" type | subrange | type-name
TType* TParser::Type() {
  // Array, set, pointer and record types lead back to this method, so the guard turns excessive
  // nesting into a compile error instead of exhausting the parser's stack.
  const TNesting nesting(*this, "Types nested too deeply");
  Mark();
  // Packing changes nothing for a script's values, only a record's SizeOf.
  bool packed = false;
  if (Tok.Kind == TTok::Ident && (UpperName(Tok.Text) == "PACKED" || UpperName(Tok.Text) == "BITPACKED")) {
    Next();
    if (Tok.Kind != TTok::kwRECORD && Tok.Kind != TTok::kwARRAY && Tok.Kind != TTok::kwSET)
      Error("'record' or 'array' expected");
    packed = true;
  }
  switch (Tok.Kind) {
    case TTok::LParen: Next(); return EnumType("");
    case TTok::kwARRAY: Next(); return ArrayType();
    case TTok::Caret: Next(); return PointerType();
    case TTok::kwRECORD: {
      Next();
      TType* t = RecordType();
      t->Packed = packed;
      return t;
    }
    case TTok::kwSET: {
      Next();
      Expect(TTok::kwOF);
      TType* e = Type();
      // The check uses the element type's bounds, so "set of 1..10" passes while a range reaching
      // 256 or starting below 0 is refused.
      if (!e->IsOrdinal() || e->Low < 0 || e->High > ScriptSets::MaxOrdinal)
        Error("Sets may only have ordinal elements of values 0..255");
      TType* t = S.Types.New(TTypeKind::Set);
      t->Elem = e;
      return t;
    }
    case TTok::kwCLASS:
      Next();
      if (Tok.Kind != TTok::kwOF) Error("Classes can only be declared in a type section");
      return ClassReference();
    case TTok::kwPROCEDURE:
    case TTok::kwFUNCTION: return ProcType();
    default:
      if (Tok.Kind == TTok::Str && (std::isalpha(static_cast<unsigned char>(Tok.CaretLetter)) || Tok.CaretLetter == '_')) {
        // "P = ^T" read as the character Ctrl+T: a pointer to T, unless a subrange ^A..^Z follows.
        TLexer ahead = Lex;
        if (ahead.Next().Kind != TTok::DotDot) {
          const TToken at = Here();
          const std::string name(1, Tok.CaretLetter);
          Next();
          return PointerTypeTo(name, at);
        }
      }
      return SubrangeOrNamedType();
  }
}

TType* TParser::SubrangeOrNamedType() {
  if (GenericTypeFollows()) {
    const TToken at = Here();
    return GenericTypeInstance(ExpectIdent(), at);
  }
  if (Tok.Kind == TTok::Ident) {
    // A name can start either a type or a subrange, so its symbol decides. With a constant Lo,
    // "Lo..9" goes on to the expression below. A name unknown everywhere is treated as a type, so
    // FindType reports it as an unknown type and not as a faulty expression.
    const std::string up = UpperName(Tok.Text);
    bool isType = false;
    if (Ctx) {
      auto it = Ctx->Locals.find(up);
      if (it != Ctx->Locals.end()) isType = it->second.Kind == TSymbol::skType;
    }
    const TSymbol* g = S.Find(up);
    if (!isType && g && g->Kind == TSymbol::skType) isType = true;
    if (isType || (!g && (!Ctx || !Ctx->Locals.count(up)))) {
      const std::string name = ExpectIdent();
      TType* t = FindType(name);
      // ShortString is registered as the plain string type and loses its limit unless it is caught
      // by name here. The length in brackets is accepted for other names of that same type too, so
      // AnsiString[10] works like string[10].
      if (up == "SHORTSTRING") return ShortString(255);
      if (t == S.Types.String && Accept(TTok::LBrack)) {
        const TConstValue n = ConstExpression(S.Types.Integer);
        Expect(TTok::RBrack);
        if (n.I < 1 || n.I > 255) Error("String length must be 1..255");
        return ShortString(n.I);
      }
      return t;
    }
  }
  TConstValue lo = ConstExpression(nullptr);
  Expect(TTok::DotDot);
  // The upper bound is converted to the type of the lower one, so both ends are ordinals of one
  // type. Equal bounds are allowed and give a range of a single value.
  TConstValue hi = ConstExpression(lo.Type);
  if (!lo.Type->IsOrdinal()) Error("Ordinal type required");
  if (hi.I < lo.I) Error("Low bound exceeds high bound");
  TType* t = S.Types.New(lo.Type->Kind);
  *t = *lo.Type;
  // The copy brought along the base type's name and its place in the program. Both are cleared:
  // TypeSection can then name the new type, and it gets a runtime entry of its own with the
  // narrower bounds.
  t->Name.clear();
  t->Runtime = -1;
  // Elem leads to the full enumeration even when the range was cut from another range, so ranges
  // do not form a chain.
  if (lo.Type->Kind == TTypeKind::Enum) t->Elem = lo.Type->Elem ? lo.Type->Elem : lo.Type;
  t->Low = lo.I;
  t->High = hi.I;
  if (t->Kind == TTypeKind::Int) {
    t->Wide = t->Low < INT32_MIN || t->High > UINT32_MAX;
    // Tries the narrow conversions first and takes the one that holds both bounds: 1..200 gives
    // cvUInt8, -5..100 gives cvInt8 and 0..300 gives cvUInt16.
    t->Convert = t->Low >= 0 && t->High <= 255 ? cvUInt8 : t->Low >= -128 && t->High <= 127 ? cvInt8
               : t->Low >= 0 && t->High <= 65535 ? cvUInt16 : t->Low >= -32768 && t->High <= 32767 ? cvInt16
               : t->Low >= 0 && t->High > INT32_MAX ? cvUInt32 : cvInt32;
    // Adds the ranges that need 32 unsigned bits: for 0..3000000000 the first test left Wide
    // false, as the upper bound does not exceed UINT32_MAX, and it becomes true here.
    if (t->High > INT32_MAX && t->High <= UINT32_MAX && t->Low >= 0) t->Wide = true;
  }
  return t;
}

namespace {
// Calling conventions and inlining change nothing for a script routine: accepted and ignored.
bool IsCallingDirective(const TToken& t) {
  if (t.Kind != TTok::Ident) return false;
  const std::string up = UpperName(t.Text);
  return up == "INLINE" || up == "REGISTER" || up == "STDCALL" || up == "CDECL" || up == "PASCAL" || up == "SAFECALL";
}
}  // namespace

// proc type = ("procedure" params | "function" params ":" type) {[";"] directive}
TType* TParser::ProcType() {
  const bool isFunction = Tok.Kind == TTok::kwFUNCTION;
  Next();
  auto sig = std::make_shared<TSignature>(Parameters(false));
  if (isFunction) {
    Expect(TTok::Colon);
    sig->Result = Type();
  }
  if (Tok.Kind == TTok::kwOF) Error("Method pointers are not supported in scripts");
  // "procedure(X: Integer) stdcall" and "procedure(X: Integer); stdcall;"
  for (;;) {
    if (IsCallingDirective(Tok)) {
      Next();
      continue;
    }
    // The semicolon belongs to the type only if a directive follows it; otherwise it ends the
    // surrounding declaration and has to stay unread. A copy of the lexer looks past it without
    // moving the parser.
    TLexer ahead = Lex;
    if (Tok.Kind != TTok::Semi || !IsCallingDirective(ahead.Next())) break;
    Next();
  }
  TType* t = S.Types.New(TTypeKind::Proc);
  t->Sig = std::move(sig);
  return t;
}

// string[N] and ShortString: a string that assignments cut to N characters.
TType* TParser::ShortString(int64_t length) {
  // Makes a new type on each call, distinct from S.Types.String. Comparing a type with
  // S.Types.String therefore does not match a string of limited length.
  TType* t = S.Types.New(TTypeKind::String, length == 255 ? "ShortString" : "string[" + std::to_string(length) + "]");
  t->MaxLength = length;
  return t;
}

// enum = "(" ident {"," ident} ")"
// enum = "(" name ["=" constant] {"," name ["=" constant]} ")": values ascend from 0 or from the
// value given; EnumNames holds each name at its ordinal (empty where values were skipped).
TType* TParser::EnumType(const std::string& name) {
  TType* t = S.Types.New(TTypeKind::Enum, name);
  t->Convert = cvUInt8;
  auto& scope = Ctx ? Ctx->Locals : S.GlobalScope();
  int64_t next = 0;
  bool first = true;
  do {
    const TToken at = Here();
    const std::string value = ExpectIdent();
    if (Accept(TTok::Eq)) {
      const TConstValue v = ConstExpression(nullptr);
      if (!v.Type || !v.Type->IsOrdinal()) ErrorAt(at, "Ordinal constant expected");
      if (v.I < next && !first) ErrorAt(at, "Enumeration values must ascend");
      if (v.I < 0 || v.I > ScriptLimits::MaxEnumValue) ErrorAt(at, "Enumeration value out of range");
      next = v.I;
    }
    if (first) t->Low = next;
    first = false;
    TSymbol sym{TSymbol::skConst};
    sym.Type = t;
    sym.Value.Type = t;
    sym.Value.I = next;
    AddSymbol(scope, value, sym, at);
    // Pads the names up to the value. For (A, B = 5, C) the names A, B and C land at 0, 5 and 6,
    // positions 1 to 4 hold empty names, and High becomes 6. Because values must ascend, the
    // resize does not cut off a name already stored.
    t->EnumNames.resize(static_cast<size_t>(next));
    t->EnumNames.push_back(value);
    ++next;
  } while (Accept(TTok::Comma));
  Expect(TTok::RParen);
  t->High = static_cast<int64_t>(t->EnumNames.size()) - 1;
  if (t->High > 255) t->Convert = cvUInt16;
  return t;
}

// array = "array" ["[" index {"," index} "]"] "of" type;  index = subrange | ordinal type name
TType* TParser::ArrayType() {
  if (!Accept(TTok::LBrack)) {
    Expect(TTok::kwOF);
    TType* t = S.Types.New(TTypeKind::DynArray);
    t->Elem = Type();
    return t;
  }
  std::vector<TType*> indexes;
  do {
    TType* ix = SubrangeOrNamedType();
    if (!ix->IsOrdinal()) Error("Ordinal type required");
    // The subtraction is unsigned because the distance between two Int64 bounds can exceed the
    // signed range. The difference is one less than the number of elements, hence the comparison
    // with >=.
    if (static_cast<uint64_t>(ix->High) - static_cast<uint64_t>(ix->Low) >= static_cast<uint64_t>(ScriptLimits::MaxStaticArrayCells))
      Error("Array too large");
    indexes.push_back(ix);
  } while (Accept(TTok::Comma));
  Expect(TTok::RBrack);
  Expect(TTok::kwOF);
  TType* elem = Type();
  // Builds from the last index inwards out: array[1..2, 1..3] first becomes an array 1..3 of the
  // element, then an array 1..2 of that. With one-cell elements StaticCells goes from 3 to 6, and
  // the limit is checked at each step.
  for (size_t i = indexes.size(); i-- > 0;) {
    TType* t = S.Types.New(TTypeKind::Array);
    t->IndexType = indexes[i];
    t->Low = indexes[i]->Low;
    t->High = indexes[i]->High;
    t->Elem = elem;
    t->StaticCells = (t->High - t->Low + 1) * elem->StaticCells;  // both factors below the limit
    if (t->StaticCells > ScriptLimits::MaxStaticArrayCells) Error("Array too large");
    elem = t;
  }
  return elem;
}

TType* TParser::RecordType() {
  TType* t = S.Types.New(TTypeKind::Record);
  RecordBody(t);
  return t;
}

// record = "record" {fields | member} "end"
void TParser::RecordBody(TType* t, bool object) {
  t->StaticCells = 0;
  // Marks the record as unfinished while its body is read, so RecordFields can refuse a field that
  // would contain it. Nested records stack up here, and each is removed after its own "end".
  FOpenRecords.push_back(t);
  for (;;) {
    RecordFields(t);
    if (Tok.Kind == TTok::kwEND) break;
    // The class part is made at the first member that is not a field, so a plain record has none.
    // It is made once, and later members join it.
    if (!t->Class) {
      t->Class = NewMembers(t->Name, t, true);
      t->Class->IsObject = object;
    }
    if (!MemberDeclaration(t->Class)) break;
  }
  Expect(TTok::kwEND);
  FOpenRecords.pop_back();
  if (t->Fields.size() > static_cast<size_t>(INT16_MAX)) Error("Record too large");
}

// fields = {ident {"," ident} ":" type ";"} ["case" [ident ":"] type "of" {labels ":" "(" fields ")" [";"]}]
// The variant parts' fields are laid out one after another (a script cannot see one through another).
void TParser::RecordFields(TType* t) {
  const TNesting nesting(*this, "Types nested too deeply");
  auto addField = [&](const std::string& n, TType* ft) {
    // A record cannot hold itself, nor a record it is part of (a dynamic array of it is a reference).
    const TType* held = ft;
    while (held->Kind == TTypeKind::Array) held = held->Elem;
    for (const TType* open : FOpenRecords)
      if (held == open) Error("Type \"" + TypeName(open) + "\" is not completely defined");
    for (auto& f : t->Fields)
      if (UpperName(f.Name) == UpperName(n)) Error("Duplicate field '" + n + "'");
    // Variant parts add to the same list, so field names must differ across the branches and the
    // cells of the branches add up instead of sharing room.
    t->Fields.push_back(TField{n, ft});
    t->StaticCells += ft->StaticCells;
    if (t->StaticCells > ScriptLimits::MaxStaticArrayCells) Error("Record too large");
  };
  while (Tok.Kind == TTok::Ident && !IsMemberWord()) {
    std::vector<std::string> names;
    do names.push_back(ExpectIdent());
    while (Accept(TTok::Comma));
    Expect(TTok::Colon);
    TType* ft = Type();
    for (auto& n : names) addField(n, ft);
    if (!Accept(TTok::Semi)) break;
  }
  if (!Accept(TTok::kwCASE)) return;
  // "case Kind: TKind of" declares a real field called Kind, while "case TKind of" names just the
  // type. The colon decides which of the two the first identifier was.
  std::string tag = ExpectIdent();
  TType* tagType;
  if (Accept(TTok::Colon)) {
    tagType = FindType(ExpectIdent());
    addField(tag, tagType);
  } else {
    tagType = FindType(tag);
  }
  if (!tagType->IsOrdinal()) Error("Ordinal type required");
  Expect(TTok::kwOF);
  while (Tok.Kind != TTok::kwEND && Tok.Kind != TTok::RParen) {
    do {
      // Labels are parsed and checked for type, then dropped: nothing records which tag value
      // selects which branch.
      ConstExpression(tagType->Kind == TTypeKind::Int ? S.Types.Int64 : tagType);
      if (Accept(TTok::DotDot)) ConstExpression(tagType->Kind == TTypeKind::Int ? S.Types.Int64 : tagType);
    } while (Accept(TTok::Comma));
    Expect(TTok::Colon);
    Expect(TTok::LParen);
    // Adds the branch's fields to the same record and may meet another "case" in them. The closing
    // parenthesis ends that inner part, which is why the loop above stops at it as well as at
    // "end".
    RecordFields(t);
    Expect(TTok::RParen);
    if (!Accept(TTok::Semi)) break;
  }
}

// params = ["(" group {";" group} ")"];  group = ["var" | "const" | "out"] ident {"," ident} ":" type ["=" constant]
TSignature TParser::Parameters(bool hostDecl) {
  TSignature sig;
  if (!Accept(TTok::LParen)) return sig;
  if (Tok.Kind != TTok::RParen) {
    do {
      TParamMode mode = TParamMode::Value;
      if (Accept(TTok::kwVAR)) mode = TParamMode::Var;
      else if (Accept(TTok::kwCONST)) mode = TParamMode::Const;
      else if (IsWord(Tok, "OUT") && NextTokenKind() == TTok::Ident) {  // a parameter may be called Out
        Next();
        mode = TParamMode::Out;
      }
      std::vector<std::string> names;
      do names.push_back(ExpectIdent());
      while (Accept(TTok::Comma));
      Expect(TTok::Colon);
      TType* t;
      bool open = false;
      if (Tok.Kind == TTok::kwARRAY) {
        Next();
        Expect(TTok::kwOF);
        if (Accept(TTok::kwCONST)) {
          t = S.Types.ConstArray;
        } else {
          t = S.Types.New(TTypeKind::DynArray);
          t->Elem = Type();
          // Marks a type written as "array of T" in the heading as open. A parameter whose type is
          // a named dynamic array goes through Type instead and leaves open false.
          t->Open = true;
        }
        open = true;
      } else {
        t = Type();
      }
      if (hostDecl && (mode == TParamMode::Var || mode == TParamMode::Out || open || t->Kind == TTypeKind::Array ||
                       t->Kind == TTypeKind::Record || t->Kind == TTypeKind::DynArray ||
                       t->Kind == TTypeKind::Set || t->Kind == TTypeKind::Variant || t->Kind == TTypeKind::Proc))
        Error("Parameter kind not available to the host");
      TParam param{"", t, mode, open};
      if (Accept(TTok::Eq)) {
        if (names.size() != 1 || mode == TParamMode::Var || mode == TParamMode::Out || open)
          Error("Default value only for one value or const parameter");
        param.HasDefault = true;
        param.Default = ConstExpression(t);
      } else if (!sig.Params.empty() && sig.Params.back().HasDefault) {
        // Once a parameter has a default, those after it need one too: "(A: Integer = 1; B:
        // Integer)" fails at B.
        Error("Default value required for '" + names[0] + "'");
      }
      for (auto& n : names) {
        param.Name = n;
        sig.Params.push_back(param);
      }
      if (sig.Params.size() > static_cast<size_t>(ScriptLimits::MaxParams)) Error("Too many parameters");
    } while (Accept(TTok::Semi));
  }
  Expect(TTok::RParen);
  return sig;
}

// procedure = ("procedure" | "function") ident params [":" type] ";" ["forward" ";"] [body ";"]
// heading = ("procedure" | "function") ident params [":" type] ";" {directive ";"}
TParser::TProcHeading TParser::ProcHeading() {
  TProcHeading h;
  h.Operator = IsWord(Tok, "OPERATOR");
  h.IsFunction = Tok.Kind == TTok::kwFUNCTION || h.Operator;
  // A destructor has no token kind of its own and leaves Ident here. MethodImplementation
  // recognises it by that, with operators told apart by their own flag.
  h.Kind = Tok.Kind;
  Next();
  h.At = Here();
  h.Name = ExpectIdent();
  if (Tok.Kind == TTok::Lt) {  // a generic routine's or a generic type's method, for an instance
    TypeParameters();
    h.Name = FInstance;
  }
  if (Accept(TTok::Dot)) {
    // What was read first turns out to be the type: for "TPoint.Move", TPoint moves to Qualifier
    // and Move becomes the name. At follows it, so errors point at the method.
    h.Qualifier = h.Name;
    h.At = Here();
    h.Name = ExpectIdent();
  }
  h.Up = UpperName(h.Name);
  h.Sig = Parameters(false);
  if (h.IsFunction && !(Tok.Kind == TTok::Semi && !h.Qualifier.empty())) {  // a method's body may leave it out
    Expect(TTok::Colon);
    h.Sig.Result = Type();
    if (h.Sig.Result->Kind == TTypeKind::Void) Error("Function result type expected");
  }
  Expect(TTok::Semi);
  for (;;) {
    if (Tok.Kind == TTok::Ident && UpperName(Tok.Text) == "OVERLOAD") h.Overload = true;
    else if (!IsCallingDirective(Tok)) break;
    Next();
    Expect(TTok::Semi);
  }
  return h;
}

void TParser::ProcDeclaration() {
  TProcHeading h = ProcHeading();
  if (!h.Qualifier.empty()) {
    MethodImplementation(h);
    return;
  }
  if (h.Kind != TTok::kwPROCEDURE && h.Kind != TTok::kwFUNCTION) ErrorAt(h.At, "Constructors and destructors must be methods");
  const TToken& at = h.At;
  const std::string& name = h.Name;
  const std::string& up = h.Up;
  TSignature& sig = h.Sig;
  TScriptProc* proc = nullptr;
  const TSymbol* existing = S.Find(up);
  // Overloads join the symbol in S.Globals, so a pointer to it is kept for changing. It is null
  // when the name is new or belongs to something other than a script routine.
  TSymbol* routines = existing && existing->Kind == TSymbol::skProc ? &S.Globals[up] : nullptr;
  if (routines) {
    // The body of a forward declaration: the one of this signature (or the only one, its parameters
    // left out).
    const std::vector<TScriptProc*> all = routines->Overloads.empty() ? std::vector<TScriptProc*>{routines->ProcInfo}
                                                                      : routines->Overloads;
    for (TScriptProc* p : all)
      if (!p->Defined && (SameSignature(sig, p->Sig) || (all.size() == 1 && sig.Params.empty() && !sig.Result))) proc = p;
    if (!proc && !h.Overload) {
      if (all.size() == 1 && !all[0]->Defined) ErrorAt(at, "Declaration of '" + name + "' differs from previous declaration");
      ErrorAt(at, "Identifier redeclared: '" + name + "'");
    }
    if (!proc)
      for (TScriptProc* p : all)
        if (SameSignature(sig, p->Sig)) ErrorAt(at, "Identifier redeclared: '" + name + "'");
  } else if (existing && existing->Kind != TSymbol::skIntrinsic && existing->Kind != TSymbol::skNative) {
    // Intrinsics and natives do not clash: the script's routine gets its own entry in S.Globals
    // while Builtins stays unchanged. Other known names, host functions included, are refused.
    ErrorAt(at, "Identifier redeclared: '" + name + "'");
  }
  if (!proc) {
    // Overloads after the first are not exported: the host finds a routine by its name.
    proc = NewScriptProc(name, at, routines ? "" : name);
    proc->Sig = sig;
    if (routines) {
      // Overloads stays empty while there is a single routine. When the second arrives the first
      // is entered too, so a list that is not empty holds every routine of the name.
      if (routines->Overloads.empty()) routines->Overloads.push_back(routines->ProcInfo);
      routines->Overloads.push_back(proc);
    } else {
      TSymbol sym{TSymbol::skProc};
      sym.ProcInfo = proc;
      sym.Name = name;
      S.Globals[up] = sym;
    }
  }
  if (IsWord(Tok, "FORWARD")) {
    Next();
    Expect(TTok::Semi);
    proc->Forward = true;
    return;
  }
  // Compiles with the signature stored in proc, not the one just read, so a body that left out its
  // parameters gets those of the forward declaration. The symbol is already entered, which lets
  // the routine call itself.
  CompileBody(*proc);
  Expect(TTok::Semi);
}

// A routine inside a routine: it sees the enclosing one's types, constants, routines and variables
// declared before it; the variables are passed to it by reference.
void TParser::NestedProcDeclaration() {
  const TNesting nesting(*this, "Routines nested too deeply");
  TProcHeading h = ProcHeading();
  const bool isFunction = h.IsFunction;
  const TToken& at = h.At;
  const std::string& name = h.Name;
  const std::string& up = h.Up;
  TSignature& sig = h.Sig;
  if (IsWord(Tok, "FORWARD")) Error("Forward declarations of nested routines are not supported");
  TProcContext* outer = Ctx;
  if (outer->Locals.count(up)) ErrorAt(at, "Identifier redeclared: '" + name + "'");
  TScriptProc* proc = NewScriptProc(name, at, "");
  proc->Nested = true;
  // Every variable of the enclosing routine is passed, used or not, including those it captured
  // itself, so deeper levels reach outer variables step by step. Captured and the added parameters
  // grow together: the entry at n belongs to the nth hidden parameter, and CompileBody relies on
  // that.
  for (const auto& [key, sym] : outer->Locals) {
    if (sym.Kind != TSymbol::skLocal) continue;
    // A name the routine declares itself (a nested function's Result is its own) still reaches the
    // routines it calls, under a key no identifier can spell.
    bool shadowed = isFunction && key == "RESULT";
    for (const auto& p : sig.Params) shadowed = shadowed || UpperName(p.Name) == key;
    const std::string passed = shadowed ? ShadowKey(key) : key;
    proc->Captured.push_back(key);
    sig.Params.push_back(TParam{passed, sym.Type, TParamMode::Var, false});
  }
  if (sig.Params.size() > static_cast<size_t>(ScriptLimits::MaxRegisters / 2)) ErrorAt(at, "Too many variables");
  proc->Sig = sig;
  TSymbol sym{TSymbol::skProc};
  sym.ProcInfo = proc;
  sym.Name = name;
  // Entered before the body is compiled. CompileBody copies the enclosing routine's symbols other
  // than variables, this one included, which is what allows the nested routine to call itself.
  outer->Locals[up] = sym;
  CompileBody(*proc, &outer->Locals);
  // CompileBody leaves Ctx null, so the enclosing routine's context is put back before its
  // declarations go on.
  Ctx = outer;
  Expect(TTok::Semi);
}

// Compiles one routine from its declarations to "end". Registers are handed out in a fixed order:
// result, parameters, the object's fields if needed, then the locals, and EndLocals closes that
// part before statements are compiled. The outer symbols are needed whenever the routine has
// captured variables.
void TParser::CompileBody(TScriptProc& proc, const std::unordered_map<std::string, TSymbol>* outer,
                          const TMethod* method) {
  TProcContext ctx;
  ctx.Proc = &proc;
  ctx.Method = method;
  if (outer)  // what the enclosing routine declared, but its variables: those come as parameters
    for (const auto& [key, sym] : *outer)
      if (sym.Kind != TSymbol::skLocal) ctx.Locals[key] = sym;
  TProc& out = G.Procs[proc.Index];
  ctx.B = std::make_unique<TProcBuilder>(G, out);
  Ctx = &ctx;
  TType* result = proc.Sig.Result;
  // Register 0 is set aside for the result even in a procedure, where an Integer cell fills the
  // place. Parameters thus start at register 1 in either case.
  const int r0 = B().AddLocal(Cell(result ? result : S.Types.Integer));
  if (result) {
    TSymbol sym{TSymbol::skLocal};
    sym.Type = result;
    sym.Index = r0;
    ctx.Locals["RESULT"] = sym;
  }
  for (const auto& p : proc.Sig.Params) {
    const TCellType c = ParamCell(p);
    const bool byRef = c.Kind == TValueKind::Ref;
    TSymbol sym{TSymbol::skLocal};
    sym.Type = p.Type;
    sym.Index = B().AddLocal(c);
    sym.ByRef = byRef;
    sym.ReadOnly = p.Mode == TParamMode::Const;
    sym.Name = p.Name;
    const std::string up = UpperName(p.Name);
    const size_t position = static_cast<size_t>(&p - proc.Sig.Params.data());
    // Captured variables sit behind the declared parameters. With 2 declared and 3 captured the
    // size is 5 and firstHidden is 2, so the parameter at position 3 matches Captured[1]. ReadOnly
    // comes from the original variable, so a const parameter of the enclosing routine stays
    // constant in here.
    const size_t firstHidden = proc.Sig.Params.size() - proc.Captured.size();
    if (position >= firstHidden) {
      const TSymbol& original = outer->at(proc.Captured[position - firstHidden]);
      sym.ReadOnly = original.ReadOnly;
      ctx.Hidden[up] = true;
    } else if (ctx.Locals.count(up) && ctx.Locals[up].Kind == TSymbol::skLocal) {
      // Only variables clash, so a parameter may reuse the name of an enclosing routine's type or
      // constant. In a function the result was entered above, so a parameter called Result is
      // refused as well.
      ErrorAt(Prev, "Identifier redeclared: '" + p.Name + "'");
    }
    ctx.Locals[up] = sym;
  }
  // Holds until one var or out parameter has a cell of an unmanaged kind. Captured variables count
  // too, because they were added as Var parameters.
  ctx.KeepsGlobals = true;
  for (const auto& p : proc.Sig.Params)
    if ((p.Mode == TParamMode::Var || p.Mode == TParamMode::Out) && !IsManagedKind(Cell(p.Type).Kind))
      ctx.KeepsGlobals = false;
  out.ParamCount = static_cast<uint16_t>(proc.Sig.Params.size());
  out.HasResult = result != nullptr;
  proc.Defined = true;
  // A result that is an array or record needs its storage before the body can fill it in, just
  // like a local of such a type.
  if (result && result->IsValueArray()) B().Emit(OP_NEWARR, r0, G.RuntimeType(result));
  if (method && !method->Static) {
    TSymbol& self = ctx.Locals["SELF"];
    const TClassType* c = method->Owner;
    self.ReadOnly = !c->IsRecord;  // a record's Self is the caller's record, changed in place
    ctx.SelfReg = self.Index;
    if (c->IsRecord) {
      ctx.FieldsReg = ctx.SelfReg;
    } else if (!c->Fields->Fields.empty()) {  // the object's fields, reached in place from here on
      // Fetched once on entry. Self is read-only in a method of a class, so the register keeps
      // matching it throughout the body. It has to be taken before EndLocals, and a class without
      // fields goes without it.
      ctx.FieldsReg = B().AddLocal(Cell(c->Fields));
      // A method may run for nil ("if Self = nil then" is common): its fields are a blank record then.
      const size_t at = B().Emit(OP_OFIELDS, ctx.FieldsReg, ctx.SelfReg);
      B().P.Code[at].Pad = 1;
    }
  }
  Declarations(false);
  B().EndLocals();
  Mark();
  Expect(TTok::kwBEGIN);
  StatementList(TTok::kwEND);
  Expect(TTok::kwEND);
  CheckLabels();
  // Early exits land on the closing OP_RET, so the routine has one way out. CheckLabels runs
  // first, while the context still holds the labels.
  B().PatchListHere(ctx.Exits);
  B().Emit(OP_RET);
  B().Finish();
  // The context is a local of this method, so the pointer must not outlive it. A caller that was
  // inside another routine has to restore its own context.
  Ctx = nullptr;
}

// ---- host declarations ----

// method = ("procedure" | "function" | "constructor") ident params [":" type] [";"]
bool TParser::DeclareMethod(TClassType* cls) {
  // Reads a host text holding a single method heading. Unsupported kinds, syntax errors and
  // leftover text give false, and the message is dropped. The method joins the class as the last
  // step, so a failed text adds none.
  try {
    Next();
    const TTok kind = Tok.Kind;
    if (kind != TTok::kwPROCEDURE && kind != TTok::kwFUNCTION && kind != TTok::kwCONSTRUCTOR) return false;
    Next();
    const std::string name = ExpectIdent();
    auto m = std::make_unique<TMethod>();
    m->Name = name;
    m->Sig = Parameters(true);
    m->Constructor = kind == TTok::kwCONSTRUCTOR;
    m->Owner = cls;
    if (kind == TTok::kwFUNCTION) {
      Expect(TTok::Colon);
      m->Sig.Result = Type();
      const TTypeKind k = m->Sig.Result->Kind;
      if (k == TTypeKind::Array || k == TTypeKind::Record || k == TTypeKind::DynArray || k == TTypeKind::Set ||
          k == TTypeKind::Variant)
        return false;
    }
    // A constructor's heading names no result; calling one yields an object of the class, so that
    // type is filled in.
    if (m->Constructor) m->Sig.Result = cls->Type;
    Accept(TTok::Semi);
    if (Tok.Kind != TTok::Eof) return false;
    cls->AddMethod(UpperName(name), std::move(m));
    return true;
  } catch (const TCompileError&) {
    return false;
  }
}

bool TParser::DeclareFunction() {
  try {
    Next();
    const TTok kind = Tok.Kind;
    if (kind != TTok::kwPROCEDURE && kind != TTok::kwFUNCTION) return false;
    Next();
    const std::string name = ExpectIdent();
    TSymbol sym{TSymbol::skHostFunction};
    sym.Sig = Parameters(true);
    if (kind == TTok::kwFUNCTION) {
      Expect(TTok::Colon);
      sym.Sig.Result = Type();
      // Lists the result kinds that are allowed: ordinals, floats, strings and classes.
      // DeclareMethod instead lists those it refuses, so a kind missing from both lists is
      // accepted for a method and rejected here.
      if (!sym.Sig.Result->IsOrdinal() && sym.Sig.Result->Kind != TTypeKind::Float &&
          sym.Sig.Result->Kind != TTypeKind::String && sym.Sig.Result->Kind != TTypeKind::Class)
        return false;
    }
    Accept(TTok::Semi);
    if (Tok.Kind != TTok::Eof) return false;
    sym.Name = name;
    // Assignment replaces an earlier entry of the same name, so the last declaration counts. It is
    // reached only after the whole text has been read without error.
    S.GlobalScope()[UpperName(name)] = sym;
    return true;
  } catch (const TCompileError&) {
    return false;
  }
}

// The text must hold one type and nothing more: "Integer;" gives null because of the semicolon.
// Errors give null as well, so the caller learns that the text failed but not why.
TType* TParser::ParseTypeText() {
  try {
    Next();
    TType* t = Type();
    if (Tok.Kind != TTok::Eof) return nullptr;
    return t;
  } catch (const TCompileError&) {
    return nullptr;
  }
}
