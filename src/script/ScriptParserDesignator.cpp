// Designators and calls: fields, elements, default properties, members of host classes, and the calls
// of script procedures and host routines with their argument windows.
#include "ScriptParser.h"

using namespace ScriptParse;

// designator = identifier {"." identifier | "[" expressions "]" | "(" arguments ")"}
TOperand TParser::Designator(TType* routine) {
  const TToken at = Here();
  const std::string name = ExpectIdent();
  return Postfix(Identifier(name, at, routine), routine);
}

TOperand TParser::Postfix(TOperand op, TType* routine) {
  for (;;) {
    const TToken at = Here();
    const bool callable = op.Mode != TOperand::omTypeRef && op.Type && op.Type->Kind == TTypeKind::Proc;
    if (callable && Tok.Kind == TTok::LParen) {
      op = CallThrough(std::move(op), at);
      continue;
    }
    // A function without parameters held in a variable is called where its value is read, as in Delphi.
    if (callable && Tok.Kind != TTok::Assign && CalledForItsResult(*op.Type->Sig, routine)) {
      op = CallThrough(std::move(op), at);
      continue;
    }
    if (Tok.Kind == TTok::Caret && op.Mode != TOperand::omTypeRef && op.Type && op.Type->Kind == TTypeKind::Pointer) {
      Next();
      op = Dereference(std::move(op), at);
      continue;
    }
    if (Tok.Kind == TTok::Dot) {
      Next();
      const TToken nameAt = Here();
      const std::string name = ExpectIdent();
      const std::string up = UpperName(name);
      // P.Field stands for P^.Field, as in Delphi.
      if (op.Mode != TOperand::omTypeRef && op.Type && op.Type->Kind == TTypeKind::Pointer && op.Type->Elem &&
          op.Type->Elem->Kind == TTypeKind::Record)
        op = Dereference(std::move(op), nameAt);
      if (op.Mode == TOperand::omTypeRef && op.Type->Kind == TTypeKind::DynArray && up == "CREATE") {
        // TIntArray.Create(1, 2, 3): the array of those elements
        TType* t = op.Type;
        if (Accept(TTok::LParen)) {
          op = ConstructArray(t, TTok::RParen);
        } else {
          op = RegOp(t, B().Temp(Cell(t)), true);
          B().Emit(OP_CLR, op.Reg);
        }
        continue;
      }
      if (op.Mode == TOperand::omTypeRef) {
        TClassType* c = op.Type->Class;
        if (c && c->Script) {
          op = TypeMember(op.Type, name, nameAt);
          continue;
        }
        if (!c) ErrorAt(nameAt, "Class type expected");
        if (up == "CREATEFMT") {
          op = CreateFmt(op.Type, nameAt);
          continue;
        }
        const TMethod* m = c->FindMethod(up);
        if (!m || !m->Constructor) ErrorAt(nameAt, "Unknown identifier '" + name + "'");
        TOperand r = CallHost(TImport::Constructor, c, m->Name, m->Sig, nullptr, nameAt);
        r.Type = c->Type;
        op = std::move(r);
        continue;
      }
      if (!op.Type) ErrorAt(nameAt, "Record, object or class type required");
      if (op.Type->Kind == TTypeKind::Record) {
        size_t k = 0;
        while (k < op.Type->Fields.size() && UpperName(op.Type->Fields[k].Name) != up) ++k;
        if (k == op.Type->Fields.size() && op.Type->Class) {  // a record with methods
          bool found;
          op = ScriptMember(std::move(op), name, nameAt, found);
          if (found) continue;
        }
        if (k == op.Type->Fields.size()) ErrorAt(nameAt, "Unknown identifier '" + name + "'");
        TType* ft = op.Type->Fields[k].Type;
        const bool assignable = op.Assignable;
        if (op.Mode == TOperand::omElem && op.Field < 0 && op.Index >= 0 && k <= UINT8_MAX &&
            !IsManagedKind(Cell(ft).Kind)) {
          op.Type = ft;
          op.Field = static_cast<int>(k);
          continue;
        }
        // A variable's register is used in place: every access reads the record it holds then.
        const bool direct = op.Mode == TOperand::omReg && !op.Temp;
        const int rec = direct ? op.Reg : LoadTemp(op);
        TOperand e;
        e.Mode = TOperand::omElem;
        e.Type = ft;
        e.Reg = rec;
        e.Temp = !direct;
        e.ConstIndex = static_cast<int64_t>(k);
        e.Assignable = assignable;
        op = std::move(e);
        continue;
      }
      if (op.Type->Kind == TTypeKind::ClassRef) {
        op = ClassRefMember(std::move(op), name, nameAt);
        continue;
      }
      if (op.Type->Kind != TTypeKind::Class) ErrorAt(nameAt, "Record, object or class type required");
      op = MemberOf(std::move(op), name, nameAt);
      continue;
    }
    if (Tok.Kind == TTok::LBrack) {
      Next();
      do {
        if (!op.Type) ErrorAt(at, "Array type required");
        if (op.Type->Kind == TTypeKind::Pointer && op.Mode != TOperand::omTypeRef) {
          op = PointerIndex(std::move(op), at);
        } else if (op.Type->Kind == TTypeKind::String) {
          TOperand idx = Coerce(Expression(), S.Types.Integer, nullptr);
          TOperand c;
          c.Mode = TOperand::omStrChar;
          c.Type = S.Types.Char;
          c.Assignable = op.Assignable;
          // S[0] of a string[N] is its length byte: read as Chr(Length(S)), written as SetLength.
          const bool lengthByte = op.Type->MaxLength > 0 && idx.Mode == TOperand::omConst && idx.K.I == 0;
          c.Base = std::make_shared<TOperand>(std::move(op));
          if (lengthByte) {
            c.HasConstIndex = true;
            FreeOp(idx);
          } else {
            c.Index = LoadTemp(idx);
            c.IndexTemp = true;
          }
          op = std::move(c);
        } else if (op.Type->Kind == TTypeKind::Class || (op.Type->Kind == TTypeKind::Record && op.Type->Class)) {
          const TProperty* p = op.Type->Class->FindDefault();
          if (!p) ErrorAt(at, "Class has no default property");
          TOperand idx = Coerce(Expression(), p->IndexType, nullptr);
          const int o = LoadTemp(op);
          TOperand pr;
          pr.Mode = TOperand::omProp;
          pr.Type = p->Type;
          pr.Prop = p;
          pr.Reg = o;
          pr.Temp = true;
          pr.Index = LoadTemp(idx);
          pr.IndexTemp = true;
          pr.Assignable = !p->ReadOnly;
          op = std::move(pr);
        } else {
          op = ArrayIndex(std::move(op), at);
        }
      } while (Accept(TTok::Comma));
      Expect(TTok::RBrack);
      continue;
    }
    if (Tok.Kind == TTok::LParen && op.Mode == TOperand::omTypeRef) {
      Next();
      TOperand v = ValueFor(op.Type);
      Expect(TTok::RParen);
      op = Cast(op.Type, std::move(v));
      continue;
    }
    return op;
  }
}

TOperand TParser::ArrayIndex(TOperand arr, const TToken& at) {
  TType* t = arr.Type;
  if (t->Kind != TTypeKind::Array && t->Kind != TTypeKind::DynArray && t->Kind != TTypeKind::ConstArray)
    ErrorAt(at, "Array type required");
  TType* indexType = t->Kind == TTypeKind::Array ? t->IndexType : S.Types.Integer;
  TOperand idx = Expression();
  if (!idx.Type->IsOrdinal()) ErrorAt(at, "Ordinal type required");
  if (indexType && indexType->Kind != TTypeKind::Int) idx = Coerce(std::move(idx), indexType, nullptr);
  const int64_t low = t->Kind == TTypeKind::Array ? t->Low : 0;
  const bool assignable = arr.Assignable;
  const bool direct = arr.Mode == TOperand::omReg && !arr.Temp;  // as for record fields
  const int a = direct ? arr.Reg : LoadTemp(arr);
  TOperand e;
  e.Mode = TOperand::omElem;
  e.Type = t->Elem;
  e.Reg = a;
  e.Temp = !direct;
  e.Assignable = assignable;
  if (idx.Mode == TOperand::omConst) {
    const int64_t k = static_cast<int64_t>(static_cast<uint64_t>(idx.K.I) - static_cast<uint64_t>(low));
    if (t->Kind == TTypeKind::Array && (idx.K.I < t->Low || idx.K.I > t->High)) ErrorAt(at, "Constant expression violates subrange bounds");
    if (Fits16(k)) {
      e.ConstIndex = k;
      return e;
    }
    TOperand c = ConstOp(S.Types.Int64, k);
    e.Index = LoadTemp(c);
    e.IndexTemp = true;
    return e;
  }
  idx.Type = S.Types.Int64;
  if (low != 0) {
    TOperand shifted = Binary(TTok::Minus, std::move(idx), ConstOp(S.Types.Int64, low), at);
    e.Index = LoadTemp(shifted);
  } else {
    e.Index = Load(idx);
    if (!idx.Temp) {
      e.IndexTemp = false;
      return e;
    }
  }
  e.IndexTemp = true;
  return e;
}

// The property of an object (or of a record with methods) with its index: read or written later.
TOperand TParser::PropertyOperand(const TProperty* p, TOperand object) {
  TOperand pr;
  pr.Mode = TOperand::omProp;
  pr.Type = p->Type;
  pr.Prop = p;
  pr.Assignable = !p->ReadOnly;
  pr.Reg = LoadTemp(object);
  pr.Temp = true;
  if (p->IndexType) {
    Expect(TTok::LBrack);
    TOperand idx = Coerce(Expression(), p->IndexType, nullptr);
    Expect(TTok::RBrack);
    pr.Index = LoadTemp(idx);
    pr.IndexTemp = true;
  }
  return pr;
}

TOperand TParser::MemberOf(TOperand object, const std::string& name, const TToken& at) {
  TClassType* c = object.Type->Class;
  const std::string up = UpperName(name);
  if (c->Script) {
    bool found;
    object = ScriptMember(std::move(object), name, at, found);
    if (found) return object;
  }
  if (up == "INHERITSFROM") {  // of the object's class: "is" for an object that is there
    TClassType* other = ClassArgument();
    const int o = Load(object);
    FreeOp(object);
    const int reg = B().Temp(Cell(S.Types.Boolean));
    B().Emit(OP_OIS, reg, o, G.ClassIndex(other));
    return RegOp(S.Types.Boolean, reg, true);
  }
  if (up == "CLASSTYPE") {
    if (Accept(TTok::LParen)) Expect(TTok::RParen);
    const int o = Load(object);
    FreeOp(object);
    TType* t = S.Types.New(TTypeKind::ClassRef);
    t->Class = c;
    const int reg = B().Temp(Cell(t));
    B().Emit(OP_OCLASS, reg, o);
    return RegOp(t, reg, true);
  }
  if ((up == "FREE" || (up == "DESTROY" && c->Script)) && (c->Script || c == &S.Root)) {
    if (Accept(TTok::LParen)) Expect(TTok::RParen);
    return FreeObject(std::move(object), false, at);  // it may be of a script's class, with a destructor
  }
  const TMethod* m = c->FindMethod(up);
  if (m) {
    if (m->Constructor) ErrorAt(at, "Constructor called on an object");
    return CallHost(TImport::Method, m->Owner, m->Name, m->Sig, &object, at);
  }
  const TProperty* p = c->FindProperty(up);
  if (p) return PropertyOperand(p, std::move(object));
  if (up == "FREE") {
    const int o = Load(object);
    B().Emit(OP_OFREE, o);
    FreeOp(object);
    return NoValue();
  }
  if (up == "CLASSNAME") {
    if (Accept(TTok::LParen)) Expect(TTok::RParen);
    const int o = Load(object);
    FreeOp(object);
    const int reg = B().Temp(Cell(S.Types.String));
    B().Emit(OP_OCLASSNAME, reg, o);
    return RegOp(S.Types.String, reg, true);
  }
  ErrorAt(at, "Unknown identifier '" + name + "'");
}

// An argument for an open array parameter: a static array of any bounds or a dynamic array of the
// element type. A var or const parameter shares the caller's array (a static one seen as an open
// array), so writes land in the caller's elements; a value parameter gets a copy of its own.
void TParser::OpenArrayArgument(const TParam& p, TOperand& arg, int reg, const TToken& at) {
  const bool byRef = p.Mode == TParamMode::Var || p.Mode == TParamMode::Out;
  TType* t = arg.Type;
  TType* want = p.Type->Elem;
  // Elements written through a var parameter must be of the very type; read ones need only convert.
  const bool fits = t && (t->Kind == TTypeKind::Array || t->Kind == TTypeKind::DynArray) &&
                    (t->Elem == want || (G.Cell(t->Elem) == G.Cell(want) && t->Elem->Kind == want->Kind &&
                                         (byRef ? t->Elem->Low == want->Low && t->Elem->High == want->High
                                                : Compatible(t->Elem, want))));
  if (!fits) {
    if (byRef) ErrorAt(at, "Types of actual and formal var parameters must be identical");
    ErrorAt(at, "Incompatible types: '" + TypeName(p.Type) + "' and '" + TypeName(t) + "'");
  }
  if (byRef && (!arg.Assignable || (arg.Mode == TOperand::omReg && arg.Temp))) ErrorAt(at, "Variable required");
  const bool fresh = arg.Mode == TOperand::omReg && arg.Temp && t->Kind == TTypeKind::DynArray;  // "[1, 2]"
  const int a = arg.Mode == TOperand::omReg ? arg.Reg : LoadTemp(arg);
  // Elements kept as bytes on one side only are converted into a copy.
  const bool samePacking = TProgramBuilder::ByteElements(t->Elem) == TProgramBuilder::ByteElements(want);
  if ((p.Mode == TParamMode::Value && !fresh) || !samePacking) B().Emit(OP_ACOPY, reg, a);
  else if (t->Kind == TTypeKind::Array) B().Emit(OP_AVIEW, reg, a);
  else if (a != reg) B().Emit(OP_MOV, reg, a);
  FreeOp(arg);
}

// Evaluates the arguments of Sig into registers base+first+i; preArgs (when given) come first.
void TParser::ArgumentsInto(const TSignature& sig, int base, int first, std::vector<TOperand>* preArgs,
                            const TToken& at) {
  const size_t n = sig.Params.size();
  size_t given = 0;
  const bool parens = !preArgs && Accept(TTok::LParen);
  for (size_t i = 0; i < n; ++i) {
    const TParam& p = sig.Params[i];
    TOperand arg;
    if (preArgs) {
      if (i >= preArgs->size()) break;
      arg = std::move((*preArgs)[i]);
    } else {
      if (!parens || Tok.Kind == TTok::RParen) break;
      if (i > 0) Expect(TTok::Comma);
      if (p.OpenArray && Tok.Kind == TTok::LBrack) {
        Next();
        arg = ConstructArray(p.Type);
        arg.Type = p.Type;
      } else {
        arg = ValueFor(p.Type);
      }
    }
    ++given;
    const int reg = base + first + static_cast<int>(i);
    if (p.OpenArray && p.Type->Kind == TTypeKind::DynArray) {
      OpenArrayArgument(p, arg, reg, at);
      continue;
    }
    if (p.Mode == TParamMode::Var || p.Mode == TParamMode::Out) {
      if (arg.Type != p.Type && !(arg.Type && p.Type && G.Cell(arg.Type) == G.Cell(p.Type) &&
                                  arg.Type->Kind == p.Type->Kind && arg.Type->Open == p.Type->Open &&
                                  (arg.Type->Kind != TTypeKind::Proc || SameSignature(*arg.Type->Sig, *p.Type->Sig))))
        ErrorAt(at, "Types of actual and formal var parameters must be identical");
      MakeRef(arg, reg, at);
      continue;
    }
    if (p.OpenArray && arg.Type && (arg.Type->Kind == TTypeKind::Array || arg.Type->Kind == TTypeKind::DynArray) &&
        G.Cell(arg.Type->Elem) == G.Cell(p.Type->Elem) &&
        (arg.Type->Kind == TTypeKind::Array ||
         TProgramBuilder::ByteElements(arg.Type->Elem) == TProgramBuilder::ByteElements(p.Type->Elem))) {
      const int a = LoadTemp(arg);
      B().Emit(arg.Type->Kind == TTypeKind::Array ? OP_ACOPY : OP_MOV, reg, a);
      FreeOp(arg);
      continue;
    }
    arg = Coerce(std::move(arg), p.Type, nullptr);
    LoadInto(arg, reg);
  }
  if (!preArgs && parens) {
    if (given == n && Tok.Kind == TTok::Comma) ErrorAt(Tok, "Too many actual parameters");
    Expect(TTok::RParen);
  }
  for (size_t i = given; i < n; ++i) {
    const TParam& p = sig.Params[i];
    if (!p.HasDefault) ErrorAt(at, "Not enough actual parameters");
    TOperand value;
    value.Mode = TOperand::omConst;
    value.Type = p.Default.Type ? p.Default.Type : p.Type;
    value.K = p.Default;
    value = Coerce(std::move(value), p.Type, nullptr);
    LoadInto(value, base + first + static_cast<int>(i));
  }
}

TCellType TParser::ParamCell(const TParam& p) {
  const TCellType c = Cell(p.Type);
  // An open array is handed over as the array itself, shared: its elements are the caller's.
  if ((p.Mode == TParamMode::Var || p.Mode == TParamMode::Out) && !p.OpenArray)
    return TCellType{TValueKind::Ref, c.Kind, c.Sub};
  return c;
}

// Reserves the register window of a call: the result cell, then one cell per parameter.
int TParser::CallWindow(const TSignature& sig) {
  std::vector<TCellType>& window = FWindow;
  window.clear();
  window.push_back(Cell(sig.Result ? sig.Result : S.Types.Integer));
  for (const auto& p : sig.Params) window.push_back(ParamCell(p));
  FCallMarks.push_back(FWriteBacks.size());
  return B().Window(window);
}

// After a call of a script routine: the callee cleared its argument cells; the result cell remains.
TOperand TParser::CallResult(const TSignature& sig, int base) {
  for (size_t k = 1; k <= sig.Params.size(); ++k) B().FreeCleared(base + static_cast<int>(k));
  WriteBack(FCallMarks.back());
  FCallMarks.pop_back();
  if (!sig.Result) {
    B().Free(base);
    return NoValue();
  }
  return RegOp(sig.Result, base, true);
}

TOperand TParser::CallProc(TScriptProc* proc, const TToken& at, std::vector<TOperand>* preArgs) {
  const TSourceAt position(*this, at);
  const int base = CallWindow(proc->Sig);
  if (proc->Captured.empty()) {
    ArgumentsInto(proc->Sig, base, 1, preArgs, at);
  } else {
    // A nested routine: the declared arguments, then a reference to each variable it sees, found by
    // name where the call is (a variable of the enclosing routine, or a reference passed on to us).
    TSignature declared = proc->Sig;
    const size_t visible = declared.Params.size() - proc->Captured.size();
    declared.Params.resize(visible);
    ArgumentsInto(declared, base, 1, nullptr, at);
    for (size_t k = 0; k < proc->Captured.size(); ++k) {
      const int reg = base + 1 + static_cast<int>(visible + k);
      auto it = Ctx->Locals.find(ShadowKey(proc->Captured[k]));
      if (it == Ctx->Locals.end()) it = Ctx->Locals.find(proc->Captured[k]);
      if (it == Ctx->Locals.end() || it->second.Kind != TSymbol::skLocal || it->second.Type != proc->Sig.Params[visible + k].Type)
        ErrorAt(at, "'" + proc->Name + "' cannot be called here: it uses '" + proc->Captured[k] + "'");
      B().Emit(it->second.ByRef ? OP_MOV : OP_REFR, reg, it->second.Index);
    }
  }
  B().Emit(OP_CALL, base, proc->Index);
  return CallResult(proc->Sig, base);
}

namespace {
// How well an argument fits a parameter: 4 the very type, 3 an integer type holding all the argument's
// values, 2 the same kind of value, 1 a conversion, 0 not at all (a var parameter takes no conversion).
int Fit(const TOperand& arg, const TParam& p, bool compatible) {
  const TType* a = arg.Type;
  const TType* t = p.Type;
  if (!a) return 0;
  const bool byRef = p.Mode == TParamMode::Var || p.Mode == TParamMode::Out;
  if (p.OpenArray && t->Kind == TTypeKind::DynArray) {
    if ((a->Kind != TTypeKind::Array && a->Kind != TTypeKind::DynArray) || !a->Elem) return 0;
    return a->Elem == t->Elem ? 4 : a->Elem->Kind == t->Elem->Kind ? 2 : 0;
  }
  if (a == t) return 4;
  if (a->Kind == TTypeKind::Int && t->Kind == TTypeKind::Int) return a->Low >= t->Low && a->High <= t->High ? 3 : 2;
  if (a->Kind == t->Kind && a->Kind != TTypeKind::Record && a->Kind != TTypeKind::Array &&
      a->Kind != TTypeKind::Enum && a->Kind != TTypeKind::Proc && a->Kind != TTypeKind::Class)
    return 2;
  return !byRef && compatible ? 1 : 0;
}
}  // namespace

// A call of an overloaded routine: the arguments come first, their types choose the routine.
TOperand TParser::CallOverloaded(const TSymbol& s, const TToken& at, TType* routine) {
  const std::vector<TScriptProc*>& all = s.Overloads;
  if (routine && Tok.Kind != TTok::LParen) {
    for (TScriptProc* p : all)
      if (routine->Kind == TTypeKind::Proc && SameSignature(p->Sig, *routine->Sig)) return RoutineValue(p, at);
    if (!CalledForItsResult(all[0]->Sig, routine)) return RoutineValue(all[0], at);
  }
  std::vector<const TSignature*> sigs;
  for (TScriptProc* p : all) sigs.push_back(&p->Sig);
  std::vector<TOperand> args = OverloadArguments(sigs);
  return CallProc(all[ChooseOverload(sigs, args, s.Name, at)], at, &args);
}

// The arguments of a call of one of several routines. An argument is read as the first routine with a
// parameter there would read it: "[...]" as its open array, a routine's name as its procedural value.
std::vector<TOperand> TParser::OverloadArguments(const std::vector<const TSignature*>& sigs) {
  auto paramAt = [&](size_t k, auto wanted) -> const TParam* {
    for (const TSignature* sig : sigs)
      if (k < sig->Params.size() && wanted(sig->Params[k])) return &sig->Params[k];
    return nullptr;
  };
  std::vector<TOperand> args;
  if (Accept(TTok::LParen)) {
    if (Tok.Kind != TTok::RParen) {
      do {
        const size_t k = args.size();
        const TParam* open = paramAt(k, [](const TParam& p) { return p.OpenArray && p.Type->Kind == TTypeKind::DynArray; });
        const TParam* proc = paramAt(k, [](const TParam& p) { return p.Type->Kind == TTypeKind::Proc; });
        if (open && Tok.Kind == TTok::LBrack) {
          Next();
          args.push_back(ConstructArray(open->Type));
        } else {
          args.push_back(ValueFor(proc ? proc->Type : nullptr));
        }
      } while (Accept(TTok::Comma));
    }
    Expect(TTok::RParen);
  }
  return args;
}

// The routine whose parameters the arguments fit best; none or a tie is a compiler message.
size_t TParser::ChooseOverload(const std::vector<const TSignature*>& sigs, std::vector<TOperand>& args,
                               const std::string& name, const TToken& at) {
  size_t best = sigs.size();
  int bestScore = -1;
  bool tie = false;
  for (size_t i = 0; i < sigs.size(); ++i) {
    const auto& params = sigs[i]->Params;
    if (args.size() > params.size() || (args.size() < params.size() && !params[args.size()].HasDefault)) continue;
    int score = 0;
    for (size_t k = 0; k < args.size() && score >= 0; ++k) {
      const int fit = Fit(args[k], params[k], args[k].Type && Compatible(args[k].Type, params[k].Type));
      score = fit == 0 ? -1 : score + fit;
    }
    if (score < 0) continue;
    if (score > bestScore) {
      best = i;
      bestScore = score;
      tie = false;
    } else if (score == bestScore) {
      tie = true;
    }
  }
  if (best == sigs.size()) ErrorAt(at, "There is no overloaded version of '" + name + "' that can be called with these arguments");
  if (tie) ErrorAt(at, "Ambiguous overloaded call to '" + name + "'");
  return best;
}

// A call through a procedural value: the executor checks that the value holds a routine of this
// signature (nil is an access violation).
TOperand TParser::CallThrough(TOperand routine, const TToken& at) {
  const TSourceAt position(*this, at);
  const TSignature sig = *routine.Type->Sig;  // the operand's type may go with the operand
  const int fn = Load(routine);
  const int base = CallWindow(sig);
  ArgumentsInto(sig, base, 1, nullptr, at);
  B().Emit(OP_CALLI, base, fn, static_cast<int>(sig.Params.size()));
  FreeOp(routine);
  return CallResult(sig, base);
}

// A script routine as a procedural value.
TOperand TParser::RoutineValue(TScriptProc* proc, const TToken& at) {
  if (proc->Nested) ErrorAt(at, "Local routine '" + proc->Name + "' cannot be used as a procedural value");
  TType* t = S.Types.New(TTypeKind::Proc);
  t->Sig = std::make_shared<TSignature>(proc->Sig);
  return ConstOp(t, proc->Index + 1);
}

// address = "@" designator: a routine, the routine a procedural variable holds, or a variable's address.
TOperand TParser::AddressOf(const TToken& at) {
  Next();
  TOperand op = Designator(S.Types.Nil);
  if (op.Type && op.Type->Kind == TTypeKind::Proc && op.Mode != TOperand::omTypeRef) return op;
  return AddressOfVariable(std::move(op), at);
}

TOperand TParser::CallHost(TImport::TKind kind, TClassType* cls, const std::string& name, const TSignature& sig,
                           TOperand* self, const TToken& at, std::vector<TOperand>* preArgs) {
  const TSourceAt position(*this, at);
  const TProperty* prop = (kind == TImport::PropRead || kind == TImport::PropWrite) ? self->Prop : nullptr;
  TSignature propSig;
  if (prop) {
    if (prop->IndexType) propSig.Params.push_back(TParam{"Index", prop->IndexType, TParamMode::Value, false});
    if (kind == TImport::PropWrite) propSig.Params.push_back(TParam{"Value", prop->Type, TParamMode::Value, false});
    else propSig.Result = prop->Type;
  }
  const TSignature& s = prop ? propSig : sig;
  std::string signature(1, s.Result ? SigLetter(s.Result) : 'v');
  for (const auto& p : s.Params) signature += SigLetter(p.Type);
  std::vector<TCellType>& window = FWindow;
  window.clear();
  window.push_back(Cell(s.Result ? s.Result : S.Types.Integer));
  const bool hasSelf = kind != TImport::Function && kind != TImport::Constructor;
  if (hasSelf) window.push_back(Cell(cls->Type));
  for (const auto& p : s.Params) window.push_back(Cell(p.Type));
  const int base = B().Window(window);
  const size_t slots = window.size();
  const size_t copied = FWriteBacks.size();
  int first = 1;
  if (hasSelf) {
    TOperand obj = *self;
    if (prop) obj = RegOp(cls->Type, self->Reg, false);
    obj.Type = cls->Type;
    LoadInto(obj, base + 1);
    first = 2;
  }
  if (prop) {
    std::vector<TOperand> args;
    if (prop->IndexType) args.push_back(RegOp(prop->IndexType, self->Index, false));
    if (preArgs)
      for (auto& a : *preArgs) args.push_back(std::move(a));
    ArgumentsInto(s, base, first, &args, at);
    FreeOp(*self);
  } else {
    ArgumentsInto(s, base, first, preArgs, at);
    if (self) FreeOp(*self);
  }
  const int import = G.Import(kind, cls, name, signature);
  B().Emit(OP_CALLH, base, import);
  for (size_t k = 1; k < slots; ++k) B().FreeCleared(base + static_cast<int>(k));
  WriteBack(copied);
  if (!s.Result) {
    B().Free(base);
    return NoValue();
  }
  return RegOp(s.Result, base, true);
}

TOperand TParser::ConstructArray(TType* arrayType, TTok close) {
  // "[a, b, c]" (or "T.Create(a, b, c)"): a new dynamic array of the wanted type's element type.
  TType* elem = arrayType->Elem;
  std::vector<TOperand> items;
  if (Tok.Kind != close) {
    do {
      TOperand v = ValueFor(elem);
      if (elem->Kind == TTypeKind::Variant && v.Type->Kind == TTypeKind::Char) v = Coerce(std::move(v), S.Types.String, nullptr);
      v = Coerce(std::move(v), elem, nullptr);
      const int r = LoadCopy(v);
      items.push_back(RegOp(elem, r, true));
    } while (Accept(TTok::Comma));
  }
  Expect(close);
  const int arr = B().Temp(Cell(arrayType));
  if (!items.empty()) {
    TOperand n = ConstOp(S.Types.Integer, static_cast<int64_t>(items.size()));
    const int rn = LoadTemp(n);
    B().Emit(OP_SETLEN, arr, rn);
    FreeOp(n);
    for (size_t k = 0; k < items.size(); ++k) {
      if (k > INT16_MAX) Error("Too many elements");
      B().Emit(OP_ASETK, arr, static_cast<int>(k), items[k].Reg);
      FreeOp(items[k]);
    }
  } else {
    B().Emit(OP_CLR, arr);
  }
  return RegOp(arrayType, arr, true);
}
