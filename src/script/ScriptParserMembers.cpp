// Using the members of the script's own classes and records with methods: fields, method calls
// (virtual ones through the object's method table), properties, constructors, inherited, Free.
#include <algorithm>

#include "ScriptParser.h"

// A name inside a method: a field, method or property of Self (after the locals, before the globals).
bool TParser::SelfMember(const std::string& name, const std::string& up, const TToken& at, TOperand& out) {
  const TMethod* method = Ctx->Method;
  TClassType* c = method->Owner;
  if (const TSymbol* s = FindStatic(c, up)) {
    out = SymbolOperand(*s, name, up, at);
    return true;
  }
  if (!method->Static) {
    const TType* fields = c->IsRecord ? c->Type : c->Fields;
    for (size_t k = 0; k < fields->Fields.size(); ++k)
      if (UpperName(fields->Fields[k].Name) == up) {
        out = TOperand();
        out.Mode = TOperand::omElem;
        out.Type = fields->Fields[k].Type;
        out.Reg = Ctx->FieldsReg;
        out.ConstIndex = static_cast<int64_t>(k);
        out.Assignable = true;
        return true;
      }
  }
  const TMethod* m = c->FindMethod(up);
  const bool builtIn = !c->IsRecord && (up == "CLASSNAME" || up == "FREE");  // TObject's own
  if (!m && !builtIn && !c->FindProperty(up)) return false;
  if (method->Static) {  // a class method: its class's constructors (of this very class) and class methods
    if (!m || !(m->Static || m->Constructor)) ErrorAt(at, "Only class methods can be called in a class method: '" + name + "'");
    std::vector<TOperand> args;
    bool parsed = false;
    const TMethod* chosen = m->Proc ? PickMethod(c, m, args, parsed, at) : m;
    out = chosen->Constructor ? Construct(c->Type, chosen, at, parsed ? &args : nullptr)
                              : CallMethod(chosen, nullptr, at, false, parsed ? &args : nullptr);
    return true;
  }
  out = MemberOf(SelfOperand(), name, at);
  return true;
}

TOperand TParser::SelfOperand() { return RegOp(Ctx->Method->Owner->Type, Ctx->SelfReg, false); }

// A member of an object of a script's class or of a record with methods; Found false when the type
// has no member of that name (the host's ancestors may still have it).
TOperand TParser::ScriptMember(TOperand object, const std::string& name, const TToken& at, bool& found) {
  TClassType* c = object.Type->Class;
  const std::string up = UpperName(name);
  found = true;
  if (const TSymbol* s = FindStatic(c, up)) {
    FreeOp(object);
    return SymbolOperand(*s, name, up, at);
  }
  const TMethod* m = c->FindMethod(up);
  if (m && m->Proc) {
    std::vector<TOperand> args;
    bool parsed;
    const TMethod* chosen = PickMethod(c, m, args, parsed, at);
    return CallMethod(chosen, &object, at, true, parsed ? &args : nullptr);
  }
  const TProperty* p = c->FindProperty(up);
  if (p && p->Script) return PropertyOperand(p, std::move(object));
  if (!c->IsRecord)
    for (size_t k = 0; k < c->Fields->Fields.size(); ++k)
      if (UpperName(c->Fields->Fields[k].Name) == up) return FieldOperand(std::move(object), k);
  found = false;
  return object;
}

// The field of an object: its fields record shared into a temporary, the field reached in place.
TOperand TParser::FieldOperand(TOperand object, size_t field) {
  TType* fields = object.Type->Class->Fields;
  const int f = B().Temp(Cell(fields));
  const int o = Load(object);
  B().Emit(OP_OFIELDS, f, o);
  FreeOp(object);
  TOperand e;
  e.Mode = TOperand::omElem;
  e.Type = fields->Fields[field].Type;
  e.Reg = f;
  e.Temp = true;
  e.ConstIndex = static_cast<int64_t>(field);
  e.Assignable = true;
  return e;
}

// TypeName.Member: a constructor, a class method, or ClassName.
TOperand TParser::TypeMember(TType* type, const std::string& name, const TToken& at) {
  TClassType* c = type->Class;
  const std::string up = UpperName(name);
  if (up == "CREATEFMT") return CreateFmt(type, at);
  if (const TSymbol* s = FindStatic(c, up)) return SymbolOperand(*s, name, up, at);
  const TMethod* m = c->FindMethod(up);
  std::vector<TOperand> args;
  bool parsed = false;
  if (m && m->Proc) m = PickMethod(c, m, args, parsed, at);
  if (m && m->Constructor) return Construct(type, m, at, parsed ? &args : nullptr);
  if (m && m->Proc && m->Static) return CallMethod(m, nullptr, at, false, parsed ? &args : nullptr);
  if (up == "INHERITSFROM" && !c->IsRecord) return ConstOp(S.Types.Boolean, c->InheritsFrom(ClassArgument()) ? 1 : 0);
  if (up == "CLASSNAME" && !c->IsRecord) {
    if (Accept(TTok::LParen)) Expect(TTok::RParen);
    TOperand k;
    k.Mode = TOperand::omConst;
    k.Type = k.K.Type = S.Types.String;
    k.K.S = c->Name;
    return k;
  }
  if (m && m->Proc) ErrorAt(at, "Only class methods and constructors can be called on a type: '" + name + "'");
  ErrorAt(at, "Unknown identifier '" + name + "'");
}

// A member through a class reference: a constructor makes an object of the class it holds (its
// virtual constructor runs), a class method, ClassName.
TOperand TParser::ClassRefMember(TOperand ref, const std::string& name, const TToken& at) {
  TClassType* c = ref.Type->Class;
  const std::string up = UpperName(name);
  if (up == "CLASSNAME") {
    if (Accept(TTok::LParen)) Expect(TTok::RParen);
    const int k = Load(ref);
    FreeOp(ref);
    const int reg = B().Temp(Cell(S.Types.String));
    B().Emit(OP_CLSNAME, reg, k);
    return RegOp(S.Types.String, reg, true);
  }
  const TMethod* m = c->FindMethod(up);
  if (!m || (!m->Constructor && !(m->Proc && m->Static))) ErrorAt(at, "Unknown identifier '" + name + "'");
  if (!c->Script && c != &S.Root) ErrorAt(at, "Only classes of the script can be made through a class reference");
  std::vector<TOperand> args;
  bool parsed = false;
  if (m->Proc) m = PickMethod(c, m, args, parsed, at);
  if (!m->Constructor) {
    FreeOp(ref);
    return CallMethod(m, nullptr, at, false, parsed ? &args : nullptr);
  }
  const int k = LoadTemp(ref);
  TOperand made = Construct(c->Type, m, at, parsed ? &args : nullptr, k);
  FreeOp(ref);
  return made;
}

// A new record or object, then its constructor with it as Self. For a class without a constructor of
// its own, TObject's Create makes it as it is, and Exception's Create(Msg) sets its message.
TOperand TParser::Construct(TType* type, const TMethod* ctor, const TToken& at, std::vector<TOperand>* args,
                            int classRef) {
  const TSourceAt position(*this, at);
  TClassType* c = type->Class;
  const int r = B().Temp(Cell(type));
  if (c->IsRecord) B().Emit(OP_NEWARR, r, G.RuntimeType(type));
  else if (classRef >= 0) B().Emit(OP_ONEWC, r, classRef, G.ClassIndex(c));
  else B().Emit(OP_ONEW, r, G.ClassIndex(c));
  TOperand self = RegOp(type, r, false);
  if (ctor->Proc) {
    CallMethod(ctor, &self, at, classRef >= 0, args);  // a virtual constructor of the class made
    const TMethod* after = c->IsRecord ? nullptr : c->FindMethod("AFTERCONSTRUCTION");
    if (after && after->Proc && after->Slot > 0) {
      TOperand made = RegOp(type, r, false);
      CallMethod(after, &made, at, true);
    }
  } else if (ctor->Sig.Params.empty()) {
    if (Accept(TTok::LParen)) Expect(TTok::RParen);
  } else {
    const TProperty* message = c->FindProperty("MESSAGE");
    if (!message || ctor->Sig.Params.size() != 1 || ctor->Sig.Params[0].Type != message->Type)
      ErrorAt(at, "Constructor '" + ctor->Name + "' of '" + ctor->Owner->Name + "' cannot make a '" + c->Name + "'");
    TOperand text;
    if (args) {
      text = std::move(args->at(0));
    } else {
      Expect(TTok::LParen);
      text = Expression();
      Expect(TTok::RParen);
    }
    SetMessage(message, RegOp(type, r, false), std::move(text));
  }
  return RegOp(type, r, true);
}

// Exception's Create(Msg) for an object of a script's exception class: its Message is set.
void TParser::SetMessage(const TProperty* message, TOperand object, TOperand text) {
  TOperand target;
  target.Mode = TOperand::omProp;
  target.Type = message->Type;
  target.Prop = message;
  target.Reg = LoadTemp(object);
  target.Temp = true;
  target.Assignable = true;
  Store(target, std::move(text));
}

namespace {
const char* const OperatorNames[] = {"ADD", "SUBTRACT", "MULTIPLY", "DIVIDE", "INTDIVIDE", "MODULUS", "EQUAL",
                                     "NOTEQUAL", "LESSTHAN", "LESSTHANOREQUAL", "GREATERTHAN", "GREATERTHANOREQUAL",
                                     "NEGATIVE", "POSITIVE", "LOGICALNOT", "IMPLICIT", "EXPLICIT"};
bool HasOperators(const TType* t) { return t && t->Kind == TTypeKind::Record && t->Class; }
}  // namespace

bool TParser::IsOperatorName(const std::string& up) {
  for (const char* n : OperatorNames)
    if (up == n) return true;
  return false;
}

// The operands fit an operator of one of their records when each is of its parameter's type, or
// converts to it without another operator (Result, when given, is what the operator must make). The
// operands are used only when it does.
bool TParser::UserOperator(const char* name, std::vector<TOperand>& operands, const TToken& at, TOperand& out,
                           TType* result) {
  std::vector<const TMethod*> fitting;
  std::vector<const TType*> owners;  // the records whose operators may serve: the operands', the result's
  for (const TOperand& o : operands) owners.push_back(o.Type);
  owners.push_back(result);
  for (const TType* owner : owners) {
    if (!HasOperators(owner)) continue;
    for (const TMethod* m : MethodsNamed(owner->Class, std::string("OPERATOR ") + name)) {
      const auto& params = m->Sig.Params;
      bool fits = params.size() == operands.size() && (!result || m->Sig.Result == result) &&
                  std::find(fitting.begin(), fitting.end(), m) == fitting.end();
      for (size_t k = 0; k < params.size() && fits; ++k) {
        TType* a = operands[k].Type;
        fits = a == params[k].Type || (a && !HasOperators(a) && Compatible(a, params[k].Type));
      }
      if (fits) fitting.push_back(m);
    }
  }
  if (fitting.empty()) return false;
  std::vector<const TSignature*> sigs;
  for (const TMethod* m : fitting) sigs.push_back(&m->Sig);
  const TMethod* m = fitting[ChooseOverload(sigs, operands, name, at)];
  out = CallMethod(m, nullptr, at, false, &operands);
  return true;
}

// "(" class name ")": the argument of InheritsFrom.
TClassType* TParser::ClassArgument() {
  Expect(TTok::LParen);
  const TToken at = Here();
  TType* t = FindType(ExpectIdent());
  if (t->Kind != TTypeKind::Class) ErrorAt(at, "Class type expected");
  Expect(TTok::RParen);
  return t->Class;
}

// Exception.CreateFmt(Format, Args) of any exception class: Create with the formatted message.
TOperand TParser::CreateFmt(TType* type, const TToken& at) {
  TClassType* exception = S.FindClass("Exception");
  const TMethod* create = exception ? exception->FindMethod("CREATE") : nullptr;
  if (!create || !type->Class->InheritsFrom(exception)) ErrorAt(at, "Unknown identifier 'CreateFmt'");
  std::vector<TOperand> message;
  message.push_back(NativeCall("FORMAT", at));
  if (type->Class->Script) return Construct(type, create, at, &message);
  const TMethod* own = type->Class->FindMethod("CREATE");
  if (!own || !own->Constructor || own->Sig.Params.size() != 1) ErrorAt(at, "Unknown identifier 'CreateFmt'");
  TOperand r = CallHost(TImport::Constructor, type->Class, own->Name, own->Sig, nullptr, at, &message);
  r.Type = type;
  return r;
}

// A call of a script's method with Self (a record is passed as itself, so the method changes it);
// Args, when given, are the declared parameters' values. Dispatch: through the object's class when the
// method is virtual.
TOperand TParser::CallMethod(const TMethod* m, TOperand* self, const TToken& at, bool dispatch,
                             std::vector<TOperand>* args) {
  const TSourceAt position(*this, at);
  TScriptProc* proc = m->Proc;
  if (m->Static) {
    if (self) FreeOp(*self);
    return CallProc(proc, at, args);
  }
  TClassType* staticClass = self->Type->Class;
  const int base = CallWindow(proc->Sig);
  if (self->Type->IsValueArray()) {
    const int r = self->Mode == TOperand::omReg ? self->Reg : LoadTemp(*self);
    B().Emit(OP_MOV, base + 1, r);
    FreeOp(*self);
  } else {
    TOperand object = *self;
    object.Type = m->Owner->Type;
    LoadInto(object, base + 1);
    FreeOp(*self);
  }
  ArgumentsInto(m->Sig, base, 2, args, at);
  if (dispatch && m->Slot > 0) B().Emit(OP_VCALL, base, G.ClassIndex(staticClass), m->Slot);
  else B().Emit(OP_CALL, base, proc->Index);
  return CallResult(proc->Sig, base);
}

// Reading (Value null) or writing a script's property, through its field or its method.
TOperand TParser::PropertyAccess(TOperand& prop, TOperand* value) {
  const TProperty* p = prop.Prop;
  const TPropertyAccess& a = value ? p->Write : p->Read;
  if (!a.Present()) Error(value ? "Property '" + p->Name + "' is read-only" : "Property '" + p->Name + "' is write-only");
  TOperand self = RegOp(p->Owner->Type, prop.Reg, prop.Temp);
  TOperand index = prop.Index >= 0 ? RegOp(p->IndexType, prop.Index, prop.IndexTemp) : TOperand();
  prop.Mode = TOperand::omNone;  // its registers go with the operands made of them
  if (a.Field >= 0) {
    TOperand f;
    if (p->Owner->IsRecord) {
      f.Mode = TOperand::omElem;
      f.Type = p->Type;
      f.Reg = self.Reg;
      f.Temp = self.Temp;
      f.ConstIndex = a.Field;
      f.Assignable = true;
    } else {
      f = FieldOperand(self, static_cast<size_t>(a.Field));
    }
    if (!value) return f;
    Store(f, std::move(*value));
    return NoValue();
  }
  std::vector<TOperand> args;
  if (p->IndexType) args.push_back(index);
  if (value) args.push_back(std::move(*value));
  return CallMethod(a.Method, &self, Prev, true, &args);
}

// inherited [ident [arguments]]: the ancestor's method of that name (of this one without a name,
// given this one's parameters), called for Self without dispatch. Nothing when the ancestor is the
// host's TObject or has no such method.
TOperand TParser::Inherited(const TToken& at) {
  const TMethod* current = Ctx->Method;
  TClassType* c = current->Owner;
  const bool named = Tok.Kind == TTok::Ident;
  const std::string name = named ? ExpectIdent() : current->Name;
  const TMethod* m = c->Ancestor ? c->Ancestor->FindMethod(UpperName(name)) : nullptr;
  std::vector<TOperand> passed;
  std::vector<TOperand>* args = nullptr;
  if (!named) {  // this method's own parameters, as they are now
    const auto& params = Ctx->Proc->Sig.Params;
    for (size_t k = current->Static ? 0 : 1; k < params.size(); ++k) {
      const TSymbol& s = Ctx->Locals[UpperName(params[k].Name)];
      TOperand op = RegOp(s.Type, s.Index, false);
      if (s.ByRef) op.Mode = TOperand::omRefReg;
      op.Assignable = true;
      passed.push_back(op);
    }
    args = &passed;
  }
  if (m && m->Proc) {
    if (named) {
      bool parsed;
      m = PickMethod(c->Ancestor, m, passed, parsed, at);
      if (parsed) args = &passed;
    }
    if (m->Static) return CallMethod(m, nullptr, at, false, args);
    TOperand self = SelfOperand();
    return CallMethod(m, &self, at, false, args);
  }
  if (m && !m->Constructor) {  // a method of the host's ancestor (Exception's, TObject's)
    if (!named) ErrorAt(at, "'inherited' needs the name of the host's method");
    return MemberOf(SelfOperand(), name, at);
  }
  if (!m && UpperName(name) == "TOSTRING") {  // TObject's: the class name
    if (named && Accept(TTok::LParen)) Expect(TTok::RParen);
    return MemberOf(SelfOperand(), "ClassName", at);
  }
  // TObject's Create and Destroy do nothing; Exception's Create(Msg) sets the message.
  const bool setsMessage = m && !m->Sig.Params.empty();
  if (setsMessage) {
    TOperand text = named ? (Expect(TTok::LParen), Expression()) : std::move(passed.at(0));
    if (named) Expect(TTok::RParen);
    SetMessage(c->FindProperty("MESSAGE"), SelfOperand(), std::move(text));
  } else if (named && Accept(TTok::LParen)) {
    Expect(TTok::RParen);
  }
  return NoValue();
}

// Obj.Free, Obj.Destroy, FreeAndNil(Obj): the destructor of a script's class, then the object goes
// (FreeAndNil through a reference to the variable, which becomes nil).
TOperand TParser::FreeObject(TOperand object, bool andNil, const TToken& at) {
  const TSourceAt position(*this, at);
  int ref = -1;
  int o;
  const bool variable = object.Mode == TOperand::omReg && !object.Temp;  // a local, or a global kept in one
  if (andNil && variable) {
    if (!object.Assignable) ErrorAt(at, "Variable required");
    o = object.Reg;
  } else if (andNil) {
    ref = B().Temp(TCellType{TValueKind::Ref, TValueKind::Obj, -1});
    MakeRef(object, ref, at);
    o = B().Temp(Cell(S.Types.Root));
    B().Emit(OP_RGET, o, ref);
  } else {
    o = LoadTemp(object);
  }
  std::vector<TCellType>& window = FWindow;
  window.assign({Cell(S.Types.Integer), Cell(S.Types.Root)});
  const int base = B().Window(window);
  B().Emit(OP_MOV, base + 1, o);
  B().Emit(OP_ODTOR, base);
  B().FreeCleared(base + 1);
  B().Free(base);
  B().Emit(OP_OFREE, o);
  if (andNil && variable) {
    B().Emit(OP_LOADNIL, o);
  } else if (andNil) {
    B().Emit(OP_LOADNIL, o);
    B().Emit(OP_RSET, ref, o);
    B().Free(ref);
    B().Free(o);
  } else {
    FreeOp(object);
  }
  return NoValue();
}

// Every method of the name along the class chain, nearest first; one that an override or an overload
// of a nearer class hides (same parameters) is left out.
std::vector<const TMethod*> TParser::MethodsNamed(const TClassType* c, const std::string& up) const {
  std::vector<const TMethod*> all;
  for (const TClassType* k = c; k && k->Script; k = k->Ancestor) {
    auto it = k->Methods.find(up);
    if (it == k->Methods.end()) continue;
    std::vector<const TMethod*> here{it->second.get()};
    here.insert(here.end(), it->second->Overloads.begin(), it->second->Overloads.end());
    for (const TMethod* m : here) {
      bool hidden = false;
      for (const TMethod* n : all) hidden = hidden || SameSignature(n->Sig, m->Sig);
      if (!hidden) all.push_back(m);
    }
  }
  return all;
}

// The method a call means: the only one of its name, or the overload its arguments (read here, Parsed)
// fit best.
const TMethod* TParser::PickMethod(const TClassType* c, const TMethod* first, std::vector<TOperand>& args,
                                   bool& parsed, const TToken& at) {
  parsed = false;
  const std::vector<const TMethod*> all = MethodsNamed(c, UpperName(first->Name));
  if (all.size() <= 1) return first;
  std::vector<const TSignature*> sigs;
  for (const TMethod* m : all) sigs.push_back(&m->Sig);
  args = OverloadArguments(sigs);
  parsed = true;
  return all[ChooseOverload(sigs, args, first->Name, at)];
}
