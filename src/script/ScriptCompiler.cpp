#include "ScriptCompiler.h"

#include <cctype>

#include "ScriptLimits.h"
#include "ScriptParser.h"

std::string TScriptMessage::Text() const {
  const char* kind = Kind == Error ? "Error" : Kind == Warning ? "Warning" : "Hint";
  return "[" + std::string(kind) + "] (" + std::to_string(Line) + ":" + std::to_string(Col) + "): " + Message;
}

TScriptCompiler::TScriptCompiler() : FState(std::make_unique<TCompilerState>()) {}

TScriptCompiler::~TScriptCompiler() = default;

bool TScriptCompiler::Compile(const std::string& source) {
  FMessages.clear();
  FOutput.clear();
  FState->Reset();
  TProgramBuilder program;
  try {
    if (source.size() > static_cast<size_t>(ScriptLimits::MaxSourceBytes)) throw TCompileError{1, 1, "Source too large"};
    if (OnUses && !OnUses(*this, "SYSTEM")) throw TCompileError{1, 1, "Unknown unit 'SYSTEM'"};
    TParser parser(*FState, program, source);
    parser.Program(AllowNoBegin, AllowNoEnd,
                   [this](const std::string& unit) { return OnUses ? OnUses(*this, unit) : false; });
    FOutput = program.Finish();
  } catch (const TCompileError& e) {
    FMessages.push_back(TScriptMessage{TScriptMessage::Error, e.Line, e.Col, e.Message});
  } catch (const std::bad_alloc&) {
    FMessages.push_back(TScriptMessage{TScriptMessage::Error, 1, 1, "Out of memory"});
  }
  return FMessages.empty();
}

TScriptClassDecl TScriptCompiler::AddClass(const std::string& name, const std::string& ancestor) {
  TCompilerState& S = *FState;
  TClassType* parent = S.FindClass(ancestor);
  if (!parent) return {};
  if (TClassType* existing = S.FindClass(name)) {
    if (existing == parent || parent->InheritsFrom(existing)) return {};
    if (existing->Ancestor) existing->Ancestor = parent;  // the root stays the root
    return TScriptClassDecl(this, existing);
  }
  const std::string up = UpperName(name);
  if (S.Find(up)) return {};
  S.Types.Classes.emplace_back();
  TClassType* c = &S.Types.Classes.back();
  c->Name = name;
  c->Ancestor = parent;
  c->Type = S.Types.New(TTypeKind::Class, name);
  c->Type->Class = c;
  TSymbol sym{TSymbol::skType};
  sym.Type = c->Type;
  sym.Name = name;
  S.Globals.emplace(up, sym);
  return TScriptClassDecl(this, c);
}

TScriptClassDecl TScriptCompiler::FindClass(const std::string& name) {
  TClassType* c = FState->FindClass(name);
  return c ? TScriptClassDecl(this, c) : TScriptClassDecl();
}

namespace {

bool IsIdentifier(const std::string& s) {
  if (s.empty() || !(isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

TType* ParseType(TCompilerState& S, const std::string& text) {
  if (IsIdentifier(text)) return S.TypeByName(UpperName(text));
  TParser p(S, S.Scratch, text);
  return p.ParseTypeText();
}

bool HostType(const TType* t) {
  return t && t->Kind != TTypeKind::Array && t->Kind != TTypeKind::Record && t->Kind != TTypeKind::DynArray &&
         t->Kind != TTypeKind::Set && t->Kind != TTypeKind::Variant && t->Kind != TTypeKind::ConstArray;
}

// Resolves a simple declaration's type names; false when one is unknown (the declaration is dropped).
bool Resolve(const TCompilerState& S, const TCompilerState::TDeclaration& d, TSignature& sig) {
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
  auto it = Declarations.find(text);
  if (it != Declarations.end()) return it->second;
  TDeclaration d;
  TLexer lex(text);
  TToken t = lex.Next();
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
    return t.Kind == TTok::Eof;
  };
  d.Simple = simple();
  return Declarations.emplace(text, std::move(d)).first->second;
}

bool TScriptCompiler::AddEnum(const std::string& name, const std::string& text) {
  TCompilerState& S = *FState;
  const std::string up = UpperName(name);
  if (S.Find(up)) return false;
  TType* t = ParseType(S, text);
  if (!t || t->Kind != TTypeKind::Enum || !t->Name.empty()) return false;
  t->Name = name;
  TSymbol sym{TSymbol::skType};
  sym.Type = t;
  sym.Name = name;
  S.Globals.emplace(up, sym);
  return true;
}

bool TScriptCompiler::AddType(const std::string& name, const std::string& text) {
  TCompilerState& S = *FState;
  const std::string up = UpperName(name);
  if (S.Find(up)) return false;
  TType* t = ParseType(S, text);
  if (!t) return false;
  if (t->Name.empty()) t->Name = name;
  TSymbol sym{TSymbol::skType};
  sym.Type = t;
  sym.Name = name;
  S.Globals.emplace(up, sym);
  return true;
}

bool TScriptCompiler::AddConstant(const std::string& name, const std::string& typeName, const TScriptConstValue& value) {
  TCompilerState& S = *FState;
  const std::string up = UpperName(name);
  if (S.Find(up)) return false;
  TType* t = ParseType(S, typeName);
  if (!t) return false;
  TSymbol sym{TSymbol::skConst};
  sym.Type = t;
  sym.Value.Type = t;
  sym.Name = name;
  if (t->IsOrdinal() && value.Kind == TScriptConstValue::Int && value.I >= t->Low && value.I <= t->High) {
    sym.Value.I = value.I;
  } else if (t->Kind == TTypeKind::Float && value.Kind != TScriptConstValue::Str) {
    sym.Value.F = value.Kind == TScriptConstValue::Float ? value.F : static_cast<double>(value.I);
  } else if (t->Kind == TTypeKind::String && value.Kind == TScriptConstValue::Str) {
    sym.Value.S = value.S;
  } else {
    return false;
  }
  S.Globals.emplace(up, sym);
  return true;
}

bool TScriptCompiler::AddFunction(const std::string& declaration) {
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
  S.Globals[UpperName(d.Name)] = std::move(sym);
  return true;
}

bool TScriptClassDecl::AddMethod(const std::string& declaration) {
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
  if (m->Constructor) m->Sig.Result = FType->Type;
  FType->Methods[UpperName(d.Name)] = std::move(m);
  return true;
}

bool TScriptClassDecl::AddProperty(const std::string& name, const std::string& typeText, TScriptPropertyAccess access) {
  if (!FType) return false;
  TCompilerState& S = FCompiler->State();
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
  FType->Properties[UpperName(name)] = std::move(p);
  return true;
}

bool TScriptClassDecl::SetDefaultProperty(const std::string& name) {
  if (!FType) return false;
  const TProperty* p = FType->FindProperty(UpperName(name));
  if (!p || !p->IndexType) return false;
  FType->Default = const_cast<TProperty*>(p);
  return true;
}
