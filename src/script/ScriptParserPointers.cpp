// Pointers: pointer types (forward ones too), New and Dispose, dereferencing (P^, P.Field, P[I]),
// addresses (@X, untyped as in Free Pascal's Delphi mode), comparisons, stepping through arrays, and
// PChar's conversions to and from strings. The executor checks every pointer where it is used.
#include "ScriptParser.h"

using namespace ScriptParse;

namespace {
TType* LookUpType(const std::unordered_map<std::string, TSymbol>* locals, const TCompilerState& S, const std::string& up) {
  if (locals) {
    auto it = locals->find(up);
    if (it != locals->end()) return it->second.Kind == TSymbol::skType ? it->second.Type : nullptr;
  }
  return S.TypeByName(up);
}
}  // namespace

// pointer-type = "^" type-name  (in a type section the name may be declared further down)
TType* TParser::PointerType() {
  const TToken at = Here();
  return PointerTypeTo(ExpectIdent(), at);
}

TType* TParser::PointerTypeTo(const std::string& name, const TToken& at) {
  TType* t = S.Types.New(TTypeKind::Pointer);
  t->Elem = LookUpType(Ctx ? &Ctx->Locals : nullptr, S, UpperName(name));
  if (!t->Elem) {
    if (!FInTypeSection) ErrorAt(at, "Unknown type '" + name + "'");
    FForwardPointers.push_back(TForwardPointer{t, at, name});
  }
  return t;
}

void TParser::ResolveForwardPointers() {
  for (const TForwardPointer& f : FForwardPointers) {
    f.Pointer->Elem = LookUpType(Ctx ? &Ctx->Locals : nullptr, S, UpperName(f.Name));
    if (!f.Pointer->Elem) ErrorAt(f.At, "Forward type not resolved: '" + f.Name + "'");
  }
  FForwardPointers.clear();
}

bool TParser::PointerCompatible(const TType* from, const TType* to) {
  if (from->Kind == TTypeKind::Nil) return true;
  if (from->Kind != TTypeKind::Pointer || to->Kind != TTypeKind::Pointer) return false;
  return from == to || !from->Elem || !to->Elem || from->Elem == to->Elem;
}

// P^: the pointer itself for a plain value (omDeref: read and written by PGET and PSET, which find a
// global in the register the running frame keeps it in, and reach bytes and characters no reference
// can), a reference to a string, array, record or variant.
TOperand TParser::Dereference(TOperand ptr, const TToken& at) {
  TType* t = ptr.Type->Elem;
  if (!t) ErrorAt(at, "An untyped pointer cannot be dereferenced: cast it to a typed pointer first");
  const TSourceAt position(*this, at);
  const int p = Load(ptr);
  if (!IsManagedKind(Cell(t).Kind)) {
    TOperand d;
    d.Mode = TOperand::omDeref;
    d.Type = d.Pointee = t;
    d.Reg = p;
    d.Temp = ptr.Temp;
    d.Assignable = true;
    return d;
  }
  const TCellType c = Cell(t);
  const int ref = B().Temp(TCellType{TValueKind::Ref, c.Kind, c.Sub});
  B().Emit(OP_PREF, ref, p);
  FreeOp(ptr);
  TOperand d = RegOp(t, ref, true);
  d.Mode = TOperand::omRefReg;
  d.Assignable = true;
  return d;
}

// P[I] (after the "["): the I-th element from where P points, (P + I)^.
TOperand TParser::PointerIndex(TOperand ptr, const TToken& at) {
  TOperand index = Expression();
  return Dereference(PointerStep(std::move(ptr), std::move(index), false, at), at);
}

// P + N, P - N: N elements on (pointers step within the array they point into).
TOperand TParser::PointerStep(TOperand ptr, TOperand amount, bool back, const TToken& at) {
  TType* t = ptr.Type;
  if (!t->Elem) ErrorAt(at, "Pointer arithmetic needs a typed pointer");
  if (!amount.Type || amount.Type->Kind != TTypeKind::Int) ErrorAt(at, "Ordinal type required");
  amount = Coerce(std::move(amount), S.Types.Int64, nullptr);
  if (back) amount = Negate(std::move(amount));
  const TSourceAt position(*this, at);
  return EmitBinary(OP_PADD, t, ptr, amount);
}

// Inc(P [, N]), Dec(P [, N]) (after the pointer argument).
void TParser::PointerIncDec(TOperand target, bool back, const TToken& at) {
  if (!target.Assignable) ErrorAt(at, "Variable required");
  TOperand amount = Accept(TTok::Comma) ? Expression() : ConstOp(S.Types.Integer, 1);
  TOperand current = target;
  current.Temp = current.IndexTemp = false;
  Store(target, PointerStep(std::move(current), std::move(amount), back, at));
}

// @X of a variable, a field, an element or a dereferenced pointer: an untyped Pointer.
TOperand TParser::AddressOfVariable(TOperand loc, const TToken& at) {
  if (loc.Mode == TOperand::omTypeRef || loc.Mode == TOperand::omConst || !loc.Type ||
      loc.Type->Kind == TTypeKind::Void)
    ErrorAt(at, "Variable required");
  const int p = B().Temp(Cell(S.Types.Pointer));
  switch (loc.Mode) {
    case TOperand::omReg:
      if (loc.Global >= 0) B().Emit(OP_PADRG, p, loc.Global);  // a global kept in a register
      else if (loc.Temp) ErrorAt(at, "Variable required");
      else B().Emit(OP_PADR, p, loc.Reg);
      break;
    case TOperand::omRefReg: B().Emit(OP_PADR, p, loc.Reg); break;  // where the reference refers
    case TOperand::omGlobal: B().Emit(OP_PADRG, p, loc.Global); break;
    case TOperand::omDeref: B().Emit(OP_MOV, p, loc.Reg); break;
    case TOperand::omElem:
      if (loc.Field >= 0) {  // a field of a record in an array: the record, then its field
        const int rec = B().Temp(G.Prog.Types[B().TypeOf(loc.Reg).Sub].Items[0]);
        B().Emit(OP_AGET, rec, loc.Reg, loc.Index);
        B().Emit(OP_PADRAK, p, rec, loc.Field);
        B().Free(rec);
      } else if (loc.Index < 0) {
        B().Emit(OP_PADRAK, p, loc.Reg, static_cast<int>(loc.ConstIndex));
      } else {
        B().Emit(OP_PADRA, p, loc.Reg, loc.Index);
      }
      break;
    case TOperand::omStrChar: {  // @S[I]: a PChar to that character
      TOperand base = *loc.Base;
      loc.Base->Temp = loc.Base->IndexTemp = false;  // the copy frees them
      TOperand chars = CharsOf(std::move(base));
      TOperand index = RegOp(S.Types.Int64, loc.Index, false);
      TOperand at1 = PointerStep(std::move(chars), Binary(TTok::Minus, std::move(index), ConstOp(S.Types.Int64, 1), at),
                                 false, at);
      B().Emit(OP_MOV, p, at1.Reg);
      FreeOp(at1);
      break;
    }
    default: ErrorAt(at, "Variable required");
  }
  FreeOp(loc);
  return RegOp(S.Types.Pointer, p, true);
}

// = and <> of any two pointers; <, <=, >, >= of two into one array or string (by their distance).
TOperand TParser::PointerCompare(TTok op, TOperand l, TOperand r, const TToken& at) {
  TType* lt = l.Type;
  TType* rt = r.Type;
  if (!PointerCompatible(lt, rt) && !PointerCompatible(rt, lt))
    ErrorAt(at, "Incompatible types: '" + TypeName(lt) + "' and '" + TypeName(rt) + "'");
  if (op != TTok::Eq && op != TTok::Ne) {
    if (lt->Kind != TTypeKind::Pointer || rt->Kind != TTypeKind::Pointer)
      ErrorAt(at, "Operator not applicable to this operand type");
    return Compare(op, PointerDistance(std::move(l), std::move(r), at), ConstOp(S.Types.Int64, 0), at);
  }
  if (lt->Kind == TTypeKind::Nil) l = ConstOp(rt, 0);
  if (rt->Kind == TTypeKind::Nil) r = ConstOp(lt, 0);
  return EmitBinary(op == TTok::Eq ? OP_PEQ : OP_PNE, S.Types.Boolean, l, r);
}

// The elements from Q to P, two pointers into one array or string.
TOperand TParser::PointerDistance(TOperand p, TOperand q, const TToken& at) {
  const TSourceAt position(*this, at);
  return EmitBinary(OP_PSUB, S.Types.Int64, p, q);
}

// P + N, N + P, P - N, and P - Q (the elements between two pointers into one array or string).
TOperand TParser::PointerArith(TTok op, TOperand l, TOperand r, const TToken& at) {
  const bool lp = l.Type->Kind == TTypeKind::Pointer;
  const bool rp = r.Type->Kind == TTypeKind::Pointer;
  if (op == TTok::Minus && lp && rp) {
    if (!PointerCompatible(l.Type, r.Type) || !l.Type->Elem)
      ErrorAt(at, "Incompatible types: '" + TypeName(l.Type) + "' and '" + TypeName(r.Type) + "'");
    return PointerDistance(std::move(l), std::move(r), at);
  }
  if (op == TTok::Plus && rp && !lp) return PointerStep(std::move(r), std::move(l), false, at);
  if ((op == TTok::Plus || op == TTok::Minus) && lp && !rp) return PointerStep(std::move(l), std::move(r), op == TTok::Minus, at);
  ErrorAt(at, "Operator not applicable to this operand type");
}

TOperand TParser::CharsOf(TOperand s) {
  s = Coerce(std::move(s), S.Types.String, nullptr);
  const int r = Load(s);
  FreeOp(s);
  const int p = B().Temp(Cell(S.Types.PChar));
  B().Emit(OP_PSTR, p, r);
  return RegOp(S.Types.PChar, p, true);
}

// Nil to a pointer, one pointer type to another that fits, a string constant to a PChar, and a PChar
// to a string (its characters up to #0).
bool TParser::CoercePointer(TOperand& op, TType* to) {
  TType* from = op.Type;
  if (to->Kind == TTypeKind::Pointer) {
    if (from->Kind == TTypeKind::Nil) {
      op = ConstOp(to, 0);
      return true;
    }
    if (IsCharPointer(to) && op.Mode == TOperand::omConst && IsStringLike(from)) {
      op = CharsOf(std::move(op));
      op.Type = to;
      return true;
    }
    if (!PointerCompatible(from, to)) return false;
    op.Type = to;
    return true;
  }
  if (to->Kind == TTypeKind::String && IsCharPointer(from)) {
    const int p = Load(op);
    FreeOp(op);
    const int reg = B().Temp(Cell(S.Types.String));
    B().Emit(OP_P2S, reg, p);
    op = RegOp(S.Types.String, reg, true);
    return true;
  }
  return false;
}

// T(V) where T or V is a pointer: any pointer to any pointer type, PChar(S), string(P) of a PChar.
TOperand TParser::PointerCast(TType* to, TOperand v) {
  TType* from = v.Type;
  if (to->Kind == TTypeKind::Pointer) {
    if (from->Kind == TTypeKind::Pointer || from->Kind == TTypeKind::Nil ||
        (from->Kind == TTypeKind::Int && v.Mode == TOperand::omConst && v.K.I == 0)) {
      if (from->Kind != TTypeKind::Pointer) return ConstOp(to, 0);
      v.Type = to;
      return v;
    }
    if (IsCharPointer(to) && IsStringLike(from)) {
      TOperand p = CharsOf(std::move(v));
      p.Type = to;
      return p;
    }
    Error("Invalid typecast: scripts make pointers only from addresses, New and PChar(S)");
  }
  if (to->Kind == TTypeKind::String && IsCharPointer(from) && CoercePointer(v, to)) return v;
  Error("Invalid typecast: a script's pointer is no number");
}

// New(P): a new box of P's target type, counted against the script's memory; GetMem(P, Size): a box
// of Size div SizeOf(P^) of them (at least one), for P[I]. Dispose(P) and FreeMem(P [, Size]) free
// either (nil: nothing; a second time, or what neither made: an error).
TOperand TParser::NewOrDispose(TIntrinsic which, TOperand target, const TToken& at) {
  TType* t = target.Type;
  // New(PT), Free Pascal's function form: the new pointer itself.
  if (which == TIntrinsic::New && target.Mode == TOperand::omTypeRef && t->Kind == TTypeKind::Pointer && t->Elem) {
    const int p = B().Temp(Cell(t));
    B().Emit(OP_PNEW, p, G.RuntimeType(BoxOf(t->Elem)));
    return RegOp(t, p, true);
  }
  if (t->Kind != TTypeKind::Pointer) ErrorAt(at, "Pointer type expected");
  const TSourceAt position(*this, at);
  if (which == TIntrinsic::Dispose || which == TIntrinsic::FreeMem) {
    if (which == TIntrinsic::FreeMem && Accept(TTok::Comma)) {
      TOperand size = Expression();  // the size given back: the box knows its own
      FreeOp(size);
    }
    const int p = Load(target);
    B().Emit(OP_PFREE, p);
    FreeOp(target);
    return NoValue();
  }
  if (!t->Elem) ErrorAt(at, "Typed pointer expected: scripts allocate values of a type, not bytes");
  if (!target.Assignable) ErrorAt(at, "Variable required");
  if (which == TIntrinsic::GetMem) {
    Expect(TTok::Comma);
    TOperand size = Expression();
    if (!size.Type || size.Type->Kind != TTypeKind::Int) ErrorAt(at, "Ordinal type required");
    const int64_t each = std::max<int64_t>(1, SizeOfType(t->Elem));
    TOperand count = Binary(TTok::kwDIV, Coerce(std::move(size), S.Types.Int64, nullptr), ConstOp(S.Types.Int64, each), at);
    TType* rows = S.Types.New(TTypeKind::DynArray);
    rows->Elem = t->Elem;
    const int n = Load(count);
    const int p = B().Temp(Cell(t));
    B().Emit(OP_PNEWN, p, G.RuntimeType(rows), n);
    FreeOp(count);
    Store(target, RegOp(t, p, true));
    return NoValue();
  }
  const int p = B().Temp(Cell(t));
  B().Emit(OP_PNEW, p, G.RuntimeType(BoxOf(t->Elem)));
  Store(target, RegOp(t, p, true));
  return NoValue();
}

// What New allocates for a value of type T: a record of one field.
TType* TParser::BoxOf(TType* t) {
  TType* box = S.Types.New(TTypeKind::Record);
  box->Fields.push_back(TField{"Value", t});
  return box;
}
