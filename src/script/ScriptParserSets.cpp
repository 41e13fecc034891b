// Sets: constructors, the set operators and comparisons, membership, Include/Exclude and the
// conversions between the mask form (element types ending below 64) and the 32-byte form.
#include "ScriptParser.h"
#include "ScriptSets.h"

using namespace ScriptParse;
using ScriptSets::TBits;

namespace {
bool IsWideSet(const TType* t) { return t->CellKind() == TValueKind::Str; }
bool Fits(TBits bits, const TType* elem) {
  const TBits all = bits;
  bits.Clip(elem->Low, elem->High);
  return bits == all;
}
}  // namespace

// A set type over the whole ordinal type of Set's elements (set of Char for set of 'A'..'Z'): what an
// operation with members beyond the subrange yields.
TType* TParser::WholeSetType(TType* set) {
  TType* t = S.Types.New(TTypeKind::Set);
  t->Elem = BaseOrdinal(set->Elem);
  return t;
}

// The element type of a constructor that starts with a value of type T: its whole ordinal type, so
// later members beyond a subrange still belong.
TType* TParser::BaseOrdinal(TType* t) {
  switch (t->Kind) {
    case TTypeKind::Int: return S.Types.Byte;
    case TTypeKind::Char: return S.Types.Char;
    case TTypeKind::Bool: return S.Types.Boolean;
    default: return t->Elem ? t->Elem : t;  // an enumeration's subrange names its enumeration
  }
}

TOperand TParser::SetConst(TType* t, const TBits& bits) {
  TOperand op = ConstOp(t, 0);
  op.K.S = bits.Text();
  return op;
}

TBits TParser::ConstBits(const TOperand& op) { return TBits::FromText(op.K.S); }

void TParser::HintSet(const TOperand& l) {
  const TType* t = l.Type;
  FSetHint = t && ((t->Kind == TTypeKind::Set && t->Elem) || (t->Kind == TTypeKind::DynArray && !t->Open)) ? l.Type : nullptr;
}

// A set value of one set type as another: constants are cut to the target's range; a value moves
// between the mask and the 32-byte form.
TOperand TParser::CoerceSet(TOperand op, TType* to) {
  if (op.Mode == TOperand::omConst) {
    TBits bits = ConstBits(op);
    if (to->Elem) bits.Clip(to->Elem->Low, to->Elem->High);
    return SetConst(to, bits);
  }
  const bool fromWide = IsWideSet(op.Type), toWide = IsWideSet(to);
  if (fromWide == toWide) {
    op.Type = to;
    return op;
  }
  const int v = Load(op);
  const int reg = B().Temp(Cell(to));
  B().Emit(toWide ? OP_SETW : OP_SETN, reg, v);
  FreeOp(op);
  if (!toWide && to->Elem) {
    const int64_t keep = ScriptSets::RangeMask(to->Elem->Low, to->Elem->High);
    if (keep != -1) {
      TOperand m = ConstOp(S.Types.Int64, keep);
      const int rm = Load(m);
      B().Emit(OP_AND, reg, reg, rm);
      FreeOp(m);
    }
  }
  return RegOp(to, reg, true);
}

// The type two set operands meet in: a constant takes the other side's type, a constructor without
// elements any type, and a mask meets a 32-byte set in the 32-byte form.
TType* TParser::CommonSetType(TOperand& l, TOperand& r, const TToken& at) {
  TType* lt = l.Type;
  TType* rt = r.Type;
  if (!Compatible(lt, rt) && !Compatible(rt, lt))
    ErrorAt(at, "Incompatible types: '" + TypeName(lt) + "' and '" + TypeName(rt) + "'");
  TType* t;
  if (!rt->Elem) t = lt;
  else if (!lt->Elem) t = rt;
  else if (l.Mode == TOperand::omConst && r.Mode != TOperand::omConst) t = Fits(ConstBits(l), rt->Elem) ? rt : WholeSetType(rt);
  else if (r.Mode == TOperand::omConst && l.Mode != TOperand::omConst) t = Fits(ConstBits(r), lt->Elem) ? lt : WholeSetType(lt);
  else t = IsWideSet(rt) && !IsWideSet(lt) ? rt : lt;
  if (lt != t) l = CoerceSet(std::move(l), t);
  if (rt != t) r = CoerceSet(std::move(r), t);
  return t;
}

// A set cast to an ordinal type of its size or back (Byte(Days), TDays(B)): the same bits. Only sets
// held as a mask qualify; a set cast to a set type is a conversion.
TOperand TParser::SetCast(TType* to, TOperand v) {
  TType* from = v.Type;
  if (from->Kind == TTypeKind::Set && to->Kind == TTypeKind::Set) return Coerce(std::move(v), to, nullptr);
  TType* set = from->Kind == TTypeKind::Set ? from : to;
  TType* ordinal = from->Kind == TTypeKind::Set ? to : from;
  if (!ordinal->IsOrdinal() || IsWideSet(set) || SizeOfType(set) != SizeOfType(ordinal)) Error("Invalid typecast");
  if (v.Mode == TOperand::omConst) {
    if (from == set) return ConstOp(to, ConstBits(v).Mask());
    return SetConst(to, TBits::FromMask(v.K.I));
  }
  v.Type = to;
  return v;
}

// "+" union, "-" difference, "*" intersection.
TOperand TParser::SetBinary(TTok op, TOperand l, TOperand r, const TToken& at) {
  TType* t = CommonSetType(l, r, at);
  if (l.Mode == TOperand::omConst && r.Mode == TOperand::omConst) {
    const TBits a = ConstBits(l), b = ConstBits(r);
    return SetConst(t, op == TTok::Plus ? (a | b) : op == TTok::Minus ? a.Minus(b) : (a & b));
  }
  const bool wide = IsWideSet(t);
  const uint8_t code = op == TTok::Plus ? (wide ? OP_WUNI : OP_OR)
                       : op == TTok::Minus ? (wide ? OP_WDIF : OP_ANDN) : (wide ? OP_WMUL : OP_AND);
  return EmitBinary(code, t, l, r);
}

// "=", "<>", and "<=" / ">=" (subset / superset).
TOperand TParser::SetCompare(TTok op, TOperand l, TOperand r, const TToken& at) {
  if (op == TTok::Lt || op == TTok::Gt) ErrorAt(at, "Operator not applicable to this operand type");
  CommonSetType(l, r, at);
  if (op == TTok::Ge) {
    std::swap(l, r);
    op = TTok::Le;
  }
  if (l.Mode == TOperand::omConst && r.Mode == TOperand::omConst) {
    const TBits a = ConstBits(l), b = ConstBits(r);
    return ConstOp(S.Types.Boolean, op == TTok::Le ? a.SubsetOf(b) : (a == b) == (op == TTok::Eq));
  }
  const bool wide = IsWideSet(l.Type);
  TOperand c;
  c.Mode = TOperand::omCmp;
  c.Type = S.Types.Boolean;
  if (!wide && op != TTok::Le) {
    c.CmpOp = op == TTok::Eq ? OP_JEQ : OP_JNE;
    c.Reg = Load(l);
    c.Temp = l.Temp;
    c.Index = Load(r);
    c.IndexTemp = r.Temp;
    return c;
  }
  const int ra = Load(l);
  const int rb = Load(r);
  FreeOp(l);
  FreeOp(r);
  if (wide) {
    // The comparison's truth in a register, tested against 1 (holds) or 0 (for "<>").
    const int t = B().Temp(Cell(S.Types.Boolean));
    B().Emit(op == TTok::Le ? OP_WLE : OP_WEQ, t, ra, rb);
    c.Reg = t;
    c.CmpOp = op == TTok::Ne ? OP_JNE : OP_JEQ;
    c.ConstIndex = 1;
  } else {
    // A <= B when nothing of A is outside B.
    const int t = B().Temp(Cell(S.Types.Int64));
    B().Emit(OP_ANDN, t, ra, rb);
    c.Reg = t;
    c.CmpOp = OP_JEQ;
    c.ConstIndex = 0;
  }
  c.Temp = true;
  return c;
}

// Elem in Set, for a set expression (a literal constructor is tested element by element by InTest).
TOperand TParser::SetContains(TOperand elem, TOperand set) {
  if (!elem.Type->IsOrdinal()) Error("Ordinal type required");
  if (set.Type->Kind != TTypeKind::Set) Error("Set type expected");
  if (elem.Mode == TOperand::omConst && set.Mode == TOperand::omConst)
    return ConstOp(S.Types.Boolean, ConstBits(set).Has(elem.K.I));
  bool wide = IsWideSet(set.Type);
  if (set.Mode == TOperand::omConst) {
    // A constant set is tested as a mask when all its members fit one.
    const TBits bits = ConstBits(set);
    wide = bits.W[1] || bits.W[2] || bits.W[3];
    TOperand c = wide ? SetConst(S.Types.CharSet, bits) : ConstOp(S.Types.Int64, bits.Mask());
    FreeOp(set);
    set = std::move(c);
  }
  const int rs = Load(set);
  const int rv = Load(elem);
  FreeOp(set);
  FreeOp(elem);
  const int reg = B().Temp(Cell(S.Types.Boolean));
  B().Emit(wide ? OP_WIN : OP_INSET, reg, rv, rs);
  return RegOp(S.Types.Boolean, reg, true);
}

// Set with Elem added or removed (Include, Exclude). A set in a register of its own changes in place.
TOperand TParser::SetWith(TOperand set, TOperand elem, bool include) {
  if (!elem.Type->IsOrdinal()) Error("Ordinal type required");
  const int e = Load(elem);
  const int cur = Load(set);
  int reg;
  if (IsWideSet(set.Type)) {
    reg = B().Temp(Cell(set.Type));
    B().Emit(include ? OP_WINCL : OP_WEXCL, reg, cur, e);
  } else {
    const int bit = B().Temp(Cell(S.Types.Integer));
    B().Emit(OP_BIT, bit, e);
    reg = B().Temp(Cell(set.Type));
    B().Emit(include ? OP_OR : OP_ANDN, reg, cur, bit);
    B().Free(bit);
  }
  TType* t = set.Type;
  FreeOp(set);
  FreeOp(elem);
  return RegOp(t, reg, true);
}

// set = "[" [element {"," element}] "]";  element = expression [".." expression]
// Hint: the set type the context expects, which the constructor takes when its elements fit it.
TOperand TParser::SetConstructor(TType* hint) {
  TType* t = S.Types.New(TTypeKind::Set);
  TBits bits;
  int reg = -1;
  bool wide = false;
  auto checked = [&](const TOperand& c) {
    if (c.K.I < 0 || c.K.I > ScriptSets::MaxOrdinal) Error("Set element out of range (0..255)");
    return c.K.I;
  };
  // The register collecting the members known only at run time.
  auto collector = [&] {
    if (reg < 0) {
      reg = B().Temp(Cell(t));
      if (wide) B().Emit(OP_CLR, reg);
      else B().EmitImm(OP_LOADI, reg, 0);
    }
    return reg;
  };
  if (Tok.Kind != TTok::RBrack) {
    do {
      TOperand lo = Expression();
      if (!lo.Type->IsOrdinal()) Error("Ordinal type required");
      if (!t->Elem) {
        const bool fits = hint && (Compatible(lo.Type, hint->Elem) || (IsIntLike(lo.Type) && IsIntLike(hint->Elem)));
        t->Elem = fits ? hint->Elem : BaseOrdinal(lo.Type);
        wide = IsWideSet(t);
      }
      TOperand hi;
      const bool range = Accept(TTok::DotDot);
      if (range) {
        hi = Expression();
        if (!hi.Type->IsOrdinal()) Error("Ordinal type required");
      }
      if (lo.Mode == TOperand::omConst && (!range || hi.Mode == TOperand::omConst)) {
        if (range) bits.AddRange(checked(lo), checked(hi));
        else bits.Add(checked(lo));
        continue;
      }
      const int into = collector();
      const int rl = Load(lo);
      const int rh = range ? Load(hi) : -1;
      if (wide) {
        if (range) B().Emit(OP_WRANGE, into, rl, rh);
        else B().Emit(OP_WINCL, into, into, rl);
      } else {
        const int part = B().Temp(Cell(S.Types.Int64));
        if (range) B().Emit(OP_BITS, part, rl, rh);
        else B().Emit(OP_BIT, part, rl);
        B().Emit(OP_OR, into, into, part);
        B().Free(part);
      }
      FreeOp(lo);
      if (range) FreeOp(hi);
    } while (Accept(TTok::Comma));
  }
  Expect(TTok::RBrack);
  if (t->Elem && !Fits(bits, t->Elem)) {
    // Members beyond the hinted subrange: the constructor is a set of the whole ordinal type.
    TType* whole = WholeSetType(t);
    if (reg >= 0 && IsWideSet(whole) != wide) {
      TOperand converted = CoerceSet(RegOp(t, reg, true), whole);
      reg = converted.Reg;
    }
    t = whole;
    wide = IsWideSet(t);
  }
  if (reg < 0) return SetConst(t, bits);
  if (!bits.Empty()) {
    TOperand c = SetConst(t, bits);
    const int rc = Load(c);
    B().Emit(wide ? OP_WUNI : OP_OR, reg, reg, rc);
    FreeOp(c);
  }
  return RegOp(t, reg, true);
}
