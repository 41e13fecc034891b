// Generic types and routines. A declaration keeps its text; each distinct list of type arguments
// compiles that text again with the type parameters bound to the arguments, and the instance is cached,
// so TPair<Integer, string> names one type wherever it is written.
#include "ScriptCollections.h"
#include "ScriptLimits.h"
#include "ScriptParser.h"

// While one lives, the parser reads a generic's text with the type parameters bound and no routine
// around it; the text that named the instance comes back with its end.
struct TParser::TReparse {
  TParser& P;
  TLexer Lex;
  TToken Tok, Prev;
  TProcContext* Ctx;
  TType *WantRoutine, *SetHint;
  int Line, Col;
  std::unordered_map<std::string, TSymbol> TypeArgs;
  std::string Instance;

  TReparse(TParser& p, const TGenericText& text, const std::vector<TType*>& args, const std::string& instance)
      : P(p), Lex(p.Lex), Tok(p.Tok), Prev(p.Prev), Ctx(p.Ctx), WantRoutine(p.FWantRoutine), SetHint(p.FSetHint),
        Line(p.G.Line), Col(p.G.Col), TypeArgs(std::move(p.S.TypeArgs)), Instance(std::move(p.FInstance)) {
    P.S.TypeArgs.clear();
    for (size_t i = 0; i < args.size(); ++i) {
      TSymbol s{TSymbol::skType};
      s.Type = args[i];
      s.Name = text.Names[i];
      P.S.TypeArgs[UpperName(s.Name)] = s;
    }
    if (text.Standard) {  // the compiler's own text compares values of any type
      const std::pair<const char*, TIntrinsic> comparisons[] = {{"DefaultEquals", TIntrinsic::DefaultEquals},
                                                                {"DefaultLess", TIntrinsic::DefaultLess},
                                                                {"DefaultHash", TIntrinsic::DefaultHash}};
      for (const auto& [name, which] : comparisons) {
        TSymbol s{TSymbol::skIntrinsic};
        s.Intrinsic = which;
        s.Name = name;
        P.S.TypeArgs[UpperName(name)] = s;
      }
    }
    P.FInstance = instance;
    P.Lex = text.Text;
    P.Tok = text.First;
    P.Ctx = nullptr;
    P.FWantRoutine = P.FSetHint = nullptr;
  }
  ~TReparse() {
    P.Lex = Lex;
    P.Tok = Tok;
    P.Prev = Prev;
    P.Ctx = Ctx;
    P.FWantRoutine = WantRoutine;
    P.FSetHint = SetHint;
    P.G.Line = Line;
    P.G.Col = Col;
    P.S.TypeArgs = std::move(TypeArgs);
    P.FInstance = std::move(Instance);
  }
  TReparse(const TReparse&) = delete;
  TReparse& operator=(const TReparse&) = delete;
};

namespace {
// An error inside an instance says which instance it is (the innermost one, when they nest).
void InInstance(TCompileError& e, const std::string& instance) {
  constexpr size_t Shown = 100;  // instances that nest without end have names to match
  if (e.InInstance) return;
  e.InInstance = true;
  e.Message += " (in " + (instance.size() > Shown ? instance.substr(0, Shown) + "..." : instance) + ")";
}
}  // namespace

bool TParser::IsGenericType(const std::string& up) const {
  auto it = FGenerics.find(up);
  if (it == FGenerics.end()) return false;
  for (const TGeneric& g : it->second)
    if (!g.Routine) return true;
  return false;
}

bool TParser::GenericTypeFollows() const {
  if (Tok.Kind != TTok::Ident || FGenerics.empty() || !IsGenericType(UpperName(Tok.Text))) return false;
  TLexer ahead = Lex;
  return ahead.Next().Kind == TTok::Lt;
}

bool TParser::GenericHeadingFollows() const {
  TLexer ahead = Lex;
  return ahead.Next().Kind == TTok::Ident && ahead.Next().Kind == TTok::Lt;
}

const TParser::TGeneric* TParser::FindGeneric(const std::string& up, bool routine, size_t arity) const {
  auto it = FGenerics.find(up);
  if (it == FGenerics.end()) return nullptr;
  for (const TGeneric& g : it->second)
    if (g.Routine == routine && g.Params.size() == arity && !g.Hidden) return &g;
  return nullptr;
}

// The compiler's own declarations (System's TArray<T>, the collections), as if the script had made
// them first. They come before the script's own, so every generic known so far is one of them.
void TParser::DeclareStandardGenerics(std::string_view text) {
  const TLexer lex = Lex;
  const TToken tok = Tok, prev = Prev;
  Lex = TLexer(text);
  Next();
  Declarations(true);
  if (Tok.Kind != TTok::Eof) Error("Standard declarations do not parse");
  for (auto& [name, same] : FGenerics)
    for (TGeneric& g : same) {
      g.Standard = g.Decl.Standard = true;
      for (TGenericText& m : g.Methods) m.Standard = true;
    }
  Lex = lex;
  Tok = tok;
  Prev = prev;
}

bool TParser::GenericsUnit(const std::string& unit, const TToken& at) {
  const std::string up = UpperName(unit);
  if (up == "GENERICS.DEFAULTS") return true;  // its comparers are the collections' own
  if (up != "GENERICS.COLLECTIONS") return false;
  if (FCollections) ErrorAt(at, "Duplicate identifier '" + unit + "'");
  FCollections = true;
  DeclareStandardGenerics(ScriptCollections::Collections);
  return true;
}

// DefaultEquals(A, B) and DefaultLess(A, B): as the default comparer of the values' type compares.
// Values without an order (objects, records) are never less than another, records never equal.
TOperand TParser::DefaultComparison(TIntrinsic which, const TToken& at) {
  Expect(TTok::LParen);
  TOperand a = Expression();
  Expect(TTok::Comma);
  TOperand b = Expression();
  Expect(TTok::RParen);
  const TType* t = a.Type;
  const bool ordered = t->IsOrdinal() || t->Kind == TTypeKind::Float || t->Kind == TTypeKind::String;
  const bool equatable = ordered || t->Kind == TTypeKind::Class || t->Kind == TTypeKind::Set ||
                         t->Kind == TTypeKind::Proc || t->Kind == TTypeKind::Nil;
  if (which == TIntrinsic::DefaultLess ? ordered : equatable)
    return Compare(which == TIntrinsic::DefaultLess ? TTok::Lt : TTok::Eq, std::move(a), std::move(b), at);
  FreeOp(a);
  FreeOp(b);
  return ConstOp(S.Types.Boolean, 0);
}

// DefaultHash(A): a non-negative Integer for the collections' dictionary, equal for equal ordinals and
// strings. Other values (reals, objects, records) all hash alike: they are told apart by comparison.
TOperand TParser::DefaultHash(const TToken& at) {
  Expect(TTok::LParen);
  TOperand a = Expression();
  Expect(TTok::RParen);
  if (a.Type->IsOrdinal()) return CallHelper("!ORDHASH", {Cast(S.Types.Int64, std::move(a))}, at);
  if (a.Type->Kind == TTypeKind::String) return CallHelper("!STRHASH", {Coerce(std::move(a), S.Types.String, nullptr)}, at);
  FreeOp(a);
  return ConstOp(S.Types.Integer, 0);
}

// type params = "<" group {";" group} ">";  group = ident {"," ident} [":" constraint {"," constraint}]
// constraint = "record" | "class" | "constructor" | class-type
std::vector<TParser::TTypeParam> TParser::TypeParameters() {
  Expect(TTok::Lt);
  std::vector<TTypeParam> params;
  do {
    const size_t group = params.size();
    do {
      const TToken at = Here();
      TTypeParam p;
      p.Name = ExpectIdent();
      for (const TTypeParam& other : params)
        if (UpperName(other.Name) == UpperName(p.Name)) ErrorAt(at, "Duplicate identifier '" + p.Name + "'");
      params.push_back(std::move(p));
      if (params.size() > static_cast<size_t>(ScriptLimits::MaxParams)) ErrorAt(at, "Too many type parameters");
    } while (Accept(TTok::Comma));
    if (!Accept(TTok::Colon)) continue;
    std::vector<std::pair<TTypeParam::TConstraint, TType*>> constraints;
    do {
      if (Accept(TTok::kwRECORD)) constraints.emplace_back(TTypeParam::cnRecord, nullptr);
      else if (Accept(TTok::kwCLASS)) constraints.emplace_back(TTypeParam::cnClass, nullptr);
      else if (Accept(TTok::kwCONSTRUCTOR)) constraints.emplace_back(TTypeParam::cnConstructor, nullptr);
      else {
        const TToken at = Here();
        TType* t = FindType(ExpectIdent());
        if (t->Kind != TTypeKind::Class) ErrorAt(at, "Class type expected");
        constraints.emplace_back(TTypeParam::cnType, t);
      }
    } while (Accept(TTok::Comma));
    for (size_t k = group; k < params.size(); ++k) params[k].Constraints = constraints;
  } while (Accept(TTok::Semi));
  CloseAngle();
  return params;
}

// type args = "<" type {"," type} ">"
std::vector<TType*> TParser::TypeArguments() {
  Expect(TTok::Lt);
  std::vector<TType*> args;
  do {
    args.push_back(Type());
    if (args.size() > static_cast<size_t>(ScriptLimits::MaxParams)) Error("Too many type arguments");
  } while (Accept(TTok::Comma));
  CloseAngle();
  return args;
}

// The ">" closing a list; in "TArr<Integer>= nil" the lexer read ">=", which leaves the "=".
void TParser::CloseAngle() {
  if (Tok.Kind == TTok::Ge) {
    Tok.Kind = TTok::Eq;
    ++Tok.Col;
    return;
  }
  Expect(TTok::Gt);
}

// Skips a generic's text without compiling it, and says how many tokens it has: a type up to the ";"
// that ends it (left for the caller), a routine through the ";" after its body. Blocks are matched
// with their "end": records, classes with a body, begin, try and case statements (a case inside a
// record ends with the record).
int64_t TParser::SkipGenericText(bool routine) {
  std::vector<TTok> blocks;
  int brackets = 0;
  int nested = 0;  // nested routines whose bodies are still to come
  int64_t tokens = 0;
  TTok prev = TTok::Eof;
  if (!routine && Tok.Kind == TTok::kwCLASS) {
    // "class of T", a forward "class;" and "class(TBase);" have no body.
    TLexer ahead = Lex;
    TToken t = ahead.Next();
    if (t.Kind == TTok::LParen)
      for (int depth = 1; depth > 0 && t.Kind != TTok::Eof && t.Kind != TTok::Bad;) {
        t = ahead.Next();
        depth += t.Kind == TTok::LParen ? 1 : t.Kind == TTok::RParen ? -1 : 0;
        if (depth == 0) t = ahead.Next();
      }
    if (t.Kind != TTok::kwOF && t.Kind != TTok::Semi) blocks.push_back(TTok::kwCLASS);
    prev = Tok.Kind;
    Next();
    ++tokens;
  }
  for (;; prev = Tok.Kind, Next(), ++tokens) {
    const TTok k = Tok.Kind;
    const bool top = blocks.empty() && brackets == 0;
    switch (k) {
      case TTok::Eof: Error("Unexpected end of file in a generic declaration");
      case TTok::LParen:
      case TTok::LBrack: ++brackets; break;
      case TTok::RParen:
      case TTok::RBrack: --brackets; break;
      case TTok::kwCASE:
        if (!blocks.empty() && blocks.back() == TTok::kwRECORD) break;
        [[fallthrough]];
      case TTok::kwRECORD:
      case TTok::kwBEGIN:
      case TTok::kwTRY:
        blocks.push_back(k);
        break;
      case TTok::kwEND: {
        if (blocks.empty()) Error("Unexpected 'end'");
        const TTok opened = blocks.back();
        blocks.pop_back();
        if (routine && blocks.empty() && opened == TTok::kwBEGIN) {
          if (nested > 0) {
            --nested;
            break;
          }
          Next();
          Expect(TTok::Semi);
          return tokens + 2;
        }
        break;
      }
      case TTok::kwPROCEDURE:
      case TTok::kwFUNCTION:
        if (routine && top && prev == TTok::Semi) ++nested;
        break;
      case TTok::Ident:
        if (routine && top && IsWord(Tok, "FORWARD")) Error("Generic routines cannot be declared forward");
        break;
      case TTok::Semi:
        if (!routine && top) return tokens;
        break;
      default: break;
    }
  }
}

// A generic type: name "<" params ">" "=" type; the text is compiled by each instance.
void TParser::GenericTypeDeclaration(const std::string& name, const TToken& at) {
  if (Ctx) Error("Generic types must be declared at the global level");
  std::vector<TTypeParam> params = TypeParameters();
  Expect(TTok::Eq);
  auto& same = FGenerics[UpperName(name)];
  for (TGeneric& other : same)
    if (!other.Routine && other.Params.size() == params.size() && !other.Hidden) {
      if (!other.Standard) ErrorAt(at, "Identifier redeclared: '" + name + "'");
      other.Hidden = true;
    }
  TGeneric g(Lex, Tok);
  g.Name = name;
  g.Params = std::move(params);
  for (const TTypeParam& p : g.Params) g.Decl.Names.push_back(p.Name);
  g.Decl.Tokens = SkipGenericText(false);
  same.push_back(std::move(g));
}

// A generic routine: ("procedure" | "function") name "<" params ">" params [":" type] ";" body ";"
void TParser::GenericRoutineDeclaration(bool global) {
  if (!global) Error("Generic routines must be declared at the global level");
  TGeneric g(Lex, Tok);
  g.Routine = true;
  Next();
  const TToken at = Here();
  g.Name = ExpectIdent();
  g.Params = TypeParameters();
  for (const TTypeParam& p : g.Params) g.Decl.Names.push_back(p.Name);
  if (Tok.Kind == TTok::Dot) {  // "function TBox<T>.Get: T;": the body of a generic type's method
    GenericMethodDeclaration(g.Decl, g.Name, at);
    return;
  }
  auto& same = FGenerics[UpperName(g.Name)];
  for (TGeneric& other : same)
    if (other.Routine && other.Params.size() == g.Params.size() && !other.Hidden) {
      if (!other.Standard) ErrorAt(at, "Identifier redeclared: '" + g.Name + "'");
      other.Hidden = true;
    }
  g.Decl.Tokens = SkipGenericText(true);
  same.push_back(std::move(g));
}

// A method's body is kept with its type and compiled for each instance: those made so far now, the
// others when they are made.
void TParser::GenericMethodDeclaration(TGenericText text, const std::string& name, const TToken& at) {
  TGeneric* type = nullptr;
  auto it = FGenerics.find(UpperName(name));
  if (it != FGenerics.end())
    for (TGeneric& g : it->second)
      if (!g.Routine && !g.Hidden && g.Params.size() == text.Names.size()) type = &g;
  if (!type)
    ErrorAt(at, "Generic type '" + name + "' with " + std::to_string(text.Names.size()) + " type parameters expected");
  text.Tokens = SkipGenericText(true);
  type->Methods.push_back(std::move(text));
  std::vector<std::vector<TType*>> made;
  for (const auto& [key, instance] : FTypeInstances)
    if (key.first == type) made.push_back(key.second);
  for (const auto& args : made) CompileMethod(type->Methods.back(), args, InstanceName(*type, args));
}

void TParser::CompileMethod(const TGenericText& text, const std::vector<TType*>& args, const std::string& instance) {
  const TNesting nesting(*this, "Generic instances nested too deeply");
  FInstanceTokens += text.Tokens;
  if (FInstanceTokens > ScriptLimits::MaxInstanceTokens) Error("Generic instances too large");
  try {
    const TReparse reparse(*this, text, args, instance);
    ProcDeclaration();
  } catch (TCompileError& e) {
    InInstance(e, instance);
    throw;
  }
}

TType* TParser::NamedType() {
  const TToken at = Here();
  if (GenericTypeFollows()) return GenericTypeInstance(ExpectIdent(), at);
  return FindType(ExpectIdent());
}

TClassType* TParser::NamedClass() {
  const TToken at = Here();
  TType* t = Tok.Kind == TTok::Ident ? NamedType() : nullptr;
  if (!t || t->Kind != TTypeKind::Class) ErrorAt(at, "Class type expected");
  return t->Class;
}

std::string TParser::InstanceName(const TGeneric& g, const std::vector<TType*>& args) const {
  std::string name = g.Name + "<";
  for (size_t i = 0; i < args.size(); ++i) name += (i ? "," : "") + TypeName(args[i]);
  return name + ">";
}

// A type argument in the class name of an instance, as Free Pascal writes it: "System.LongInt",
// "Program.TRec".
std::string TParser::QualifiedName(const TType* t) const {
  const bool instance = t->Kind == TTypeKind::Class && t->Class && t->Class->Name.find('<') != std::string::npos;
  if (instance) return t->Class->Name;
  const std::string name = TypeName(t);
  const std::string up = UpperName(name);
  if (S.Builtins.count(up)) {
    static const std::pair<const char*, const char*> Canonical[] = {
        {"INTEGER", "LongInt"}, {"STRING", "AnsiString"}, {"CARDINAL", "LongWord"}};
    for (const auto& [alias, canonical] : Canonical)
      if (up == alias) return std::string("System.") + canonical;
    return "System." + name;
  }
  return S.Globals.count(up) ? FProgramName + "." + name : name;
}

void TParser::CheckConstraints(const TGeneric& g, const std::vector<TType*>& args, const TToken& at) {
  for (size_t i = 0; i < args.size(); ++i) {
    const TType* a = args[i];
    const std::string where = " for '" + g.Params[i].Name + "' of '" + g.Name + "', but got '" + TypeName(a) + "'";
    for (const auto& [kind, base] : g.Params[i].Constraints) {
      switch (kind) {
        case TTypeParam::cnRecord:
          if (a->Kind == TTypeKind::Class || a->Kind == TTypeKind::String || a->Kind == TTypeKind::DynArray ||
              a->Kind == TTypeKind::Variant || a->Kind == TTypeKind::Nil)
            ErrorAt(at, "Value type expected" + where);
          break;
        case TTypeParam::cnClass:
        case TTypeParam::cnConstructor:
          if (a->Kind != TTypeKind::Class) ErrorAt(at, "Class type expected" + where);
          break;
        case TTypeParam::cnType:
          if (a->Kind != TTypeKind::Class || !a->Class->InheritsFrom(base->Class))
            ErrorAt(at, "'" + TypeName(base) + "' or a descendant expected" + where);
          break;
      }
    }
  }
}

TType* TParser::GenericTypeInstance(const std::string& name, const TToken& at) {
  const std::vector<TType*> args = TypeArguments();
  const TGeneric* g = FindGeneric(UpperName(name), false, args.size());
  if (!g) ErrorAt(at, "Wrong number of type arguments for '" + name + "'");
  return InstantiateType(*g, args, at);
}

// name "<" types ">" in an expression: a routine's instance (called, or its value), or a type's.
TOperand TParser::GenericOperand(const std::string& name, const TToken& at, TType* routine) {
  const std::string up = UpperName(name);
  const std::vector<TType*> args = TypeArguments();
  if (const TGeneric* g = FindGeneric(up, true, args.size())) {
    if (!Ctx) ErrorAt(at, "Constant expression expected");
    TSymbol s{TSymbol::skProc};
    s.ProcInfo = InstantiateRoutine(*g, args, at);
    s.Name = name;
    return SymbolOperand(s, name, up, at, routine);
  }
  const TGeneric* g = FindGeneric(up, false, args.size());
  if (!g) ErrorAt(at, "Wrong number of type arguments for '" + name + "'");
  TOperand op;
  op.Mode = TOperand::omTypeRef;
  op.Type = InstantiateType(*g, args, at);
  return op;
}

TType* TParser::InstantiateType(const TGeneric& g, const std::vector<TType*>& args, const TToken& at) {
  auto key = std::make_pair(&g, args);
  auto it = FTypeInstances.find(key);
  if (it != FTypeInstances.end()) return it->second;
  const std::string name = InstanceName(g, args);
  if (FPendingTypes.count(key)) {  // named inside itself: a class, or a record by its methods
    const TSymbol* s = S.Find(UpperName(name));
    if (!s || s->Kind != TSymbol::skType) ErrorAt(at, "Type '" + name + "' is not completely defined");
    return s->Type;
  }
  CheckConstraints(g, args, at);
  const TNesting nesting(*this, "Generic instances nested too deeply");
  FInstanceTokens += g.Decl.Tokens;
  if (FInstanceTokens > ScriptLimits::MaxInstanceTokens) ErrorAt(at, "Generic instances too large");
  TType* t = nullptr;
  FPendingTypes.insert(key);
  try {
    const TReparse reparse(*this, g.Decl, args, name);
    if (Accept(TTok::kwCLASS)) {
      t = ClassType(name, at);
      std::string shown = g.Name + "<";  // what ClassName says
      for (size_t i = 0; i < args.size(); ++i) shown += (i ? "," : "") + QualifiedName(args[i]);
      t->Class->Name = shown + ">";
    } else if (Accept(TTok::kwRECORD)) {  // named first, as its methods may take or return it
      t = S.Types.New(TTypeKind::Record, name);
      TSymbol sym{TSymbol::skType};
      sym.Type = t;
      sym.Name = name;
      S.Globals.emplace(UpperName(name), sym);
      RecordBody(t);
    } else {
      t = Type();
    }
    if (Tok.Kind != TTok::Semi) Error(std::string("';' expected but ") + TokenName(Tok.Kind) + " found");
  } catch (TCompileError& e) {
    InInstance(e, name);
    throw;
  }
  FPendingTypes.erase(key);
  if (t->Name.empty()) t->Name = name;
  FTypeInstances.emplace(std::move(key), t);
  for (const TGenericText& method : g.Methods) CompileMethod(method, args, name);
  return t;
}

TScriptProc* TParser::InstantiateRoutine(const TGeneric& g, const std::vector<TType*>& args, const TToken& at) {
  auto key = std::make_pair(&g, args);
  auto it = FRoutineInstances.find(key);
  if (it != FRoutineInstances.end()) return it->second;
  CheckConstraints(g, args, at);
  const std::string name = InstanceName(g, args);
  const TNesting nesting(*this, "Generic instances nested too deeply");
  FInstanceTokens += g.Decl.Tokens;
  if (FInstanceTokens > ScriptLimits::MaxInstanceTokens) ErrorAt(at, "Generic instances too large");
  try {
    const TReparse reparse(*this, g.Decl, args, name);
    const TProcHeading h = ProcHeading();
    S.Procs.emplace_back();
    TScriptProc* proc = &S.Procs.back();
    proc->Name = g.Name;  // the body assigns its result to the plain name
    proc->Sig = h.Sig;
    proc->Line = h.At.Line;
    proc->Col = h.At.Col;
    proc->Index = NewProcIndex("");
    FRoutineInstances.emplace(std::move(key), proc);  // before the body, which may call itself
    CompileBody(*proc);
    return proc;
  } catch (TCompileError& e) {
    InInstance(e, name);
    throw;
  }
}
