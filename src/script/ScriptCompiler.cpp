/*
 * Turns host declarations and script source into byte code, doing the host part again only when it
 * has changed. Each public declaration call goes through Replayed, which matches it against a log
 * of the previous compilation. On a mismatch Apply passes the call to the matching Do method,
 * which alters FState. Compile runs the host's handler for SYSTEM first, then the parser, then
 * collects the output. FLog, FReplayPos and FRemap tie these steps together and hold only while
 * the handler declares in the same order as the log.
 */
#include "ScriptCompiler.h"

#include <cctype>
#include <cstring>

#include "ScriptLimits.h"
#include "ScriptParser.h"

std::string TScriptMessage::Text() const {
  const char* kind = Kind == Error ? "Error" : Kind == Warning ? "Warning" : "Hint";
  return "[" + std::string(kind) + "] (" + std::to_string(Line) + ":" + std::to_string(Col) + "): " + Message;
}

// One declaration call with its arguments and its outcome. Op decides which fields count: a
// constant keeps its string value in A and its name and type, parted by a newline, in B. Cls and
// Result are plain pointers into the class list, so Diverge has to rewrite them when it rebuilds
// that list.
struct TScriptCompiler::TDeclCall {
  enum TOp : uint8_t { AddClass, FindClass, AddEnum, AddConstant, AddFunction, AddType, AddMethod, AddProperty, SetDefault };
  explicit TDeclCall(TOp op) : Op(op) {}
  TOp Op;
  TClassType* Cls = nullptr;
  std::string A, B;
  int Extra = 0;  // property access; constant kind
  int64_t I = 0;
  double F = 0;
  bool Ok = false;
  TClassType* Result = nullptr;
};

TScriptCompiler::TScriptCompiler() : FState(std::make_unique<TCompilerState>()) {}

TScriptCompiler::~TScriptCompiler() = default;

// Returns the logged call when the next log entry has the same arguments, and null when the caller
// must perform the call itself. The double is compared by its bytes, so a NaN matches the same
// NaN, while 0.0 and -0.0 count as different.
const TScriptCompiler::TDeclCall* TScriptCompiler::Replayed(int op, TClassType* cls, std::string_view a,
                                                            std::string_view b, int extra, int64_t i, double f) {
  if (!FReplay) return nullptr;
  if (FReplayPos < FLog.size()) {
    const TDeclCall& c = FLog[FReplayPos];
    if (c.Op == op && c.Cls == cls && c.Extra == extra && c.I == i && std::memcmp(&c.F, &f, sizeof f) == 0 &&
        c.A == a && c.B == b) {
      ++FReplayPos;
      return &c;
    }
  }
  // Reached on a differing call and also when the log is used up, so one extra declaration at the
  // end causes a rebuild too.
  Diverge();
  return nullptr;
}

// Logging is on only while the handler runs for SYSTEM. Declarations of units named by the script
// are not recorded.
void TScriptCompiler::Logged(const TDeclCall& call) {
  if (FLogging) FLog.push_back(call);
}

// The handler declares something else than last time: rebuild the host's declarations from the calls
// that did agree, then go on declaring for real. Old class handles the handler still holds are mapped.
void TScriptCompiler::Diverge() {
  FReplay = false;
  // FReplayPos counts the calls that agreed. With ten logged calls and a difference at the fourth,
  // it is 3, so three entries stay and seven go.
  FLog.erase(FLog.begin() + static_cast<long>(FReplayPos), FLog.end());
  FRemap = std::make_unique<std::unordered_map<TClassType*, TClassType*>>();
  FState->Retired.emplace_back();
  FState->Retired.back().swap(FState->Types.Classes);  // kept so no new class reuses an old address
  FState->Reset();
  for (TDeclCall& call : FLog) {
    // Read before Apply overwrites Result, as it becomes the key of the map.
    TClassType* old = call.Result;
    // Works because a class is logged before its members: by the time a member call comes up, the
    // map already holds the new class. Call is a reference, so the log ends up with the new
    // pointers and can be matched in the next compilation.
    call.Cls = Live(call.Cls);
    Apply(call);
    if (old) (*FRemap)[old] = call.Result;
  }
}

// Gives the current class for a handle that may predate a divergence. A class that is not in the
// map is taken as current and returned unchanged.
TClassType* TScriptCompiler::Live(TClassType* c) const {
  if (!FRemap || !c) return c;
  auto it = FRemap->find(c);
  return it == FRemap->end() ? c : it->second;
}

// Performs a call and stores Ok and Result in it. First-time declarations and the rebuild in
// Diverge share this path, so both give the same outcome. For calls outside a class Cls is null
// and the local handle stays unused.
bool TScriptCompiler::Apply(TDeclCall& call) {
  TScriptClassDecl cls(this, call.Cls);
  switch (call.Op) {
    case TDeclCall::AddClass:
      call.Result = DoAddClass(call.A, call.B).FType;
      call.Ok = call.Result != nullptr;
      break;
    case TDeclCall::FindClass: call.Result = DoFindClass(call.A).FType; call.Ok = call.Result != nullptr; break;
    case TDeclCall::AddEnum: call.Ok = DoAddEnum(call.A, call.B); break;
    case TDeclCall::AddConstant: {
      TScriptConstValue v = call.Extra == TScriptConstValue::Int ? TScriptConstValue(call.I)
                            : call.Extra == TScriptConstValue::Float ? TScriptConstValue(call.F) : TScriptConstValue(call.A);
      // B is split at its first newline: "MaxCount\nInteger" gives the name "MaxCount" and the
      // type "Integer".
      call.Ok = DoAddConstant(call.B.substr(0, call.B.find('\n')), call.B.substr(call.B.find('\n') + 1), v);
      break;
    }
    case TDeclCall::AddFunction: call.Ok = DoAddFunction(call.A); break;
    case TDeclCall::AddType: call.Ok = DoAddType(call.A, call.B); break;
    case TDeclCall::AddMethod: call.Ok = cls.DoAddMethod(call.A); break;
    case TDeclCall::AddProperty:
      call.Ok = cls.DoAddProperty(call.A, call.B, static_cast<TScriptPropertyAccess>(call.Extra));
      break;
    case TDeclCall::SetDefault: call.Ok = cls.DoSetDefaultProperty(call.A); break;
  }
  return call.Ok;
}

// ---- the declaration interface: each call is replayed or performed and recorded ----

// Replayed calls are compared in place; only a call performed for real is copied into the log.
#define SCRIPT_DECLARE(op, a, b, extra, i, f, setup, result)                              \
  if (const TDeclCall* r = Replayed(TDeclCall::op, nullptr, a, b, extra, i, f)) return result(r); \
  TDeclCall call{TDeclCall::op};                                                        \
  setup;                                                                                \
  Apply(call);                                                                          \
  Logged(call);                                                                         \
  return result(&call);

TScriptClassDecl TScriptCompiler::AddClass(std::string_view name, std::string_view ancestor) {
  // A replayed call hands out the logged class pointer, which is still valid because the class was
  // kept. A declaration that was dropped gives an empty handle again.
  auto handle = [this](const TDeclCall* c) { return c->Result ? TScriptClassDecl(this, c->Result) : TScriptClassDecl(); };
  SCRIPT_DECLARE(AddClass, name, ancestor, 0, 0, 0.0, (call.A = name, call.B = ancestor), handle)
}

TScriptClassDecl TScriptCompiler::FindClass(std::string_view name) {
  auto handle = [this](const TDeclCall* c) { return c->Result ? TScriptClassDecl(this, c->Result) : TScriptClassDecl(); };
  SCRIPT_DECLARE(FindClass, name, std::string_view(), 0, 0, 0.0, call.A = name, handle)
}

bool TScriptCompiler::AddEnum(std::string_view name, std::string_view text) {
  auto ok = [](const TDeclCall* c) { return c->Ok; };
  SCRIPT_DECLARE(AddEnum, name, text, 0, 0, 0.0, (call.A = name, call.B = text), ok)
}

bool TScriptCompiler::AddType(std::string_view name, std::string_view text) {
  auto ok = [](const TDeclCall* c) { return c->Ok; };
  SCRIPT_DECLARE(AddType, name, text, 0, 0, 0.0, (call.A = name, call.B = text), ok)
}

bool TScriptCompiler::AddConstant(std::string_view name, std::string_view typeName, const TScriptConstValue& value) {
  auto ok = [](const TDeclCall* c) { return c->Ok; };
  // Name and type are joined because the log entry has only two text fields and the string value
  // takes the other. All parts of the value are compared as well, so changing a constant from 10
  // to 12 counts as a divergence.
  const std::string& key = FConstantKey.assign(name).append(1, '\n').append(typeName);
  SCRIPT_DECLARE(AddConstant, value.S, key, value.Kind, value.I, value.F,
                 (call.A = value.S, call.B = key, call.Extra = value.Kind, call.I = value.I, call.F = value.F), ok)
}

bool TScriptCompiler::AddFunction(std::string_view declaration) {
  auto ok = [](const TDeclCall* c) { return c->Ok; };
  SCRIPT_DECLARE(AddFunction, declaration, std::string_view(), 0, 0, 0.0, call.A = declaration, ok)
}

bool TScriptCompiler::Member(int op, TClassType* cls, std::string_view a, std::string_view b, int extra) {
  if (const TDeclCall* r = Replayed(op, cls, a, b, extra, 0, 0.0)) return r->Ok;
  TDeclCall call{static_cast<TDeclCall::TOp>(op)};
  call.A = a;
  call.B = b;
  call.Extra = extra;
  // Must come after Replayed: that call may have diverged just now and retired the class which the
  // handle points to. Mapped any earlier, the member would be added to the old class.
  call.Cls = Live(cls);
  Apply(call);
  Logged(call);
  return call.Ok;
}

bool TScriptClassDecl::AddMethod(std::string_view declaration) {
  // An empty handle ends here, before the log is touched, so it leaves no entry and does not move
  // the replay position.
  if (!FType) return false;
  return FCompiler->Member(TScriptCompiler::TDeclCall::AddMethod, FType, declaration, std::string_view(), 0);
}

bool TScriptClassDecl::AddProperty(std::string_view name, std::string_view typeText, TScriptPropertyAccess access) {
  if (!FType) return false;
  return FCompiler->Member(TScriptCompiler::TDeclCall::AddProperty, FType, name, typeText, static_cast<int>(access));
}

bool TScriptClassDecl::SetDefaultProperty(std::string_view name) {
  if (!FType) return false;
  return FCompiler->Member(TScriptCompiler::TDeclCall::SetDefault, FType, name, std::string_view(), 0);
}

// Every compilation runs the uses handler, which declares the same interface as last time: the calls are
// compared with the recorded ones and the declarations kept, until the first call that differs.
bool TScriptCompiler::RoutineParameters(const std::string& name, std::vector<TScriptParamInfo>& params) const {
  // Cleared first, so a false return leaves no parameters from an earlier query.
  params.clear();
  const auto it = FState->Globals.find(UpperName(name));
  if (it == FState->Globals.end() || it->second.Kind != TSymbol::skProc || !it->second.ProcInfo) return false;
  for (const TParam& p : it->second.ProcInfo->Sig.Params) {
    TScriptParamInfo info;
    info.Name = p.Name;
    info.TypeName = TypeName(p.Type);
    info.ByReference = p.Mode == TParamMode::Var || p.Mode == TParamMode::Out;
    info.Low = p.Type->Low;
    info.High = p.Type->High;
    // An open array is treated as DynArray whatever its Type says. It falls to the default case
    // and is reported as Other, not as a single value of that type.
    switch (p.OpenArray ? TTypeKind::DynArray : p.Type->Kind) {
      case TTypeKind::Int: info.Kind = TScriptParamInfo::Ordinal; break;
      case TTypeKind::Bool: info.Kind = TScriptParamInfo::Boolean; break;
      case TTypeKind::Char: info.Kind = TScriptParamInfo::Char; break;
      case TTypeKind::Float: info.Kind = TScriptParamInfo::Real; break;
      case TTypeKind::String: info.Kind = TScriptParamInfo::String; break;
      case TTypeKind::Enum:
        info.Kind = TScriptParamInfo::Enumeration;
        info.EnumNames = p.Type->EnumNames;
        break;
      default: break;
    }
    params.push_back(std::move(info));
  }
  return true;
}

// With a valid host part only the script's share of the state is reset and the log is replayed;
// otherwise state and log start empty. Errors thrown on the way become a message, and as messages
// are added only in the catch blocks, an empty list means success.
bool TScriptCompiler::Compile(const std::string& source) {
  FMessages.clear();
  FOutput.clear();
  if (FHostValid) {
    FState->ResetScript();
    FReplay = true;
  } else {
    FState->Reset();
    FLog.clear();
    FReplay = false;
  }
  FReplayPos = 0;
  // The map and the retired classes serve one compilation and are dropped together, before the
  // handler can declare anything.
  FRemap.reset();
  FState->Retired.clear();
  TProgramBuilder program;
  try {
    // Thrown inside the try so that it ends as a message. The handler has not run yet, so the log
    // stays as it was.
    if (source.size() > static_cast<size_t>(ScriptLimits::MaxSourceBytes)) throw TCompileError{1, 1, "Source too large"};
    FState->Declaring = true;
    FLogging = true;
    // Without a handler SYSTEM counts as known, so a plain script still compiles, whereas a unit
    // named in a uses clause is then refused.
    const bool known = !OnUses || OnUses(*this, "SYSTEM");
    // If the log has ten calls and the handler made eight, the last two must vanish from the
    // state, which takes a rebuild from the first eight. The test needs FReplay, so it has to
    // stand before the flag is cleared.
    if (FReplay && FReplayPos != FLog.size()) Diverge();  // fewer declarations than last time
    FLogging = false;
    FReplay = false;
    FState->Declaring = false;
    // Taken after the handler and before parsing, so the count covers the types declared for
    // SYSTEM and none from the script.
    FState->HostTypes = FState->Types.Types.size();
    // Set before the check of known: even when the handler rejects SYSTEM, its declarations are
    // logged and can be replayed.
    FHostValid = true;
    if (!known) throw TCompileError{1, 1, "Unknown unit 'SYSTEM'"};
    TParser parser(*FState, program, source);
    parser.Program(AllowNoBegin, AllowNoEnd, [this](const std::string& unit) {
      // A unit named by the script declares more: the next compilation starts afresh.
      FHostValid = false;
      FState->Declaring = true;
      const bool ok = OnUses ? OnUses(*this, unit) : false;
      FState->Declaring = false;
      return ok;
    });
    // Reached only when parsing threw nothing. After an error the output stays empty, as it was
    // cleared at the start.
    FOutput = program.Finish();
  } catch (const TCompileError& e) {
    FMessages.push_back(TScriptMessage{TScriptMessage::Error, e.Line, e.Col, e.Message});
  } catch (const std::bad_alloc&) {
    FMessages.push_back(TScriptMessage{TScriptMessage::Error, 1, 1, "Out of memory"});
  }
  // Repeated here because an exception can skip the resets above.
  FState->Declaring = false;
  FLogging = FReplay = false;
  return FMessages.empty();
}

// Declares a class or moves an existing one under another ancestor. The ancestor must already be
// declared, so the host has to go from base to derived.
TScriptClassDecl TScriptCompiler::DoAddClass(const std::string& name, const std::string& ancestor) {
  TCompilerState& S = *FState;
  TClassType* parent = S.FindClass(ancestor);
  if (!parent) return {};
  if (TClassType* existing = S.FindClass(name)) {
    // Refuses a cycle in the ancestor chain. If B descends from A, declaring A with ancestor B
    // finds that the parent inherits from the existing class and returns an empty handle.
    if (existing == parent || parent->InheritsFrom(existing)) return {};
    if (existing->Ancestor) existing->Ancestor = parent;  // the root stays the root
    return TScriptClassDecl(this, existing);
  }
  const std::string up = UpperName(name);
  // FindClass found no class of this name, so a hit here is a symbol of another kind, which is not
  // overwritten.
  if (S.Find(up)) return {};
  S.Types.Classes.emplace_back();
  // Handles, the log and the type all keep this address, so the container must not move its
  // elements as it grows.
  TClassType* c = &S.Types.Classes.back();
  c->Name = name;
  c->Index = &S.Members;
  c->Ancestor = parent;
  c->Type = S.Types.New(TTypeKind::Class, name);
  c->Type->Class = c;
  TSymbol sym{TSymbol::skType};
  sym.Type = c->Type;
  sym.Name = name;
  S.Host.emplace(up, sym);
  return TScriptClassDecl(this, c);
}

TScriptClassDecl TScriptCompiler::DoFindClass(const std::string& name) {
  TClassType* c = FState->FindClass(name);
  return c ? TScriptClassDecl(this, c) : TScriptClassDecl();
}

namespace {

bool IsIdentifier(const std::string& s) {
  // The cast matters: isalpha and isalnum are undefined for negative values, which a plain char
  // above 127 can have.
  if (s.empty() || !(isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// A single name is looked up directly, which spares a parser for the commonest texts. Anything
// longer, such as "array of Integer", is parsed with the scratch builder, apart from the program
// being compiled.
TType* ParseType(TCompilerState& S, const std::string& text) {
  if (IsIdentifier(text)) return S.TypeByName(UpperName(text));
  TParser p(S, S.Scratch, text);
  return p.ParseTypeText();
}

// Also false for null, so Resolve needs no separate test for an unknown type name.
bool HostType(const TType* t) {
  return t && t->Kind != TTypeKind::Array && t->Kind != TTypeKind::Record && t->Kind != TTypeKind::DynArray &&
         t->Kind != TTypeKind::Set && t->Kind != TTypeKind::Variant && t->Kind != TTypeKind::ConstArray;
}

// Resolves a simple declaration's type names; false when one is unknown (the declaration is dropped).
bool Resolve(const TCompilerState& S, const TCompilerState::TDeclaration& d, TSignature& sig) {
  // On failure Sig may be partly filled. Both callers resolve into an object of their own and
  // discard it then.
  for (const auto& p : d.Params) {
    TType* t = S.TypeByName(p.Type);
    if (!HostType(t)) return false;
    sig.Params.push_back(TParam{p.Name, t, p.Mode, false});
  }
  if (!d.Result.empty()) {
    sig.Result = S.TypeByName(d.Result);
    if (!HostType(sig.Result)) return false;
  }
  return true;
}

}  // namespace

// kind name ["(" [const] names ":" type {";" ...} ")"] [":" type] [";"], with plain type names only.
const TCompilerState::TDeclaration& TCompilerState::Declaration(const std::string& text) {
  // Results are cached by the exact text. They hold type names and no type pointers, so Resolve
  // looks the types up anew at each use and a cached entry does not depend on one set of types.
  auto it = Declarations.find(text);
  if (it != Declarations.end()) return it->second;
  TDeclaration d;
  TLexer lex(text);
  TToken t = lex.Next();
  // True when the whole text fits the grammar above. "Function Find(const A, B : Integer) :
  // Boolean;" gives two Const parameters of type INTEGER and the result BOOLEAN.
  auto simple = [&]() -> bool {
    d.Kind = t.Kind;
    if (t.Kind != TTok::kwPROCEDURE && t.Kind != TTok::kwFUNCTION && t.Kind != TTok::kwCONSTRUCTOR) return false;
    t = lex.Next();
    if (t.Kind != TTok::Ident) return false;
    d.Name = t.Text;
    t = lex.Next();
    if (t.Kind == TTok::LParen) {
      t = lex.Next();
      while (t.Kind != TTok::RParen) {
        // Set anew for each group, so in "(const A : Integer; B : Integer)" only A is Const.
        TParamMode mode = TParamMode::Value;
        if (t.Kind == TTok::kwCONST) {
          mode = TParamMode::Const;
          t = lex.Next();
        }
        std::vector<std::string> names;
        for (;;) {
          if (t.Kind != TTok::Ident) return false;
          names.push_back(t.Text);
          t = lex.Next();
          if (t.Kind != TTok::Comma) break;
          t = lex.Next();
        }
        if (t.Kind != TTok::Colon) return false;
        t = lex.Next();
        if (t.Kind != TTok::Ident) return false;
        for (auto& n : names) d.Params.push_back(TDeclaration::TParamText{n, UpperName(t.Text), mode});
        t = lex.Next();
        if (t.Kind == TTok::Semi) t = lex.Next();
        else if (t.Kind != TTok::RParen) return false;
      }
      t = lex.Next();
    }
    if (d.Kind == TTok::kwFUNCTION) {
      if (t.Kind != TTok::Colon) return false;
      t = lex.Next();
      if (t.Kind != TTok::Ident) return false;
      d.Result = UpperName(t.Text);
      t = lex.Next();
    }
    if (t.Kind == TTok::Semi) t = lex.Next();
    // Text left over makes the declaration not simple. That covers a procedure with a result type,
    // since its colon is not consumed.
    return t.Kind == TTok::Eof;
  };
  // A declaration that is not simple is cached too, with its fields perhaps half filled. Callers
  // must test Simple before they read the others.
  d.Simple = simple();
  return Declarations.emplace(text, std::move(d)).first->second;
}

bool TScriptCompiler::DoAddEnum(const std::string& name, const std::string& text) {
  TCompilerState& S = *FState;
  const std::string up = UpperName(name);
  if (S.Find(up)) return false;
  TType* t = ParseType(S, text);
  // The text may also be the name of an existing enumeration. That type already has a name, and is
  // refused so that it is not renamed.
  if (!t || t->Kind != TTypeKind::Enum || !t->Name.empty()) return false;
  t->Name = name;
  TSymbol sym{TSymbol::skType};
  sym.Type = t;
  sym.Name = name;
  S.Host.emplace(up, sym);
  return true;
}

bool TScriptCompiler::DoAddType(const std::string& name, const std::string& text) {
  TCompilerState& S = *FState;
  const std::string up = UpperName(name);
  if (S.Find(up)) return false;
  TType* t = ParseType(S, text);
  if (!t) return false;
  // A type that already has a name keeps it, and the new symbol becomes a second name for the same
  // type.
  if (t->Name.empty()) t->Name = name;
  TSymbol sym{TSymbol::skType};
  sym.Type = t;
  sym.Name = name;
  S.Host.emplace(up, sym);
  return true;
}

bool TScriptCompiler::DoAddConstant(const std::string& name, const std::string& typeName, const TScriptConstValue& value) {
  TCompilerState& S = *FState;
  const std::string up = UpperName(name);
  if (S.Find(up)) return false;
  TType* t = ParseType(S, typeName);
  if (!t) return false;
  TSymbol sym{TSymbol::skConst};
  sym.Type = t;
  sym.Value.Type = t;
  sym.Name = name;
  // The value must suit the type: an ordinal takes an integer within Low to High, so 256 is
  // refused for a range of 0 to 255. A float type also takes an integer, turning 3 into 3.0, but a
  // float is not accepted for an ordinal.
  if (t->IsOrdinal() && value.Kind == TScriptConstValue::Int && value.I >= t->Low && value.I <= t->High) {
    sym.Value.I = value.I;
  } else if (t->Kind == TTypeKind::Float && value.Kind != TScriptConstValue::Str) {
    sym.Value.F = value.Kind == TScriptConstValue::Float ? value.F : static_cast<double>(value.I);
  } else if (t->Kind == TTypeKind::String && value.Kind == TScriptConstValue::Str) {
    sym.Value.S = value.S;
  } else {
    return false;
  }
  S.Host.emplace(up, sym);
  return true;
}

bool TScriptCompiler::DoAddFunction(const std::string& declaration) {
  TCompilerState& S = *FState;
  const TCompilerState::TDeclaration& d = S.Declaration(declaration);
  if (!d.Simple) {
    TParser p(S, S.Scratch, declaration);
    return p.DeclareFunction();
  }
  if (d.Kind == TTok::kwCONSTRUCTOR) return false;
  TSymbol sym{TSymbol::skHostFunction};
  if (!Resolve(S, d, sym.Sig)) return false;
  sym.Name = d.Name;
  // Assigned, not emplaced: declaring the same name again replaces the entry, where the other
  // declarations refuse a name in use.
  S.Host[UpperName(d.Name)] = std::move(sym);
  return true;
}

bool TScriptClassDecl::DoAddMethod(const std::string& declaration) {
  if (!FType) return false;
  TCompilerState& S = FCompiler->State();
  const TCompilerState::TDeclaration& d = S.Declaration(declaration);
  if (!d.Simple) {
    TParser p(S, S.Scratch, declaration);
    return p.DeclareMethod(FType);
  }
  auto m = std::make_unique<TMethod>();
  if (!Resolve(S, d, m->Sig)) return false;
  m->Name = d.Name;
  m->Constructor = d.Kind == TTok::kwCONSTRUCTOR;
  m->Owner = FType;
  // A constructor's text names no result, so the class itself is filled in as the type it yields.
  if (m->Constructor) m->Sig.Result = FType->Type;
  FType->AddMethod(UpperName(d.Name), std::move(m));
  return true;
}

bool TScriptClassDecl::DoAddProperty(const std::string& name, const std::string& typeText, TScriptPropertyAccess access) {
  if (!FType) return false;
  TCompilerState& S = FCompiler->State();
  // Split at the first blank: "TMapPiece string" gives the element type "TMapPiece" and the index
  // type "string". Without a blank the property has no index.
  const size_t blank = typeText.find(' ');
  const std::string elem = typeText.substr(0, blank);
  const std::string index = blank == std::string::npos ? std::string() : typeText.substr(blank + 1);
  TType* t = ParseType(S, elem);
  if (!t || t->Kind == TTypeKind::Array || t->Kind == TTypeKind::Record || t->Kind == TTypeKind::DynArray ||
      t->Kind == TTypeKind::Set || t->Kind == TTypeKind::Variant)
    return false;
  TType* ix = nullptr;
  if (!index.empty()) {
    ix = ParseType(S, index);
    if (!ix || !(ix->IsOrdinal() || ix->Kind == TTypeKind::String)) return false;
  }
  auto p = std::make_unique<TProperty>();
  p->Name = name;
  p->Type = t;
  p->IndexType = ix;
  p->ReadOnly = access == TScriptPropertyAccess::ReadOnly;
  p->Owner = FType;
  FType->AddProperty(UpperName(name), std::move(p));
  return true;
}

bool TScriptClassDecl::DoSetDefaultProperty(const std::string& name) {
  if (!FType) return false;
  const TProperty* p = FType->FindProperty(UpperName(name));
  if (!p || !p->IndexType) return false;
  FType->Default = const_cast<TProperty*>(p);
  return true;
}
