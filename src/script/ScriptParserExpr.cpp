// Expressions: operands, operators with Delphi precedence, designators, calls and type conversions.
#include <cmath>
#include <cstring>

#include "ScriptLimits.h"
#include "ScriptNatives.h"
#include "ScriptParser.h"

namespace {

bool IsIntLike(const TType* t) { return t->Kind == TTypeKind::Int; }
bool IsNumeric(const TType* t) { return t->Kind == TTypeKind::Int || t->Kind == TTypeKind::Float; }
bool IsStringLike(const TType* t) { return t->Kind == TTypeKind::String || t->Kind == TTypeKind::Char; }
bool Fits16(int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

uint8_t NegateJump(uint8_t op) {
  switch (op) {
    case OP_JEQ: return OP_JNE;
    case OP_JNE: return OP_JEQ;
    case OP_JLT: return OP_JGE;
    case OP_JGE: return OP_JLT;
    case OP_JLE: return OP_JGT;
    default: return OP_JLE;  // OP_JGT
  }
}
uint8_t MirrorJump(uint8_t op) {
  switch (op) {
    case OP_JLT: return OP_JGT;
    case OP_JGT: return OP_JLT;
    case OP_JLE: return OP_JGE;
    case OP_JGE: return OP_JLE;
    default: return op;
  }
}
// The value-producing comparison for a jump comparison, per operand kind.
uint8_t ValueCompare(uint8_t jump, TValueKind k) {
  const int i = jump - OP_JEQ;  // EQ NE LT LE GT GE
  if (k == TValueKind::Float) return static_cast<uint8_t>(OP_FEQ + i);
  if (k == TValueKind::Str) return static_cast<uint8_t>(OP_SEQ + i);
  return static_cast<uint8_t>(OP_EQ + i);
}
uint8_t JumpOfToken(TTok t) {
  switch (t) {
    case TTok::Eq: return OP_JEQ;
    case TTok::Ne: return OP_JNE;
    case TTok::Lt: return OP_JLT;
    case TTok::Le: return OP_JLE;
    case TTok::Gt: return OP_JGT;
    default: return OP_JGE;
  }
}
bool Holds(uint8_t jump, int c) {
  switch (jump) {
    case OP_JEQ: return c == 0;
    case OP_JNE: return c != 0;
    case OP_JLT: return c < 0;
    case OP_JLE: return c <= 0;
    case OP_JGT: return c > 0;
    default: return c >= 0;
  }
}

}  // namespace

TOperand TParser::ConstOp(TType* t, int64_t i) {
  TOperand op;
  op.Mode = TOperand::omConst;
  op.Type = t;
  op.K.Type = t;
  op.K.I = i;
  return op;
}

TOperand TParser::RegOp(TType* t, int reg, bool temp) {
  TOperand op;
  op.Mode = TOperand::omReg;
  op.Type = t;
  op.Reg = reg;
  op.Temp = temp;
  return op;
}

void TParser::FreeOp(TOperand& op) {
  auto freeReg = [&](int& r, bool& temp) {
    if (temp && r >= 0) B().Free(r);
    temp = false;
  };
  if (op.Mode == TOperand::omStrChar && op.Base) FreeOp(*op.Base);
  freeReg(op.Reg, op.Temp);
  freeReg(op.Index, op.IndexTemp);
  op.Mode = TOperand::omNone;
}

// Emits a constant into Reg.
int TParser::ConstReg(TOperand& op, int reg) {
  const TValueKind k = B().TypeOf(reg).Kind;
  switch (k) {
    case TValueKind::Int:
      if (op.K.I >= INT32_MIN && op.K.I <= INT32_MAX) B().EmitImm(OP_LOADI, reg, static_cast<int32_t>(op.K.I));
      else B().Emit(OP_LOADK, reg, G.IntConst(op.K.I));
      break;
    case TValueKind::Float:
      B().Emit(OP_LOADF, reg, G.FloatConst(op.Type->Kind == TTypeKind::Float ? op.K.F : static_cast<double>(op.K.I)));
      break;
    case TValueKind::Str:
      if (op.K.S.empty()) B().Emit(OP_CLR, reg);
      else B().Emit(OP_LOADS, reg, G.StrConst(op.K.S));
      break;
    case TValueKind::Obj: B().Emit(OP_LOADNIL, reg); break;
    default: B().Emit(OP_CLR, reg); break;  // nil array
  }
  return reg;
}

void TParser::LoadInto(TOperand& op, int reg) {
  switch (op.Mode) {
    case TOperand::omConst: ConstReg(op, reg); break;
    case TOperand::omReg:
      if (op.Reg != reg) {
        if (op.Type->IsValueArray()) B().Emit(OP_CLONE, reg, op.Reg);
        else if (!(op.Temp && B().Retarget(op.Reg, reg))) B().Emit(OP_MOV, reg, op.Reg);
      } else if (op.Type->IsValueArray() && !op.Temp) {
        B().Emit(OP_CLONE, reg, op.Reg);
      }
      if (op.Reg == reg) op.Temp = false;
      break;
    case TOperand::omGlobal:
      if (op.Type->IsValueArray()) {
        const int t = B().Temp(B().TypeOf(reg));
        B().Emit(OP_GGET, t, op.Global);
        B().Emit(OP_CLONE, reg, t);
        B().Free(t);
      } else {
        B().Emit(OP_GGET, reg, op.Global);
      }
      break;
    case TOperand::omRefReg:
    case TOperand::omElem:
      if (op.Type->IsValueArray()) {
        const int t = LoadTemp(op);
        B().Emit(OP_CLONE, reg, t);
        B().Free(t);
        return;
      }
      if (op.Mode == TOperand::omRefReg) B().Emit(OP_RGET, reg, op.Reg);
      else if (op.Index < 0) B().Emit(OP_AGETK, reg, op.Reg, static_cast<int>(op.ConstIndex));
      else B().Emit(OP_AGET, reg, op.Reg, op.Index);
      break;
    case TOperand::omCmp: {
      const TValueKind k = B().TypeOf(op.Reg).Kind;
      int right = op.Index;
      bool tempRight = false;
      if (right < 0) {
        right = B().Temp(B().TypeOf(op.Reg));
        tempRight = true;
        TOperand c = ConstOp(op.Type, op.ConstIndex);
        ConstReg(c, right);
      }
      B().Emit(ValueCompare(op.CmpOp, k), reg, op.Reg, right);
      if (tempRight) B().Free(right);
      break;
    }
    case TOperand::omStrChar: {
      const int s = Load(*op.Base);
      B().Emit(OP_SGETC, reg, s, op.Index);
      break;
    }
    case TOperand::omProp: {
      TOperand v = CallHost(TImport::PropRead, op.Prop->Owner, op.Prop->Name, TSignature{}, &op, Prev);
      LoadInto(v, reg);
      FreeOp(v);
      return;
    }
    default: Error("Expression expected");
  }
  FreeOp(op);
  op = RegOp(op.Type ? op.Type : S.Types.Void, reg, false);
}

int TParser::Load(TOperand& op) {
  if (op.Mode == TOperand::omReg) return op.Reg;
  if (op.Mode == TOperand::omNone || op.Mode == TOperand::omTypeRef || !op.Type || op.Type->Kind == TTypeKind::Void)
    Error("Expression expected");
  TType* t = op.Type;
  TCellType cell = Cell(t->Kind == TTypeKind::Nil ? S.Types.Nil : t);
  if (op.Mode == TOperand::omCmp) cell = Cell(S.Types.Boolean);
  TOperand copy = op;
  const int reg = B().Temp(cell);
  LoadInto(copy, reg);
  op = RegOp(op.Mode == TOperand::omCmp ? S.Types.Boolean : t, reg, true);
  return reg;
}

int TParser::LoadTemp(TOperand& op) {
  if (op.Mode == TOperand::omReg && op.Temp) return op.Reg;
  if (op.Mode == TOperand::omReg) {
    const int reg = B().Temp(B().TypeOf(op.Reg));
    B().Emit(OP_MOV, reg, op.Reg);
    op = RegOp(op.Type, reg, true);
    return reg;
  }
  if (op.Mode == TOperand::omElem || op.Mode == TOperand::omRefReg || op.Mode == TOperand::omGlobal) {
    // Read as a shared reference (no clone): callers use it to reach inside.
    const int reg = B().Temp(Cell(op.Type));
    if (op.Mode == TOperand::omGlobal) B().Emit(OP_GGET, reg, op.Global);
    else if (op.Mode == TOperand::omRefReg) B().Emit(OP_RGET, reg, op.Reg);
    else if (op.Index < 0) B().Emit(OP_AGETK, reg, op.Reg, static_cast<int>(op.ConstIndex));
    else B().Emit(OP_AGET, reg, op.Reg, op.Index);
    TType* t = op.Type;
    FreeOp(op);
    op = RegOp(t, reg, true);
    return reg;
  }
  return Load(op);
}

bool TParser::Compatible(TType* from, TType* to) const {
  if (from == to) return true;
  if (from->Kind == TTypeKind::Variant)
    return to->IsOrdinal() || to->Kind == TTypeKind::Float || to->Kind == TTypeKind::String ||
           to->Kind == TTypeKind::Class || to->Kind == TTypeKind::Variant;
  switch (to->Kind) {
    case TTypeKind::Int: return from->Kind == TTypeKind::Int;
    case TTypeKind::Float: return IsNumeric(from);
    case TTypeKind::String: return IsStringLike(from);
    case TTypeKind::Char: return from->Kind == TTypeKind::Char;
    case TTypeKind::Bool: return from->Kind == TTypeKind::Bool;
    case TTypeKind::Enum: return from->Kind == TTypeKind::Enum && from->EnumNames == to->EnumNames && from->Elem == to->Elem;
    case TTypeKind::Class: return from->Kind == TTypeKind::Nil || (from->Kind == TTypeKind::Class && from->Class->InheritsFrom(to->Class));
    case TTypeKind::DynArray:
      return from->Kind == TTypeKind::Nil ||
             (from->Kind == TTypeKind::DynArray && (from->Elem == to->Elem || Compatible(from->Elem, to->Elem)) &&
              G.Cell(from->Elem) == G.Cell(to->Elem));
    case TTypeKind::Set:
      return from->Kind == TTypeKind::Set && (!from->Elem || !to->Elem || Compatible(from->Elem, to->Elem));
    case TTypeKind::Variant:
      return from->Kind != TTypeKind::Void && from->Kind != TTypeKind::Array && from->Kind != TTypeKind::Record &&
             from->Kind != TTypeKind::DynArray && from->Kind != TTypeKind::Set;
    default: break;
  }
  return false;
}

TOperand TParser::Coerce(TOperand op, TType* to, const char* context) {
  TType* from = op.Type;
  if (!from || from->Kind == TTypeKind::Void) Error(std::string("Expression expected") + (context ? context : ""));
  if (from == to) return op;
  if (from->Kind == TTypeKind::Enum && to->Kind == TTypeKind::Enum && from->Elem && from->Elem == to) return op;
  if (to->Kind == TTypeKind::Variant && from->Kind == TTypeKind::Char) op = Coerce(std::move(op), S.Types.String, nullptr);
  if (!Compatible(from, to)) Error("Incompatible types: '" + TypeName(to) + "' and '" + TypeName(from) + "'");
  if (from->Kind == TTypeKind::Variant && to->Kind != TTypeKind::Variant) {
    const int v = Load(op);
    const int reg = B().Temp(Cell(to));
    B().Emit(OP_VUNBOX, reg, v);
    FreeOp(op);
    return RegOp(to, reg, true);
  }
  if (op.Mode == TOperand::omConst) {
    if (to->Kind == TTypeKind::Float && from->Kind == TTypeKind::Int) {
      op.K.F = static_cast<double>(op.K.I);
    } else if (to->Kind == TTypeKind::String && from->Kind == TTypeKind::Char) {
      op.K.S = std::string(1, static_cast<char>(op.K.I));
    } else if (to->IsOrdinal() && (op.K.I < to->Low || op.K.I > to->High)) {
      if (to->Kind != TTypeKind::Int || !(to->Wide || to->High == INT32_MAX))
        Error("Constant expression violates subrange bounds");
      op.K.I = static_cast<int32_t>(op.K.I);
    } else if (to->Kind == TTypeKind::Variant) {
      const int reg = B().Temp(Cell(to));
      const int v = Load(op);
      B().Emit(OP_VBOX, reg, v);
      FreeOp(op);
      return RegOp(to, reg, true);
    }
    op.Type = op.K.Type = to;
    return op;
  }
  if (to->Kind == TTypeKind::Variant) {
    const int v = Load(op);
    const int reg = B().Temp(Cell(to));
    B().Emit(OP_VBOX, reg, v);
    FreeOp(op);
    return RegOp(to, reg, true);
  }
  if (to->Kind == TTypeKind::Float && from->Kind == TTypeKind::Int) {
    const int v = Load(op);
    const int reg = B().Temp(Cell(to));
    B().Emit(OP_I2F, reg, v);
    FreeOp(op);
    return RegOp(to, reg, true);
  }
  if (to->Kind == TTypeKind::String && from->Kind == TTypeKind::Char) {
    const int v = Load(op);
    const int reg = B().Temp(Cell(to));
    B().Emit(OP_CH2S, reg, v);
    FreeOp(op);
    return RegOp(to, reg, true);
  }
  if (to->Kind == TTypeKind::Int && from->Kind == TTypeKind::Int && (from->Low < to->Low || from->High > to->High) &&
      to != S.Types.Int64) {
    const int v = Load(op);
    const int reg = B().Temp(Cell(to));
    B().Emit(OP_CVT, reg, v, to->Convert);
    FreeOp(op);
    return RegOp(to, reg, true);
  }
  op.Type = to;
  return op;
}

TType* TParser::ArithType(TType* a, TType* b) {
  return (a->Wide || b->Wide) ? S.Types.Int64 : S.Types.Integer;
}

// expression = simple [("=" | "<>" | "<" | "<=" | ">" | ">=" | "in" | "is") simple]
TOperand TParser::Expression() {
  if (++Depth > ScriptLimits::MaxNesting) Error("Expression too complex");
  TOperand l = SimpleExpression();
  for (;;) {
    const TToken at = Here();
    const TTok t = Tok.Kind;
    if (t == TTok::Eq || t == TTok::Ne || t == TTok::Lt || t == TTok::Le || t == TTok::Gt || t == TTok::Ge) {
      Next();
      TOperand r = SimpleExpression();
      l = Compare(t, std::move(l), std::move(r), at);
    } else if (t == TTok::kwIN) {
      Next();
      l = InTest(std::move(l));
    } else if (t == TTok::kwIS) {
      Next();
      const std::string name = ExpectIdent();
      TClassType* c = S.FindClass(name);
      if (!c) ErrorAt(Prev, "Class type expected");
      if (l.Type->Kind != TTypeKind::Class && l.Type->Kind != TTypeKind::Nil) Error("Object expected");
      const int o = Load(l);
      const int reg = B().Temp(Cell(S.Types.Boolean));
      B().Emit(OP_OIS, reg, o, G.ClassIndex(c));
      FreeOp(l);
      l = RegOp(S.Types.Boolean, reg, true);
    } else {
      break;
    }
  }
  --Depth;
  return l;
}

// simple = term {("+" | "-" | "or" | "xor") term}
TOperand TParser::SimpleExpression() {
  TOperand l = Term();
  for (;;) {
    const TToken at = Here();
    const TTok t = Tok.Kind;
    if (t != TTok::Plus && t != TTok::Minus && t != TTok::kwOR && t != TTok::kwXOR) break;
    Next();
    if (t == TTok::kwOR && l.Type->Kind == TTypeKind::Bool) {
      // Short-circuit: the right side runs only when the left is false.
      const int reg = LoadTemp(l);
      const size_t skip = B().EmitJump(OP_JT, reg);
      TOperand r = Coerce(Term(), S.Types.Boolean, nullptr);
      LoadInto(r, reg);
      B().PatchHere(skip);
      l = RegOp(S.Types.Boolean, reg, true);
      continue;
    }
    l = Binary(t, std::move(l), Term(), at);
  }
  return l;
}

// term = factor {("*" | "/" | "div" | "mod" | "and" | "shl" | "shr" | "as") factor}
TOperand TParser::Term() {
  TOperand l = Factor();
  for (;;) {
    const TToken at = Here();
    const TTok t = Tok.Kind;
    if (t == TTok::kwAS) {
      Next();
      const std::string name = ExpectIdent();
      TClassType* c = S.FindClass(name);
      if (!c) ErrorAt(Prev, "Class type expected");
      l = Cast(c->Type, std::move(l));
      continue;
    }
    if (t != TTok::Star && t != TTok::Slash && t != TTok::kwDIV && t != TTok::kwMOD && t != TTok::kwAND &&
        t != TTok::kwSHL && t != TTok::kwSHR)
      break;
    Next();
    if (t == TTok::kwAND && l.Type->Kind == TTypeKind::Bool) {
      const int reg = LoadTemp(l);
      const size_t skip = B().EmitJump(OP_JF, reg);
      TOperand r = Coerce(Factor(), S.Types.Boolean, nullptr);
      LoadInto(r, reg);
      B().PatchHere(skip);
      l = RegOp(S.Types.Boolean, reg, true);
      continue;
    }
    l = Binary(t, std::move(l), Factor(), at);
  }
  return l;
}

// factor = number | string | "nil" | "(" expression ")" | "not" factor | ("-" | "+") factor
//        | "[" set "]" | designator
TOperand TParser::Factor() {
  const TToken at = Here();
  switch (Tok.Kind) {
    case TTok::Int: {
      const int64_t v = Tok.Int;
      Next();
      return ConstOp(v >= INT32_MIN && v <= INT32_MAX ? S.Types.Integer : S.Types.Int64, v);
    }
    case TTok::Float: {
      TOperand op = ConstOp(S.Types.Float, 0);
      op.K.F = Tok.Float;
      Next();
      return op;
    }
    case TTok::Str: {
      TOperand op;
      if (Tok.Text.size() == 1) {
        op = ConstOp(S.Types.Char, static_cast<uint8_t>(Tok.Text[0]));
      } else {
        op = ConstOp(S.Types.String, 0);
        op.K.S = Tok.Text;
      }
      Next();
      return Postfix(std::move(op));
    }
    case TTok::kwNIL: Next(); return ConstOp(S.Types.Nil, 0);
    case TTok::LParen: {
      Next();
      TOperand op = Expression();
      Expect(TTok::RParen);
      return Postfix(std::move(op));
    }
    case TTok::kwNOT: Next(); return Not(Factor());
    case TTok::Minus: Next(); return Negate(Factor());
    case TTok::Plus: {
      Next();
      TOperand op = Factor();
      if (!IsNumeric(op.Type)) Error("Number expected");
      return op;
    }
    case TTok::LBrack: Next(); return SetConstructor(nullptr);
    case TTok::Ident: return Designator();
    default: ErrorAt(at, "Expression expected");
  }
}

TOperand TParser::Not(TOperand v) {
  if (v.Type->Kind == TTypeKind::Bool) {
    if (v.Mode == TOperand::omConst) return ConstOp(S.Types.Boolean, !v.K.I);
    if (v.Mode == TOperand::omCmp) {
      v.CmpOp = NegateJump(v.CmpOp);
      return v;
    }
    const int r = Load(v);
    const int reg = B().Temp(Cell(S.Types.Boolean));
    B().Emit(OP_BNOT, reg, r);
    FreeOp(v);
    return RegOp(S.Types.Boolean, reg, true);
  }
  if (!IsIntLike(v.Type)) Error("Incompatible types: 'not' needs a Boolean or an integer");
  if (v.Mode == TOperand::omConst) return ConstOp(v.Type->Wide ? S.Types.Int64 : S.Types.Integer, ~v.K.I);
  TType* t = v.Type->Wide ? S.Types.Int64 : S.Types.Integer;
  const int r = Load(v);
  const int reg = B().Temp(Cell(t));
  B().Emit(OP_NOT, reg, r);
  FreeOp(v);
  return RegOp(t, reg, true);
}

TOperand TParser::Negate(TOperand v) {
  if (!IsNumeric(v.Type)) Error("Number expected");
  if (v.Mode == TOperand::omConst) {
    if (v.Type->Kind == TTypeKind::Float) {
      v.K.F = -v.K.F;
      return v;
    }
    const int64_t n = static_cast<int64_t>(0 - static_cast<uint64_t>(v.K.I));
    return ConstOp(n >= INT32_MIN && n <= INT32_MAX ? S.Types.Integer : S.Types.Int64, n);
  }
  TType* t = v.Type->Kind == TTypeKind::Float ? S.Types.Float : ArithType(v.Type, v.Type);
  const int r = Load(v);
  const int reg = B().Temp(Cell(t));
  B().Emit(t->Kind == TTypeKind::Float ? OP_FNEG : (t->Wide ? OP_NEGL : OP_NEG), reg, r);
  FreeOp(v);
  return RegOp(t, reg, true);
}

TOperand TParser::Binary(TTok op, TOperand l, TOperand r, const TToken& at) {
  if (l.Type && r.Type && (l.Type->Kind == TTypeKind::Variant) != (r.Type->Kind == TTypeKind::Variant)) {
    // A variant operand takes the type of the other side.
    TOperand& v = l.Type->Kind == TTypeKind::Variant ? l : r;
    TType* other = (l.Type->Kind == TTypeKind::Variant ? r : l).Type;
    v = Coerce(std::move(v), other->Kind == TTypeKind::Char ? S.Types.String : other, nullptr);
  }
  TType* lt = l.Type;
  TType* rt = r.Type;
  if (!lt || !rt || lt->Kind == TTypeKind::Void || rt->Kind == TTypeKind::Void) ErrorAt(at, "Expression expected");
  const bool bothConst = l.Mode == TOperand::omConst && r.Mode == TOperand::omConst;
  auto emit3 = [&](uint8_t code, TType* result, TOperand& a, TOperand& b) {
    const int ra = Load(a);
    const int rb = Load(b);
    FreeOp(a);
    FreeOp(b);
    const int reg = B().Temp(Cell(result));
    B().Emit(code, reg, ra, rb);
    return RegOp(result, reg, true);
  };
  // Strings and characters: concatenation.
  if (op == TTok::Plus && IsStringLike(lt) && IsStringLike(rt)) {
    if (bothConst) {
      TOperand c = ConstOp(S.Types.String, 0);
      c.K.S = (lt->Kind == TTypeKind::Char ? std::string(1, static_cast<char>(l.K.I)) : l.K.S) +
              (rt->Kind == TTypeKind::Char ? std::string(1, static_cast<char>(r.K.I)) : r.K.S);
      return c;
    }
    l = Coerce(std::move(l), S.Types.String, nullptr);
    r = Coerce(std::move(r), S.Types.String, nullptr);
    return emit3(OP_SCAT, S.Types.String, l, r);
  }
  // Sets.
  if (lt->Kind == TTypeKind::Set && rt->Kind == TTypeKind::Set &&
      (op == TTok::Plus || op == TTok::Minus || op == TTok::Star)) {
    TType* t = lt->Elem ? lt : rt;
    if (bothConst) {
      const int64_t v = op == TTok::Plus ? (l.K.I | r.K.I) : op == TTok::Minus ? (l.K.I & ~r.K.I) : (l.K.I & r.K.I);
      return ConstOp(t, v);
    }
    return emit3(op == TTok::Plus ? OP_OR : op == TTok::Minus ? OP_ANDN : OP_AND, t, l, r);
  }
  // Booleans (the short-circuit forms are handled by the callers).
  if (lt->Kind == TTypeKind::Bool && rt->Kind == TTypeKind::Bool &&
      (op == TTok::kwAND || op == TTok::kwOR || op == TTok::kwXOR)) {
    if (bothConst)
      return ConstOp(S.Types.Boolean, op == TTok::kwAND ? (l.K.I & r.K.I) : op == TTok::kwOR ? (l.K.I | r.K.I) : (l.K.I ^ r.K.I));
    return emit3(op == TTok::kwAND ? OP_AND : op == TTok::kwOR ? OP_OR : OP_XOR, S.Types.Boolean, l, r);
  }
  if (!IsNumeric(lt) || !IsNumeric(rt)) ErrorAt(at, "Incompatible types: '" + TypeName(lt) + "' and '" + TypeName(rt) + "'");
  const bool real = op == TTok::Slash || lt->Kind == TTypeKind::Float || rt->Kind == TTypeKind::Float;
  if (real) {
    if (op != TTok::Plus && op != TTok::Minus && op != TTok::Star && op != TTok::Slash)
      ErrorAt(at, "Operator not applicable to this operand type");
    l = Coerce(std::move(l), S.Types.Float, nullptr);
    r = Coerce(std::move(r), S.Types.Float, nullptr);
    if (bothConst) {
      const double a = l.K.F, b = r.K.F;
      if (op == TTok::Slash && b == 0) ErrorAt(at, "Division by zero");
      TOperand c = ConstOp(S.Types.Float, 0);
      c.K.F = op == TTok::Plus ? a + b : op == TTok::Minus ? a - b : op == TTok::Star ? a * b : a / b;
      return c;
    }
    return emit3(op == TTok::Plus ? OP_FADD : op == TTok::Minus ? OP_FSUB : op == TTok::Star ? OP_FMUL : OP_FDIV,
                 S.Types.Float, l, r);
  }
  TType* t = ArithType(lt, rt);
  const bool wide = t->Wide;
  if (bothConst) {
    const int64_t a = l.K.I, b = r.K.I;
    const uint64_t ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
    int64_t v = 0;
    switch (op) {
      case TTok::Plus: v = static_cast<int64_t>(ua + ub); break;
      case TTok::Minus: v = static_cast<int64_t>(ua - ub); break;
      case TTok::Star: v = static_cast<int64_t>(ua * ub); break;
      case TTok::kwDIV:
      case TTok::kwMOD:
        if (b == 0) ErrorAt(at, "Division by zero");
        if (b == -1) v = op == TTok::kwDIV ? static_cast<int64_t>(0 - ua) : 0;
        else v = op == TTok::kwDIV ? a / b : a % b;
        break;
      case TTok::kwAND: v = a & b; break;
      case TTok::kwOR: v = a | b; break;
      case TTok::kwXOR: v = a ^ b; break;
      case TTok::kwSHL: v = wide ? static_cast<int64_t>(ua << (b & 63)) : static_cast<int32_t>(static_cast<uint32_t>(a) << (b & 31)); break;
      case TTok::kwSHR: v = wide ? static_cast<int64_t>(ua >> (b & 63)) : static_cast<int32_t>(static_cast<uint32_t>(a) >> (b & 31)); break;
      default: ErrorAt(at, "Operator not applicable to this operand type");
    }
    // A folded Integer expression wraps like the run-time one; a literal beyond 32 bits widens.
    if (!wide && (op == TTok::Plus || op == TTok::Minus || op == TTok::Star) &&
        (v < INT32_MIN || v > INT32_MAX) && (a < INT32_MIN || a > INT32_MAX || b < INT32_MIN || b > INT32_MAX))
      return ConstOp(S.Types.Int64, v);
    if (!wide) v = static_cast<int32_t>(v);
    return ConstOp(t, v);
  }
  if ((op == TTok::Plus || op == TTok::Minus) && r.Mode == TOperand::omConst &&
      Fits16(op == TTok::Minus ? -r.K.I : r.K.I)) {
    const int ra = Load(l);
    FreeOp(l);
    const int reg = B().Temp(Cell(t));
    B().Emit(wide ? OP_ADDLK : OP_ADDK, reg, ra, static_cast<uint16_t>(static_cast<int16_t>(op == TTok::Minus ? -r.K.I : r.K.I)));
    return RegOp(t, reg, true);
  }
  if (op == TTok::Plus && l.Mode == TOperand::omConst && Fits16(l.K.I)) {
    const int rb = Load(r);
    FreeOp(r);
    const int reg = B().Temp(Cell(t));
    B().Emit(wide ? OP_ADDLK : OP_ADDK, reg, rb, static_cast<uint16_t>(static_cast<int16_t>(l.K.I)));
    return RegOp(t, reg, true);
  }
  uint8_t code;
  switch (op) {
    case TTok::Plus: code = wide ? OP_ADDL : OP_ADD; break;
    case TTok::Minus: code = wide ? OP_SUBL : OP_SUB; break;
    case TTok::Star: code = wide ? OP_MULL : OP_MUL; break;
    case TTok::kwDIV: code = wide ? OP_DIVL : OP_DIV; break;
    case TTok::kwMOD: code = wide ? OP_MODL : OP_MOD; break;
    case TTok::kwAND: code = OP_AND; break;
    case TTok::kwOR: code = OP_OR; break;
    case TTok::kwXOR: code = OP_XOR; break;
    case TTok::kwSHL: code = wide ? OP_SHLL : OP_SHL; break;
    case TTok::kwSHR: code = wide ? OP_SHRL : OP_SHR; break;
    default: ErrorAt(at, "Operator not applicable to this operand type");
  }
  return emit3(code, t, l, r);
}

TOperand TParser::Compare(TTok op, TOperand l, TOperand r, const TToken& at) {
  if (l.Type && r.Type && (l.Type->Kind == TTypeKind::Variant) != (r.Type->Kind == TTypeKind::Variant)) {
    // A variant operand takes the type of the other side.
    TOperand& v = l.Type->Kind == TTypeKind::Variant ? l : r;
    TType* other = (l.Type->Kind == TTypeKind::Variant ? r : l).Type;
    v = Coerce(std::move(v), other->Kind == TTypeKind::Char ? S.Types.String : other, nullptr);
  }
  TType* lt = l.Type;
  TType* rt = r.Type;
  if (!lt || !rt || lt->Kind == TTypeKind::Void || rt->Kind == TTypeKind::Void) ErrorAt(at, "Expression expected");
  uint8_t jump = JumpOfToken(op);
  const bool bothConst = l.Mode == TOperand::omConst && r.Mode == TOperand::omConst;
  auto valueCompare = [&](TValueKind k) {
    const int ra = Load(l);
    const int rb = Load(r);
    FreeOp(l);
    FreeOp(r);
    const int reg = B().Temp(Cell(S.Types.Boolean));
    B().Emit(ValueCompare(jump, k), reg, ra, rb);
    return RegOp(S.Types.Boolean, reg, true);
  };
  // Ordinals of one family (characters with characters, enumerations with their own kind).
  const bool ordinal = lt->IsOrdinal() && rt->IsOrdinal() &&
                       (lt->Kind == rt->Kind || (IsIntLike(lt) && IsIntLike(rt)));
  if (ordinal) {
    if (lt->Kind == TTypeKind::Enum && !Compatible(lt, rt) && !Compatible(rt, lt))
      ErrorAt(at, "Incompatible types: '" + TypeName(lt) + "' and '" + TypeName(rt) + "'");
    if (bothConst) return ConstOp(S.Types.Boolean, Holds(jump, l.K.I < r.K.I ? -1 : l.K.I > r.K.I ? 1 : 0));
    if (l.Mode == TOperand::omConst) {
      std::swap(l, r);
      jump = MirrorJump(jump);
    }
    TOperand c;
    c.Mode = TOperand::omCmp;
    c.Type = S.Types.Boolean;
    c.CmpOp = jump;
    c.Reg = Load(l);
    c.Temp = l.Temp;
    if (r.Mode == TOperand::omConst && Fits16(r.K.I)) {
      c.ConstIndex = r.K.I;
    } else {
      c.Index = Load(r);
      c.IndexTemp = r.Temp;
    }
    return c;
  }
  if (IsNumeric(lt) && IsNumeric(rt)) {
    l = Coerce(std::move(l), S.Types.Float, nullptr);
    r = Coerce(std::move(r), S.Types.Float, nullptr);
    if (bothConst) return ConstOp(S.Types.Boolean, Holds(jump, l.K.F < r.K.F ? -1 : l.K.F > r.K.F ? 1 : 0));
    return valueCompare(TValueKind::Float);
  }
  if (IsStringLike(lt) && IsStringLike(rt)) {
    l = Coerce(std::move(l), S.Types.String, nullptr);
    r = Coerce(std::move(r), S.Types.String, nullptr);
    if (bothConst) return ConstOp(S.Types.Boolean, Holds(jump, l.K.S.compare(r.K.S)));
    return valueCompare(TValueKind::Str);
  }
  const bool objects = (lt->Kind == TTypeKind::Class || lt->Kind == TTypeKind::Nil) &&
                       (rt->Kind == TTypeKind::Class || rt->Kind == TTypeKind::Nil);
  if (objects && (op == TTok::Eq || op == TTok::Ne)) {
    if (bothConst) return ConstOp(S.Types.Boolean, op == TTok::Eq);
    l.Type = r.Type = S.Types.Nil;  // compared as object references
    const int ra = Load(l);
    const int rb = Load(r);
    FreeOp(l);
    FreeOp(r);
    const int reg = B().Temp(Cell(S.Types.Boolean));
    B().Emit(op == TTok::Eq ? OP_OEQ : OP_ONE, reg, ra, rb);
    return RegOp(S.Types.Boolean, reg, true);
  }
  if (lt->Kind == TTypeKind::Set && rt->Kind == TTypeKind::Set && (op == TTok::Eq || op == TTok::Ne)) {
    if (bothConst) return ConstOp(S.Types.Boolean, (l.K.I == r.K.I) == (op == TTok::Eq));
    return valueCompare(TValueKind::Int);
  }
  ErrorAt(at, "Incompatible types: '" + TypeName(lt) + "' and '" + TypeName(rt) + "'");
}

// in-test = expression "in" (set-constructor | set-expression). A literal set tests its elements and
// ranges directly, so it works for any ordinal, also beyond the 64 members of a set variable.
TOperand TParser::InTest(TOperand l) {
  if (!l.Type->IsOrdinal()) Error("Ordinal type required");
  if (Tok.Kind == TTok::LBrack) {
    Next();
    const int v = LoadTemp(l);
    const int reg = B().Temp(Cell(S.Types.Boolean));
    B().EmitImm(OP_LOADI, reg, 1);
    std::vector<size_t> yes;
    if (Tok.Kind != TTok::RBrack) {
      do {
        TOperand lo = Expression();
        if (!lo.Type->IsOrdinal()) Error("Ordinal type required");
        if (Accept(TTok::DotDot)) {
          TOperand hi = Expression();
          const int rl = Load(lo), rh = Load(hi);
          const size_t below = B().EmitJump(OP_JLT, v, rl);
          yes.push_back(B().EmitJump(OP_JLE, v, rh));
          B().PatchHere(below);
          FreeOp(lo);
          FreeOp(hi);
        } else if (lo.Mode == TOperand::omConst && Fits16(lo.K.I)) {
          yes.push_back(B().Emit(OP_JEQK, v, static_cast<uint16_t>(static_cast<int16_t>(lo.K.I))));
        } else {
          const int rl = Load(lo);
          yes.push_back(B().EmitJump(OP_JEQ, v, rl));
          FreeOp(lo);
        }
      } while (Accept(TTok::Comma));
    }
    Expect(TTok::RBrack);
    B().EmitImm(OP_LOADI, reg, 0);
    B().PatchListHere(yes);
    FreeOp(l);
    return RegOp(S.Types.Boolean, reg, true);
  }
  TOperand set = SimpleExpression();
  if (set.Type->Kind != TTypeKind::Set) Error("Set type expected");
  const int rs = Load(set);
  const int rv = Load(l);
  FreeOp(set);
  FreeOp(l);
  const int reg = B().Temp(Cell(S.Types.Boolean));
  B().Emit(OP_INSET, reg, rv, rs);
  return RegOp(S.Types.Boolean, reg, true);
}

// set = "[" [element {"," element}] "]";  element = expression [".." expression]
TOperand TParser::SetConstructor(TType* elemHint) {
  TType* t = S.Types.New(TTypeKind::Set);
  t->Elem = elemHint;
  int64_t mask = 0;
  int reg = -1;
  if (Tok.Kind != TTok::RBrack) {
    do {
      TOperand lo = Expression();
      if (!lo.Type->IsOrdinal()) Error("Ordinal type required");
      if (!t->Elem) t->Elem = lo.Type->Kind == TTypeKind::Int ? S.Types.Integer : lo.Type;
      if (Accept(TTok::DotDot)) {
        TOperand hi = Expression();
        if (lo.Mode != TOperand::omConst || hi.Mode != TOperand::omConst) Error("Constant expression expected");
        for (int64_t v = lo.K.I; v <= hi.K.I; ++v) {
          if (v < 0 || v > ScriptLimits::MaxSetOrdinal) Error("Set element out of range (0..63)");
          mask |= int64_t{1} << v;
        }
      } else if (lo.Mode == TOperand::omConst) {
        if (lo.K.I < 0 || lo.K.I > ScriptLimits::MaxSetOrdinal) Error("Set element out of range (0..63)");
        mask |= int64_t{1} << lo.K.I;
      } else {
        const int rv = Load(lo);
        FreeOp(lo);
        const int bit = B().Temp(Cell(S.Types.Integer));
        B().Emit(OP_BIT, bit, rv);
        if (reg < 0) {
          reg = bit;
        } else {
          B().Emit(OP_OR, reg, reg, bit);
          B().Free(bit);
        }
      }
    } while (Accept(TTok::Comma));
  }
  Expect(TTok::RBrack);
  if (reg < 0) return ConstOp(t, mask);
  if (mask) {
    TOperand m = ConstOp(t, mask);
    const int rm = Load(m);
    B().Emit(OP_OR, reg, reg, rm);
    FreeOp(m);
  }
  return RegOp(t, reg, true);
}

TOperand TParser::Cast(TType* to, TOperand v) {
  TType* from = v.Type;
  if (to->Kind == TTypeKind::Class) {
    if (from->Kind == TTypeKind::Nil) return ConstOp(to, 0);
    if (from->Kind != TTypeKind::Class) Error("Invalid typecast");
    if (from->Class->InheritsFrom(to->Class)) {
      v.Type = to;
      return v;
    }
    const int o = Load(v);
    FreeOp(v);
    const int reg = B().Temp(Cell(to));
    B().Emit(OP_OAS, reg, o, G.ClassIndex(to->Class));
    return RegOp(to, reg, true);
  }
  if (to->IsOrdinal() && from->IsOrdinal()) {
    if (v.Mode == TOperand::omConst) {
      int64_t x = v.K.I;
      switch (to->Convert) {
        case cvInt32: if (!to->Wide) x = static_cast<int32_t>(x); break;
        case cvUInt32: x = static_cast<uint32_t>(x); break;
        case cvInt16: x = static_cast<int16_t>(x); break;
        case cvUInt16: x = static_cast<uint16_t>(x); break;
        case cvInt8: x = static_cast<int8_t>(x); break;
        case cvUInt8: x = static_cast<uint8_t>(x); break;
        default: x = x != 0; break;
      }
      return ConstOp(to, x);
    }
    if (to == S.Types.Int64 || (from->Low >= to->Low && from->High <= to->High)) {
      v.Type = to;
      return v;
    }
    const int r = Load(v);
    FreeOp(v);
    const int reg = B().Temp(Cell(to));
    B().Emit(OP_CVT, reg, r, to->Convert);
    return RegOp(to, reg, true);
  }
  if (to->Kind == TTypeKind::Float && IsNumeric(from)) return Coerce(std::move(v), to, nullptr);
  if (to->Kind == TTypeKind::String && IsStringLike(from)) return Coerce(std::move(v), to, nullptr);
  if (to->Kind == TTypeKind::Variant || from->Kind == TTypeKind::Variant) return Coerce(std::move(v), to, nullptr);
  Error("Invalid typecast");
}

void TParser::CondJump(TOperand cond, bool jumpIf, std::vector<size_t>& jumps, const TToken& at) {
  if (!cond.Type || cond.Type->Kind != TTypeKind::Bool) {
    if (cond.Type && cond.Type->Kind == TTypeKind::Variant) cond = Coerce(std::move(cond), S.Types.Boolean, nullptr);
    else ErrorAt(at, "Type of expression must be BOOLEAN");
  }
  if (cond.Mode == TOperand::omConst) {
    if ((cond.K.I != 0) == jumpIf) jumps.push_back(B().EmitJump(OP_JMP));
    return;
  }
  if (cond.Mode == TOperand::omCmp) {
    const uint8_t op = jumpIf ? cond.CmpOp : NegateJump(cond.CmpOp);
    if (cond.Index < 0) {
      jumps.push_back(B().Emit(static_cast<uint8_t>(op - OP_JEQ + OP_JEQK), cond.Reg,
                               static_cast<uint16_t>(static_cast<int16_t>(cond.ConstIndex))));
    } else {
      jumps.push_back(B().EmitJump(op, cond.Reg, cond.Index));
    }
    FreeOp(cond);
    return;
  }
  const int r = Load(cond);
  FreeOp(cond);
  jumps.push_back(B().EmitJump(jumpIf ? OP_JT : OP_JF, r));
}

// designator = identifier {"." identifier | "[" expressions "]" | "(" arguments ")"}
TOperand TParser::Designator() {
  const TToken at = Here();
  const std::string name = ExpectIdent();
  return Postfix(Identifier(name, at));
}

TOperand TParser::Postfix(TOperand op) {
  for (;;) {
    const TToken at = Here();
    if (Tok.Kind == TTok::Dot) {
      Next();
      const TToken nameAt = Here();
      const std::string name = ExpectIdent();
      const std::string up = UpperName(name);
      if (op.Mode == TOperand::omTypeRef) {
        TClassType* c = op.Type->Class;
        if (!c) ErrorAt(nameAt, "Class type expected");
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
        if (k == op.Type->Fields.size()) ErrorAt(nameAt, "Unknown identifier '" + name + "'");
        TType* ft = op.Type->Fields[k].Type;
        const bool assignable = op.Assignable;
        const int rec = LoadTemp(op);
        TOperand e;
        e.Mode = TOperand::omElem;
        e.Type = ft;
        e.Reg = rec;
        e.Temp = true;
        e.ConstIndex = static_cast<int64_t>(k);
        e.Assignable = assignable;
        op = std::move(e);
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
        if (op.Type->Kind == TTypeKind::String) {
          TOperand idx = Coerce(Expression(), S.Types.Integer, nullptr);
          TOperand c;
          c.Mode = TOperand::omStrChar;
          c.Type = S.Types.Char;
          c.Assignable = op.Assignable;
          c.Base = std::make_shared<TOperand>(std::move(op));
          c.Index = LoadTemp(idx);
          c.IndexTemp = true;
          op = std::move(c);
        } else if (op.Type->Kind == TTypeKind::Class) {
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
      TOperand v = Expression();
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
  const int a = LoadTemp(arr);
  TOperand e;
  e.Mode = TOperand::omElem;
  e.Type = t->Elem;
  e.Reg = a;
  e.Temp = true;
  e.Assignable = assignable;
  if (idx.Mode == TOperand::omConst) {
    const int64_t k = idx.K.I - low;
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

TOperand TParser::MemberOf(TOperand object, const std::string& name, const TToken& at) {
  TClassType* c = object.Type->Class;
  const std::string up = UpperName(name);
  const TMethod* m = c->FindMethod(up);
  if (m) {
    if (m->Constructor) ErrorAt(at, "Constructor called on an object");
    return CallHost(TImport::Method, m->Owner, m->Name, m->Sig, &object, at);
  }
  const TProperty* p = c->FindProperty(up);
  if (p) {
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

std::vector<TOperand> TParser::ArgumentList() {
  std::vector<TOperand> args;
  if (Accept(TTok::LParen)) {
    if (Tok.Kind != TTok::RParen) {
      do args.push_back(Expression());
      while (Accept(TTok::Comma));
    }
    Expect(TTok::RParen);
  }
  return args;
}

namespace {
char SigLetter(const TType* t) {
  switch (t->CellKind()) {
    case TValueKind::Float: return 'F';
    case TValueKind::Str: return 'S';
    case TValueKind::Obj: return 'O';
    default: return 'I';
  }
}
}  // namespace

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
        arg = Expression();
      }
    }
    ++given;
    const int reg = base + first + static_cast<int>(i);
    if (p.Mode == TParamMode::Var || p.Mode == TParamMode::Out) {
      if (arg.Type != p.Type && !(arg.Type && p.Type && G.Cell(arg.Type) == G.Cell(p.Type) &&
                                  (arg.Type->Kind == p.Type->Kind)))
        ErrorAt(at, "Types of actual and formal var parameters must be identical");
      MakeRef(arg, reg, at);
      continue;
    }
    if (p.OpenArray && arg.Type && (arg.Type->Kind == TTypeKind::Array || arg.Type->Kind == TTypeKind::DynArray) &&
        G.Cell(arg.Type->Elem) == G.Cell(p.Type->Elem)) {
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
  if (given < n) ErrorAt(at, "Not enough actual parameters");
}

TOperand TParser::CallProc(TScriptProc* proc, const TToken& at) {
  std::vector<TCellType> window;
  window.push_back(Cell(proc->Sig.Result ? proc->Sig.Result : S.Types.Integer));
  for (const auto& p : proc->Sig.Params) {
    TCellType c = Cell(p.Type);
    if (p.Mode == TParamMode::Var || p.Mode == TParamMode::Out) c = TCellType{TValueKind::Ref, c.Kind, c.Sub};
    window.push_back(c);
  }
  const int base = B().Window(window);
  ArgumentsInto(proc->Sig, base, 1, nullptr, at);
  B().Emit(OP_CALL, base, proc->Index);
  for (size_t k = 1; k < window.size(); ++k) B().FreeCleared(base + static_cast<int>(k));  // the callee cleared them
  if (!proc->Sig.Result) {
    B().Free(base);
    return NoValue();
  }
  return RegOp(proc->Sig.Result, base, true);
}

TOperand TParser::CallHost(TImport::TKind kind, TClassType* cls, const std::string& name, const TSignature& sig,
                           TOperand* self, const TToken& at, std::vector<TOperand>* preArgs) {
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
  std::vector<TCellType> window;
  window.push_back(Cell(s.Result ? s.Result : S.Types.Integer));
  const bool hasSelf = kind != TImport::Function && kind != TImport::Constructor;
  if (hasSelf) window.push_back(Cell(cls->Type));
  for (const auto& p : s.Params) window.push_back(Cell(p.Type));
  const int base = B().Window(window);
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
  for (size_t k = 1; k < window.size(); ++k) B().FreeCleared(base + static_cast<int>(k));
  if (!s.Result) {
    B().Free(base);
    return NoValue();
  }
  return RegOp(s.Result, base, true);
}

TOperand TParser::ConstructArray(TType* arrayType) {
  // "[a, b, c]" for an open array parameter: a new dynamic array of the parameter's element type.
  TType* elem = arrayType->Elem;
  std::vector<TOperand> items;
  if (Tok.Kind != TTok::RBrack) {
    do {
      TOperand v = Expression();
      if (elem->Kind == TTypeKind::Variant && v.Type->Kind == TTypeKind::Char) v = Coerce(std::move(v), S.Types.String, nullptr);
      v = Coerce(std::move(v), elem, nullptr);
      const int r = LoadTemp(v);
      items.push_back(RegOp(elem, r, true));
    } while (Accept(TTok::Comma));
  }
  Expect(TTok::RBrack);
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

void TParser::MakeRef(TOperand& loc, int reg, const TToken& at) {
  switch (loc.Mode) {
    case TOperand::omReg:
      if (loc.Temp || !loc.Assignable) ErrorAt(at, "Variable required");
      B().Emit(OP_REFR, reg, loc.Reg);
      break;
    case TOperand::omRefReg: B().Emit(OP_MOV, reg, loc.Reg); break;
    case TOperand::omGlobal: B().Emit(OP_REFG, reg, loc.Global); break;
    case TOperand::omElem:
      if (!loc.Assignable) ErrorAt(at, "Variable required");
      if (loc.Index < 0) B().Emit(OP_REFAK, reg, loc.Reg, static_cast<int>(loc.ConstIndex));
      else B().Emit(OP_REFA, reg, loc.Reg, loc.Index);
      break;
    default: ErrorAt(at, "Variable required");
  }
  FreeOp(loc);
}

void TParser::Store(TOperand& target, TOperand value) {
  if (!target.Assignable) Error("Left side cannot be assigned to");
  value = Coerce(std::move(value), target.Type, nullptr);
  switch (target.Mode) {
    case TOperand::omReg: LoadInto(value, target.Reg); break;
    case TOperand::omGlobal: {
      if (target.Type->IsValueArray()) {
        const int t = B().Temp(Cell(target.Type));
        LoadInto(value, t);
        B().Emit(OP_GSET, t, target.Global);
        B().Free(t);
      } else {
        const int r = Load(value);
        B().Emit(OP_GSET, r, target.Global);
      }
      break;
    }
    case TOperand::omRefReg:
    case TOperand::omElem: {
      int r;
      if (target.Type->IsValueArray()) {
        r = B().Temp(Cell(target.Type));
        LoadInto(value, r);
        value = RegOp(target.Type, r, true);
      } else {
        r = Load(value);
      }
      if (target.Mode == TOperand::omRefReg) B().Emit(OP_RSET, target.Reg, r);
      else if (target.Index < 0) B().Emit(OP_ASETK, target.Reg, static_cast<int>(target.ConstIndex), r);
      else B().Emit(OP_ASET, target.Reg, target.Index, r);
      break;
    }
    case TOperand::omProp: {
      std::vector<TOperand> args;
      args.push_back(std::move(value));
      CallHost(TImport::PropWrite, target.Prop->Owner, target.Prop->Name, TSignature{}, &target, Prev, &args);
      return;
    }
    case TOperand::omStrChar: {
      // The string is read, changed (copy on write) and written back to where it lives.
      TOperand& base = *target.Base;
      const int c = Load(value);
      if (base.Mode == TOperand::omReg) {
        B().Emit(OP_SSETC, base.Reg, target.Index, c);
        break;
      }
      const int s = B().Temp(Cell(S.Types.String));
      if (base.Mode == TOperand::omGlobal) B().Emit(OP_GGET, s, base.Global);
      else if (base.Mode == TOperand::omRefReg) B().Emit(OP_RGET, s, base.Reg);
      else if (base.Mode == TOperand::omElem && base.Index < 0) B().Emit(OP_AGETK, s, base.Reg, static_cast<int>(base.ConstIndex));
      else if (base.Mode == TOperand::omElem) B().Emit(OP_AGET, s, base.Reg, base.Index);
      else Error("Left side cannot be assigned to");
      B().Emit(OP_SSETC, s, target.Index, c);
      if (base.Mode == TOperand::omGlobal) B().Emit(OP_GSET, s, base.Global);
      else if (base.Mode == TOperand::omRefReg) B().Emit(OP_RSET, base.Reg, s);
      else if (base.Index < 0) B().Emit(OP_ASETK, base.Reg, static_cast<int>(base.ConstIndex), s);
      else B().Emit(OP_ASET, base.Reg, base.Index, s);
      B().Free(s);
      break;
    }
    default: Error("Left side cannot be assigned to");
  }
  FreeOp(value);
  FreeOp(target);
}
