// Declarations of the script's own classes and of records with methods: members, method headings and
// bodies, properties, and the class table the executor builds the classes from.
#include "ScriptParser.h"

bool TParser::IsVisibility(const TToken& t) {
  return IsWord(t, "PRIVATE") || IsWord(t, "PROTECTED") || IsWord(t, "PUBLIC") || IsWord(t, "PUBLISHED") ||
         IsWord(t, "STRICT");
}

TClassType* TParser::NewMembers(const std::string& name, TType* type, bool isRecord) {
  S.ScriptClasses.emplace_back();
  TClassType* c = &S.ScriptClasses.back();
  c->Name = name;
  c->Type = type;
  c->Script = true;
  c->IsRecord = isRecord;
  c->Declared = true;
  return c;
}

// A word that starts a member rather than naming a field: "private", "property", ... (a field may
// still be called so: "Public: Boolean").
bool TParser::IsMemberWord() const {
  if (!IsVisibility(Tok) && !IsWord(Tok, "PROPERTY") && !IsWord(Tok, "DESTRUCTOR")) return false;
  TLexer ahead = Lex;
  const TTok next = ahead.Next().Kind;
  return next != TTok::Colon && next != TTok::Comma;
}

// member = visibility | method heading | "class" (method heading | "operator" heading | "var" statics)
//        | "const" statics | property | "var"
bool TParser::MemberDeclaration(TClassType* c) {
  if (IsVisibility(Tok)) {
    if (IsWord(Tok, "STRICT")) Next();
    Next();
    return true;
  }
  if (IsWord(Tok, "PROPERTY")) {
    PropertyDeclaration(c);
    return true;
  }
  if (Tok.Kind == TTok::kwVAR) {  // the fields that follow
    Next();
    return true;
  }
  if (Tok.Kind == TTok::kwPROCEDURE || Tok.Kind == TTok::kwFUNCTION || Tok.Kind == TTok::kwCONSTRUCTOR ||
      IsWord(Tok, "DESTRUCTOR")) {
    MethodDeclaration(c, false);
    return true;
  }
  if (Tok.Kind == TTok::kwCONST) {
    Next();
    StaticMembers(c, true);
    return true;
  }
  if (Tok.Kind == TTok::kwCLASS) {
    Next();
    if (Tok.Kind == TTok::kwVAR) {
      Next();
      StaticMembers(c, false);
      return true;
    }
    if (Tok.Kind != TTok::kwPROCEDURE && Tok.Kind != TTok::kwFUNCTION && !(IsWord(Tok, "OPERATOR") && c->IsRecord))
      Error("Only class procedures, class functions and record operators are supported in scripts");
    MethodDeclaration(c, true);
    return true;
  }
  if (Tok.Kind == TTok::kwTYPE) Error("Nested types are not supported in scripts");
  return false;
}

// statics = {ident "=" constant ";"} (after "const") | {ident {"," ident} ":" type ";"} (after "class var"):
// a class's constants and variables, one for the whole class (globals under the class's name).
void TParser::StaticMembers(TClassType* c, bool constants) {
  while (Tok.Kind == TTok::Ident && !IsMemberWord()) {
    std::vector<TToken> names;
    do {
      names.push_back(Tok);
      ExpectIdent();
    } while (!constants && Accept(TTok::Comma));
    TSymbol sym{constants ? TSymbol::skConst : TSymbol::skGlobal};
    if (constants) {
      Expect(TTok::Eq);
      sym.Value = ConstExpression(nullptr);
      sym.Type = sym.Value.Type;
    } else {
      Expect(TTok::Colon);
      sym.Type = Type();
    }
    for (const TToken& n : names) {
      const std::string up = UpperName(n.Text);
      if (FindStatic(c, up) || c->Methods.count(up) || c->Properties.count(up))
        ErrorAt(n, "Identifier redeclared: '" + n.Text + "'");
      for (const TField& f : (c->IsRecord ? c->Type : c->Fields)->Fields)
        if (UpperName(f.Name) == up) ErrorAt(n, "Identifier redeclared: '" + n.Text + "'");
      if (!constants) sym.Index = G.AddGlobal(sym.Type);
      sym.Name = n.Text;
      S.ClassStatics[{c, up}] = sym;
    }
    Expect(TTok::Semi);
  }
}

// A constant or class variable of the class or an ancestor.
const TSymbol* TParser::FindStatic(const TClassType* c, const std::string& up) const {
  for (; c && c->Script; c = c->Ancestor) {
    auto it = S.ClassStatics.find({c, up});
    if (it != S.ClassStatics.end()) return &it->second;
  }
  return nullptr;
}

// method heading = ("procedure" | "function" | "constructor" | "destructor") ident params [":" type] ";"
//                  {("virtual" | "override" | "abstract" | "reintroduce" | "overload" | "static" | ...) ";"}
void TParser::MethodDeclaration(TClassType* c, bool isStatic) {
  const bool isOperator = IsWord(Tok, "OPERATOR");
  const TTok kind = isOperator ? TTok::kwFUNCTION : Tok.Kind;
  const bool destructor = IsWord(Tok, "DESTRUCTOR");
  Next();
  const TToken at = Here();
  const std::string name = ExpectIdent();
  // An operator is kept under a name no script can write.
  const std::string up = isOperator ? "OPERATOR " + UpperName(name) : UpperName(name);
  if (isOperator && !IsOperatorName(UpperName(name))) ErrorAt(at, "Unknown operator '" + name + "'");
  auto m = std::make_unique<TMethod>();
  m->Name = name;
  m->Owner = c;
  m->Static = isStatic;
  m->Constructor = kind == TTok::kwCONSTRUCTOR;
  m->Destructor = destructor;
  m->Overload = isOperator;  // operators of a name differ by their operands without saying so
  m->Sig = Parameters(false);
  if (kind == TTok::kwFUNCTION) {
    Expect(TTok::Colon);
    m->Sig.Result = Type();
  }
  Expect(TTok::Semi);
  if (c->IsRecord && destructor && !c->IsObject) ErrorAt(at, "Records cannot have destructors");
  if (destructor && !c->IsRecord && (up != "DESTROY" || !m->Sig.Params.empty()))
    ErrorAt(at, "Destructors of script classes are 'Destroy' without parameters");
  bool isVirtual = false, overrides = false, abstract = false;
  for (;;) {
    const std::string d = Tok.Kind == TTok::Ident ? UpperName(Tok.Text) : std::string();
    if (d == "VIRTUAL" || d == "DYNAMIC") isVirtual = true;
    else if (d == "OVERRIDE") overrides = true;
    else if (d == "ABSTRACT") abstract = true;
    else if (d == "STATIC") m->Static = true;
    else if (d == "OVERLOAD") m->Overload = true;
    else if (d != "REINTRODUCE" && d != "INLINE" && d != "FINAL" && d != "REGISTER") break;
    Next();
    Expect(TTok::Semi);
  }
  // An object has no descendants here, so its virtual methods are bound where they are called.
  if (c->IsObject && !abstract && !overrides) isVirtual = false;
  if ((isVirtual || overrides || abstract) && (c->IsRecord || m->Static))
    ErrorAt(at, "Only methods of classes can be virtual");
  if (abstract && !isVirtual && !overrides) ErrorAt(at, "Abstract methods must be virtual");
  if (destructor && !c->IsRecord) {
    m->Slot = 0;
  } else if (overrides) {
    const TMethod* base = nullptr;
    if (c->Ancestor && c->Ancestor->Script)
      for (const TMethod* k : MethodsNamed(c->Ancestor, up))
        if (!base || SameSignature(k->Sig, m->Sig)) base = k;
    // TObject's own virtual methods a script may override: the first override makes the slot.
    const bool rootVirtual = (up == "TOSTRING" && m->Sig.Params.empty() && m->Sig.Result == S.Types.String) ||
                             ((up == "AFTERCONSTRUCTION" || up == "BEFOREDESTRUCTION") && m->Sig.Params.empty() && !m->Sig.Result);
    if (!base && rootVirtual) {
      m->Slot = c->Slots++;
    } else {
      if (!base || !base->Proc || base->Slot <= 0)
        ErrorAt(at, "There is no method in an ancestor class to be overridden: '" + name + "'");
      if (!SameSignature(base->Sig, m->Sig)) ErrorAt(at, "Declaration of '" + name + "' differs from the overridden method");
      m->Slot = base->Slot;
    }
  } else if (isVirtual) {
    m->Slot = c->Slots++;
  }
  // The routine: Self first, unless static.
  TScriptProc* proc = NewScriptProc(name, at, "");
  if (!m->Static) proc->Sig.Params.push_back(TParam{"Self", c->Type, TParamMode::Value, false});
  for (const TParam& p : m->Sig.Params) proc->Sig.Params.push_back(p);
  proc->Sig.Result = m->Sig.Result;
  if (proc->Sig.Params.size() > static_cast<size_t>(ScriptLimits::MaxParams)) ErrorAt(at, "Too many parameters");
  m->Proc = proc;
  if (abstract) AbstractBody(*proc);
  auto first = c->Methods.find(up);
  if (first == c->Methods.end()) {
    c->AddMethod(up, std::move(m));
    return;
  }
  // Another method of the name: an overload, of parameters of its own.
  TMethod* primary = first->second.get();
  if (!m->Overload && !primary->Overload) ErrorAt(at, "Identifier redeclared: '" + name + "'");
  for (const TMethod* k : MethodsNamed(c, up))
    if (k->Owner == c && SameSignature(k->Sig, m->Sig)) ErrorAt(at, "Identifier redeclared: '" + name + "'");
  primary->Overloads.push_back(m.get());
  c->MoreMethods.push_back(std::move(m));
}

// An abstract method's routine raises the error Delphi raises for a call of it.
void TParser::AbstractBody(TScriptProc& proc) {
  TProcContext ctx;
  ctx.Proc = &proc;
  TProcContext* saved = Ctx;
  ctx.B = std::make_unique<TProcBuilder>(G, G.Procs[proc.Index]);
  Ctx = &ctx;
  B().AddLocal(Cell(proc.Sig.Result ? proc.Sig.Result : S.Types.Integer));
  for (const TParam& p : proc.Sig.Params) B().AddLocal(ParamCell(p));
  B().EndLocals();
  G.Procs[proc.Index].ParamCount = static_cast<uint16_t>(proc.Sig.Params.size());
  G.Procs[proc.Index].HasResult = proc.Sig.Result != nullptr;
  TOperand message;
  message.Mode = TOperand::omConst;
  message.Type = message.K.Type = S.Types.String;
  message.K.S = "Abstract Error";
  CallHelper("!ASSERTFAILED", {message}, Prev);
  B().Emit(OP_RET);
  B().Finish();
  proc.Defined = true;
  Ctx = saved;
}

// property = "property" ident ["[" ident ":" type "]"] ":" type ["read" ident] ["write" ident] ";" ["default" ";"]
void TParser::PropertyDeclaration(TClassType* c) {
  Next();
  const TToken at = Here();
  const std::string name = ExpectIdent();
  auto p = std::make_unique<TProperty>();
  p->Name = name;
  p->Owner = c;
  p->Script = true;
  if (Accept(TTok::Semi)) {  // "property Name;": an inherited property made visible, nothing new
    if (!c->FindProperty(UpperName(name))) ErrorAt(at, "Unknown property '" + name + "'");
    return;
  }
  if (Accept(TTok::LBrack)) {
    ExpectIdent();
    Expect(TTok::Colon);
    p->IndexType = Type();
    if (Tok.Kind == TTok::Semi || Tok.Kind == TTok::Comma) Error("Properties with more than one index are not supported in scripts");
    Expect(TTok::RBrack);
  }
  Expect(TTok::Colon);
  p->Type = Type();
  bool isDefault = false;
  for (;;) {
    if (IsWord(Tok, "READ")) {
      Next();
      p->Read = PropertyAccessor(c, *p, false);
    } else if (IsWord(Tok, "WRITE")) {
      Next();
      p->Write = PropertyAccessor(c, *p, true);
    } else if (IsWord(Tok, "DEFAULT") || IsWord(Tok, "STORED") || IsWord(Tok, "NODEFAULT")) {
      Next();
      if (Tok.Kind != TTok::Semi) ConstExpression(nullptr);  // what a form stores: nothing to a script
    } else {
      break;
    }
  }
  Expect(TTok::Semi);
  if (IsWord(Tok, "DEFAULT")) {
    Next();
    Expect(TTok::Semi);
    isDefault = true;
  }
  if (!p->Read.Present() && !p->Write.Present()) ErrorAt(at, "Property '" + name + "' needs a read or write access");
  if (isDefault && !p->IndexType) ErrorAt(at, "Only indexed properties can be the default");
  p->ReadOnly = !p->Write.Present();
  const std::string up = UpperName(name);
  if (c->Properties.count(up) || c->Methods.count(up)) ErrorAt(at, "Identifier redeclared: '" + name + "'");
  TProperty* made = p.get();
  c->AddProperty(up, std::move(p));
  if (isDefault) c->Default = made;
}

// A property's reader or writer: a field of the type, or a method that takes the index (when indexed)
// and, to write, the value.
TPropertyAccess TParser::PropertyAccessor(TClassType* c, const TProperty& p, bool write) {
  const TToken at = Here();
  const std::string name = ExpectIdent();
  const std::string up = UpperName(name);
  TPropertyAccess a;
  TType* fields = c->IsRecord ? c->Type : c->Fields;
  for (size_t k = 0; k < fields->Fields.size() && !p.IndexType; ++k)
    if (UpperName(fields->Fields[k].Name) == up) {
      if (fields->Fields[k].Type != p.Type) ErrorAt(at, "Incompatible types: the field and property '" + p.Name + "'");
      a.Field = static_cast<int>(k);
      return a;
    }
  const TMethod* m = c->FindMethod(up);
  if (!m || !m->Proc || m->Static) ErrorAt(at, "Unknown field or method '" + name + "'");
  const auto& params = m->Sig.Params;
  const size_t want = (p.IndexType ? 1u : 0u) + (write ? 1u : 0u);
  bool fits = params.size() == want && (write ? !m->Sig.Result : m->Sig.Result == p.Type);
  if (fits && p.IndexType) fits = params[0].Type == p.IndexType && params[0].Mode != TParamMode::Var;
  if (fits && write) fits = params.back().Type == p.Type && params.back().Mode != TParamMode::Var;
  if (!fits) ErrorAt(at, "Incompatible types: the method and property '" + p.Name + "'");
  a.Method = m;
  return a;
}

// class = "class" ["(" ancestor ")"] {fields | member} "end" | "class" ";" (declared further on)
TType* TParser::ClassType(const std::string& name, const TToken& at) {
  const std::string up = UpperName(name);
  auto known = S.Globals.find(up);
  TClassType* c = nullptr;
  if (known != S.Globals.end()) {
    TType* t = known->second.Kind == TSymbol::skType ? known->second.Type : nullptr;
    if (!t || t->Kind != TTypeKind::Class || !t->Class->Script || t->Class->Declared || Tok.Kind == TTok::Semi)
      ErrorAt(at, "Identifier redeclared: '" + name + "'");
    c = t->Class;
  } else {
    TType* t = S.Types.New(TTypeKind::Class, name);
    c = NewMembers(name, t, false);
    c->Declared = false;
    c->Line = at.Line;
    c->Col = at.Col;
    t->Class = c;
    TSymbol sym{TSymbol::skType};
    sym.Type = t;
    sym.Name = name;
    S.Globals.emplace(up, sym);
  }
  if (Tok.Kind == TTok::Semi) return c->Type;  // "TB = class;": the rest comes later
  if (IsWord(Tok, "SEALED") || IsWord(Tok, "ABSTRACT")) Next();  // what may derive from it: no matter here
  TClassType* ancestor = &S.Root;
  if (Accept(TTok::LParen)) {
    const TToken ancestorAt = Here();
    TType* a = NamedType();
    if (a->Kind != TTypeKind::Class) ErrorAt(ancestorAt, "Class type expected");
    ancestor = a->Class;
    if (Accept(TTok::Comma)) Error("Interfaces are not supported in scripts");
    Expect(TTok::RParen);
    if (ancestor == c || (ancestor->Script && !ancestor->Declared)) ErrorAt(ancestorAt, "Class '" + ancestor->Name + "' is not yet completely defined");
    TClassType* exception = S.FindClass("Exception");
    if (!ancestor->Script && ancestor != &S.Root && !(exception && ancestor->InheritsFrom(exception)))
      ErrorAt(ancestorAt, "Classes of a script derive from TObject, an exception class or another class of the script, not from '" +
                              ancestor->Name + "'");
  }
  c->Ancestor = ancestor;
  c->Fields = S.Types.New(TTypeKind::Record, name + " fields");
  c->Fields->StaticCells = 0;
  c->Slots = 1;  // the destructor's
  if (ancestor->Script) {
    c->Fields->Fields = ancestor->Fields->Fields;
    c->Fields->StaticCells = ancestor->Fields->StaticCells;
    c->Slots = ancestor->Slots;
  }
  c->Declared = true;  // from here on its members may name it
  if (Tok.Kind == TTok::Semi) return c->Type;  // "EMyError = class(Exception);"
  for (;;) {
    const size_t before = c->Fields->Fields.size();
    RecordFields(c->Fields);
    for (size_t k = before; k < c->Fields->Fields.size(); ++k)
      if (c->FindMethod(UpperName(c->Fields->Fields[k].Name)) || c->FindProperty(UpperName(c->Fields->Fields[k].Name)))
        Error("Identifier redeclared: '" + c->Fields->Fields[k].Name + "'");
    if (Tok.Kind == TTok::kwEND) break;
    if (!MemberDeclaration(c)) break;
  }
  Expect(TTok::kwEND);
  if (c->Fields->Fields.size() > static_cast<size_t>(INT16_MAX)) Error("Class too large");
  return c->Type;
}

// class reference = "class" "of" class name (after "class")
TType* TParser::ClassReference() {
  Expect(TTok::kwOF);
  const TToken at = Here();
  TType* base = FindType(ExpectIdent());
  if (base->Kind != TTypeKind::Class) ErrorAt(at, "Class type expected");
  TType* t = S.Types.New(TTypeKind::ClassRef);
  t->Class = base->Class;
  return t;
}

// The body of a method: "procedure TPoint.Move(DX, DY: Integer);" after the type declared it.
void TParser::MethodImplementation(TProcHeading& h) {
  const TSymbol* s = S.Find(UpperName(h.Qualifier));
  TClassType* c = s && s->Kind == TSymbol::skType ? s->Type->Class : nullptr;
  if (!c || !c->Script) ErrorAt(h.At, "Class or record with methods expected: '" + h.Qualifier + "'");
  auto it = c->Methods.find(h.Operator ? "OPERATOR " + h.Up : h.Up);
  if (it == c->Methods.end()) ErrorAt(h.At, "Method '" + h.Name + "' is not declared in '" + c->Name + "'");
  const TMethod* m = it->second.get();
  for (const TMethod* k : m->Overloads)  // an overload's body names it by its parameters
    if (SameSignature(k->Sig, h.Sig) || (!h.Sig.Result && k->Sig.Params.size() == h.Sig.Params.size() &&
                                         SameSignature(TSignature{k->Sig.Params, nullptr}, h.Sig)))
      m = k;
  const bool ctorKind = h.Kind == TTok::kwCONSTRUCTOR, dtorKind = h.Kind == TTok::Ident && !h.Operator;
  if (m->Constructor != ctorKind || m->Destructor != dtorKind || (h.IsFunction != (m->Sig.Result != nullptr)))
    ErrorAt(h.At, "Declaration of '" + h.Name + "' differs from previous declaration");
  const bool repeated = !h.Sig.Params.empty() || h.Sig.Result;
  TSignature declared = m->Sig;
  if (repeated && !h.Sig.Result) declared.Result = nullptr;
  if (repeated && !SameSignature(declared, h.Sig)) ErrorAt(h.At, "Declaration of '" + h.Name + "' differs from previous declaration");
  if (m->Proc->Defined) ErrorAt(h.At, "Identifier redeclared: '" + c->Name + "." + h.Name + "'");
  CompileBody(*m->Proc, nullptr, m);
  Expect(TTok::Semi);
}

// The program's entry for a class the script declares (its ancestors' first): fields and method table.
int TParser::ClassDefinition(TClassType* c) {
  if (c->ScriptClass >= 0) return c->ProgramClass;
  if (c->Ancestor->Script) ClassDefinition(c->Ancestor);
  TClassDef d;
  d.Class = G.ClassIndex(c);
  d.Ancestor = G.ClassIndex(c->Ancestor);
  d.Fields = G.RuntimeType(c->Fields);
  d.Methods.assign(static_cast<size_t>(c->Slots), -1);
  std::vector<const TClassType*> chain;
  for (const TClassType* k = c; k && k->Script; k = k->Ancestor) chain.push_back(k);
  for (auto k = chain.rbegin(); k != chain.rend(); ++k)
    for (const auto& [key, first] : (*k)->Methods) {
      std::vector<const TMethod*> named{first.get()};
      named.insert(named.end(), first->Overloads.begin(), first->Overloads.end());
      for (const TMethod* m : named)
        if (m->Slot >= 0) d.Methods[static_cast<size_t>(m->Slot)] = m->Proc->Index;
    }
  c->ScriptClass = static_cast<int>(G.Prog.ClassDefs.size());
  G.Prog.ClassDefs.push_back(std::move(d));
  return c->ProgramClass;
}
