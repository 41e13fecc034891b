// Expressions: operators with Delphi precedence and semantics, constant folding, conditions, sets and
// type casts.
#include <utility>

#include "ScriptLimits.h"
#include "ScriptParser.h"

using namespace ScriptParse;

namespace {

// Gives the jump that is taken exactly when op is not, so JLT becomes JGE and not JGT. The default
// branch stands for JGT, so op must be one of the six two-register comparison jumps; a
// constant-operand jump passed in would silently come back as JLE. Not and CondJump rely on it to
// invert a pending comparison without extra instructions.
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
// Gives the jump that means the same after the two operands trade places: 5 < X is X > 5, so JLT
// becomes JGT. Equality and inequality do not depend on the order and come back unchanged. This is
// not negation, which would turn JLT into JGE.
uint8_t MirrorJump(uint8_t op) {
  switch (op) {
    case OP_JLT: return OP_JGT;
    case OP_JGT: return OP_JLT;
    case OP_JLE: return OP_JGE;
    case OP_JGE: return OP_JLE;
    default: return op;
  }
}
// Any token that is not one of the first five yields JGE, so the caller must already have checked
// that it holds a relational operator, as Expression does before it calls Compare.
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
// Decides a comparison of two constants while parsing. c is a three-way result of which just the
// sign counts: for 3 < 5 the caller passes -1, and JLT holds because -1 < 0. It must agree with
// what the jump instructions do at run time, or folded and unfolded code would differ.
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

// expression = simple [("=" | "<>" | "<" | "<=" | ">" | ">=" | "in" | "is") simple]
TOperand TParser::Expression() {
  const TNesting nesting(*this, "Expression too complex");
  TOperand l = SimpleExpression();
  // Relational operators share one level and group to the left, so A = B = C compares the result
  // of A = B with C. Each pass leaves its result in l as the left operand of the next.
  for (;;) {
    const TToken at = Here();
    const TTok t = Tok.Kind;
    if (t == TTok::Eq || t == TTok::Ne || t == TTok::Lt || t == TTok::Le || t == TTok::Gt || t == TTok::Ge) {
      Next();
      // The hint has to be set before the right operand is parsed, because Factor takes FSetHint
      // as soon as it starts.
      HintSet(l);
      TOperand r = SimpleExpression();
      l = Compare(t, std::move(l), std::move(r), at);
    } else if (t == TTok::kwIN) {
      Next();
      l = InTest(std::move(l));
    } else if (t == TTok::kwIS) {
      Next();
      TClassType* c = NamedClass();
      if (l.Type->Kind != TTypeKind::Class && l.Type->Kind != TTypeKind::Nil) Error("Object expected");
      const int o = Load(l);
      // The result register is taken while the object's register is still held, so the two are
      // different; the object is released after the instruction has been emitted.
      const int reg = B().Temp(Cell(S.Types.Boolean));
      B().Emit(OP_OIS, reg, o, G.ClassIndex(c));
      FreeOp(l);
      l = RegOp(S.Types.Boolean, reg, true);
    } else {
      break;
    }
  }
  return l;
}

// Boolean "or" (skip on true) and "and" (skip on false): the right operand runs only when the left one
// has not decided the result.
TOperand TParser::ShortCircuit(TOperand Left, uint8_t SkipOp, TOperand (TParser::*Right)()) {
  // The left value is put in a temporary that also serves as the result. If SkipOp jumps, that
  // value is already the answer; if not, the right operand is loaded over it, so both paths meet
  // with the result in reg. For False and X, reg holds 0, JF jumps past the code of X and the
  // result is 0.
  const int reg = LoadTemp(Left);
  const size_t skip = B().EmitJump(SkipOp, reg);
  TOperand r = Coerce((this->*Right)(), S.Types.Boolean, nullptr);
  LoadInto(r, reg);
  B().PatchHere(skip);
  return RegOp(S.Types.Boolean, reg, true);
}

// simple = term {("+" | "-" | "or" | "xor") term}
TOperand TParser::SimpleExpression() {
  TOperand l = Term();
  for (;;) {
    const TToken at = Here();
    const TTok t = Tok.Kind;
    if (t != TTok::Plus && t != TTok::Minus && t != TTok::kwOR && t != TTok::kwXOR) break;
    Next();
    // This must be decided before the right operand is parsed, since parsing it emits its code and
    // the skipping jump has to come first. The right side is read by Term, which keeps "and"
    // binding tighter than "or". An integer "or" goes on to Binary, where both sides are
    // evaluated.
    if (t == TTok::kwOR && l.Type->Kind == TTypeKind::Bool) {
      l = ShortCircuit(std::move(l), OP_JT, &TParser::Term);
      continue;
    }
    HintSet(l);
    l = Binary(t, std::move(l), Term(), at);
  }
  return l;
}

// term = factor {("*" | "/" | "div" | "mod" | "and" | "shl" | "shr" | "as") factor}
TOperand TParser::Term() {
  TOperand l = Factor();
  for (;;) {
    // The position is taken before Next moves on, so an error found in Binary is reported at the
    // operator and not at the operand after it.
    const TToken at = Here();
    const TTok t = Tok.Kind;
    if (t == TTok::kwAS) {
      Next();
      TClassType* c = NamedClass();
      l = Cast(c->Type, std::move(l));
      continue;
    }
    if (t != TTok::Star && t != TTok::Slash && t != TTok::kwDIV && t != TTok::kwMOD && t != TTok::kwAND &&
        t != TTok::kwSHL && t != TTok::kwSHR)
      break;
    Next();
    // The right side is a single factor, so A and B and C becomes two nested skips grouped to the
    // left. Integer operands take the bitwise path through Binary instead.
    if (t == TTok::kwAND && l.Type->Kind == TTypeKind::Bool) {
      l = ShortCircuit(std::move(l), OP_JF, &TParser::Factor);
      continue;
    }
    HintSet(l);
    l = Binary(t, std::move(l), Factor(), at);
  }
  return l;
}

// factor = number | string | "nil" | "(" expression ")" | "not" factor | ("-" | "+") factor
//        | "[" set "]" | "@" designator | designator
TOperand TParser::Factor() {
  const TNesting nesting(*this, "Expression too complex");
  const TToken at = Here();
  // Both hints are taken and cleared at once, so they apply to this factor alone. Without the
  // reset, a hint meant for the outer operand would still be set while a parenthesised expression,
  // an index or an argument inside it is parsed.
  TType* setHint = std::exchange(FSetHint, nullptr);
  TType* routine = std::exchange(FWantRoutine, nullptr);
  switch (Tok.Kind) {
    case TTok::Int: {
      // The value and its flag are copied before Next replaces the token. A literal gets the
      // smallest fitting signed type of the two, so 2147483647 is an Integer and 2147483648 an
      // Int64, unless the lexer marked it unsigned, which makes it a QWord.
      const int64_t v = Tok.Int;
      const bool unsignedLiteral = Tok.Unsigned;
      Next();
      if (unsignedLiteral) return ConstOp(S.Types.QWord, v);
      return ConstOp(v >= INT32_MIN && v <= INT32_MAX ? S.Types.Integer : S.Types.Int64, v);
    }
    case TTok::Float: {
      // As Free Pascal types a real literal: Single when a Single holds it exactly, else Extended.
      const bool single = static_cast<double>(static_cast<float>(Tok.Float)) == Tok.Float;
      // 0.5 survives the trip through float and is a Single, while 0.1 does not and is an
      // Extended. The type alone depends on this: the constant keeps the value of the token in
      // either case.
      TOperand op = ConstOp(single ? S.Types.Single : S.Types.Extended, 0);
      op.K.F = Tok.Float;
      Next();
      return op;
    }
    case TTok::Str: {
      TOperand op;
      // A literal of exactly one character is a Char constant with its code in K.I; an empty or
      // longer one is a String with its text in K.S. The cast to uint8_t keeps codes from 128 up
      // positive, so code 200 does not turn into -56.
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
    // The operand is one factor, so "not" binds tighter than any binary operator: not A = B means
    // (not A) = B.
    case TTok::kwNOT: Next(); return Not(Factor());
    case TTok::Minus: Next(); return Negate(Factor());
    case TTok::Plus: {
      Next();
      TOperand op = Factor();
      if (!IsNumeric(op.Type)) Error("Number expected");
      return op;
    }
    case TTok::LBrack:
      Next();
      // The same bracket opens a set or a dynamic array, and nothing in the bracket itself tells
      // them apart. The hint taken above decides, with a set as the default.
      if (setHint && setHint->Kind == TTypeKind::DynArray) return ConstructArray(setHint);
      return SetConstructor(setHint);
    case TTok::Ident: return Designator(routine);
    case TTok::At: return AddressOf(at);
    default: ErrorAt(at, "Expression expected");
  }
}

// A Boolean constant is folded, and a pending comparison is inverted in place by changing its
// jump, so not (A < B) costs no instruction and can still feed a conditional jump. Other Booleans
// are loaded and inverted in a new register. Integers have their bits flipped in the lower half.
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
  // A constant folds as an integer; a Byte, Word or Cardinal value keeps its type (its own bits flip).
  if (v.Mode == TOperand::omConst) return ConstOp(v.Type->Wide ? S.Types.Int64 : S.Types.Integer, ~v.K.I);
  const TConvert cv = v.Type->Convert;
  TType* t = cv == cvUInt8 ? S.Types.Byte : cv == cvUInt16 ? S.Types.Word : cv == cvUInt32 ? S.Types.Cardinal
             : v.Type == S.Types.QWord ? S.Types.QWord : v.Type->Wide ? S.Types.Int64 : S.Types.Integer;
  // The mask is not applied to the value; it just tells whether the result must be cut back to its
  // type. OP_NOT also flips the bits above a small type, so for a Byte holding 5 the conversion
  // that follows brings -6 back to 250.
  const int64_t mask = t == S.Types.Byte ? 0xFF : t == S.Types.Word ? 0xFFFF : t == S.Types.Cardinal ? int64_t{0xFFFFFFFF} : -1;
  const int r = Load(v);
  const int reg = B().Temp(Cell(t));
  B().Emit(OP_NOT, reg, r);
  if (mask != -1) B().Emit(OP_CVT, reg, reg, cv);
  FreeOp(v);
  return RegOp(t, reg, true);
}

// A record operand first gets the chance to supply its own operator, which works on a copy of v.
// Constants are folded, so a negative literal ends as a plain constant, and anything else is
// negated in a new register.
TOperand TParser::Negate(TOperand v) {
  if (v.Type && v.Type->Kind == TTypeKind::Record) {
    std::vector<TOperand> operands{v};
    TOperand out;
    if (UserOperator("NEGATIVE", operands, Prev, out)) return out;
  }
  if (!IsNumeric(v.Type)) Error("Number expected");
  if (v.Mode == TOperand::omConst) {
    if (v.Type->Kind == TTypeKind::Float) {
      v.K.F = -v.K.F;
      return v;
    }
    // Subtracting in unsigned arithmetic makes the lowest Int64 wrap to itself, where a signed
    // negation would overflow. The type is chosen again from the result: 2147483648 is read as an
    // Int64, but its negation fits 32 bits and becomes an Integer.
    const int64_t n = static_cast<int64_t>(0 - static_cast<uint64_t>(v.K.I));
    return ConstOp(n >= INT32_MIN && n <= INT32_MAX ? S.Types.Integer : S.Types.Int64, n);
  }
  TType* t = v.Type->Kind == TTypeKind::Float ? v.Type : S.Types.Int64;  // in 64 bits, as the other operators
  const int r = Load(v);
  const int reg = B().Temp(Cell(t));
  B().Emit(t->Kind == TTypeKind::Float ? OP_FNEG : (t->Wide ? OP_NEGL : OP_NEG), reg, r);
  FreeOp(v);
  return RegOp(t, reg, true);
}

// Result := A op B in a new temporary of Result's type.
TOperand TParser::EmitBinary(uint8_t code, TType* result, TOperand& a, TOperand& b) {
  // Both operands are loaded before either is released, so the second load cannot take the
  // register of the first. They are released before the result register is requested, which lets
  // the result reuse one of them and keeps long expressions from using up registers.
  const int ra = Load(a);
  const int rb = Load(b);
  FreeOp(a);
  FreeOp(b);
  const int reg = B().Temp(Cell(result));
  B().Emit(code, reg, ra, rb);
  return RegOp(result, reg, true);
}

// The operator a record declares for "L op R", when either operand is a record that has one.
bool TParser::RecordOperator(TTok op, const TOperand& l, const TOperand& r, const TToken& at, TOperand& out) {
  // A false result means the operator is left to the built-in rules, and out is then not to be
  // used. Operators without an entry in the table, such as "and" or "shl", also return false. The
  // operands are copied into the vector, so the caller still owns l and r if no declared operator
  // fits.
  if (!(l.Type && l.Type->Kind == TTypeKind::Record) && !(r.Type && r.Type->Kind == TTypeKind::Record)) return false;
  static const std::pair<TTok, const char*> names[] = {
      {TTok::Plus, "ADD"},           {TTok::Minus, "SUBTRACT"},  {TTok::Star, "MULTIPLY"},
      {TTok::Slash, "DIVIDE"},       {TTok::kwDIV, "INTDIVIDE"}, {TTok::kwMOD, "MODULUS"},
      {TTok::Eq, "EQUAL"},           {TTok::Ne, "NOTEQUAL"},     {TTok::Lt, "LESSTHAN"},
      {TTok::Le, "LESSTHANOREQUAL"}, {TTok::Gt, "GREATERTHAN"},  {TTok::Ge, "GREATERTHANOREQUAL"}};
  for (const auto& [tok, name] : names) {
    if (tok != op) continue;
    std::vector<TOperand> operands{l, r};
    return UserOperator(name, operands, at, out);
  }
  return false;
}

// Before a binary operator: a PChar beside a string or character is read as a string, and a variant
// beside another type takes that type.
void TParser::SameFooting(TOperand& l, TOperand& r) {
  if (l.Type && r.Type && (IsCharPointer(l.Type) ? IsStringLike(r.Type) : IsStringLike(l.Type) && IsCharPointer(r.Type)))
    (IsCharPointer(l.Type) ? l : r) = Coerce(std::move(IsCharPointer(l.Type) ? l : r), S.Types.String, nullptr);
  // This holds when exactly one side is a variant; two variants are left as they are.
  if (l.Type && r.Type && (l.Type->Kind == TTypeKind::Variant) != (r.Type->Kind == TTypeKind::Variant)) {
    TOperand& v = l.Type->Kind == TTypeKind::Variant ? l : r;
    TType* other = (l.Type->Kind == TTypeKind::Variant ? r : l).Type;
    // The variant is converted to the other side's type, so the operator is then chosen as if it
    // had been written with that type. A character is the exception: the variant becomes a String,
    // since its text need not be one character long.
    v = Coerce(std::move(v), other->Kind == TTypeKind::Char ? S.Types.String : other, nullptr);
  }
}

// The cases run from special to general and each returns, so their order matters: record
// operators, pointers, text, arrays, sets, Booleans, reals, then integers. For integers the result
// type t is settled first, because folding, the constant-operand instructions and the register
// form at the end all depend on it.
TOperand TParser::Binary(TTok op, TOperand l, TOperand r, const TToken& at) {
  const TSourceAt position(*this, at);
  TOperand out;
  if (RecordOperator(op, l, r, at, out)) return out;
  SameFooting(l, r);
  // The types are read after SameFooting, which may have replaced an operand. They are not updated
  // later, so they keep describing the operands as they were here, even once l and r have been
  // coerced to String or Float.
  TType* lt = l.Type;
  TType* rt = r.Type;
  if (!lt || !rt || lt->Kind == TTypeKind::Void || rt->Kind == TTypeKind::Void) ErrorAt(at, "Expression expected");
  if (lt->Kind == TTypeKind::Pointer || rt->Kind == TTypeKind::Pointer) return PointerArith(op, std::move(l), std::move(r), at);
  const bool bothConst = l.Mode == TOperand::omConst && r.Mode == TOperand::omConst;
  auto emit3 = [&](uint8_t code, TType* result, TOperand& a, TOperand& b) { return EmitBinary(code, result, a, b); };
  // Strings and characters (arrays of them too): concatenation.
  if (op == TTok::Plus && (IsCharArray(lt) || IsCharArray(rt)) && (IsStringLike(lt) || IsCharArray(lt)) &&
      (IsStringLike(rt) || IsCharArray(rt)))
    return Binary(op, Coerce(std::move(l), S.Types.String, nullptr), Coerce(std::move(r), S.Types.String, nullptr), at);
  if (op == TTok::Plus && IsStringLike(lt) && IsStringLike(rt)) {
    if (bothConst) {
      TOperand c = ConstOp(S.Types.String, 0);
      // A Char constant carries its code in K.I and a String constant its text in K.S, so each
      // side is read according to its own type: 'a' + 'bc' folds to 'abc'.
      c.K.S = (lt->Kind == TTypeKind::Char ? std::string(1, static_cast<char>(l.K.I)) : l.K.S) +
              (rt->Kind == TTypeKind::Char ? std::string(1, static_cast<char>(r.K.I)) : r.K.S);
      return c;
    }
    l = Coerce(std::move(l), S.Types.String, nullptr);
    r = Coerce(std::move(r), S.Types.String, nullptr);
    return emit3(OP_SCAT, S.Types.String, l, r);
  }
  if (op == TTok::Plus && lt->Kind == TTypeKind::DynArray && rt->Kind == TTypeKind::DynArray) {
    if (Cell(lt) != Cell(rt)) ErrorAt(at, "Incompatible types: '" + TypeName(lt) + "' and '" + TypeName(rt) + "'");
    // If the left type is marked Open, the result takes the right operand's type instead.
    return emit3(OP_ACAT, lt->Open ? rt : lt, l, r);
  }
  if (lt->Kind == TTypeKind::Set && rt->Kind == TTypeKind::Set &&
      (op == TTok::Plus || op == TTok::Minus || op == TTok::Star))
    return SetBinary(op, std::move(l), std::move(r), at);
  // Booleans (the short-circuit forms are handled by the callers).
  if (lt->Kind == TTypeKind::Bool && rt->Kind == TTypeKind::Bool &&
      (op == TTok::kwAND || op == TTok::kwOR || op == TTok::kwXOR)) {
    // "and" and "or" can arrive here when the left operand was a variant that SameFooting has just
    // made Boolean. Both sides have been evaluated by then, so no short circuit takes place.
    if (bothConst)
      return ConstOp(S.Types.Boolean, op == TTok::kwAND ? (l.K.I & r.K.I) : op == TTok::kwOR ? (l.K.I | r.K.I) : (l.K.I ^ r.K.I));
    return emit3(op == TTok::kwAND ? OP_AND : op == TTok::kwOR ? OP_OR : OP_XOR, S.Types.Boolean, l, r);
  }
  if (!IsNumeric(lt) || !IsNumeric(rt)) ErrorAt(at, "Incompatible types: '" + TypeName(lt) + "' and '" + TypeName(rt) + "'");
  // "/" gives a real even for two integers, so 7 / 2 is 3.5, while "div" stays with the integer
  // rules below.
  const bool real = op == TTok::Slash || lt->Kind == TTypeKind::Float || rt->Kind == TTypeKind::Float;
  if (real) {
    if (op != TTok::Plus && op != TTok::Minus && op != TTok::Star && op != TTok::Slash)
      ErrorAt(at, "Operator not applicable to this operand type");
    // Currency with any number stays Currency; Single with Single (or an integer) stays Single;
    // Extended (or Comp) with any real is Extended.
    auto is = [&](TType* t) { return lt == t || rt == t; };
    TType* result = is(S.Types.Currency) ? S.Types.Currency
                    : is(S.Types.Extended) || is(S.Types.Comp) ? S.Types.Extended
                    : (lt == S.Types.Single || rt == S.Types.Single) && lt->Kind != rt->Kind ? S.Types.Single
                    : lt == S.Types.Single && rt == S.Types.Single ? S.Types.Single : S.Types.Float;
    // The arithmetic is done in Float whatever the result type is, and the result is converted
    // once at the end. The result type was chosen from lt and rt above, so coercing the operands
    // here does not affect it.
    l = Coerce(std::move(l), S.Types.Float, nullptr);
    r = Coerce(std::move(r), S.Types.Float, nullptr);
    if (bothConst) {
      const double a = l.K.F, b = r.K.F;
      if (op == TTok::Slash && b == 0) ErrorAt(at, "Division by zero");
      TOperand c = ConstOp(S.Types.Float, 0);
      c.K.F = op == TTok::Plus ? a + b : op == TTok::Minus ? a - b : op == TTok::Star ? a * b : a / b;
      return Coerce(std::move(c), result, nullptr);
    }
    TOperand v = emit3(op == TTok::Plus ? OP_FADD : op == TTok::Minus ? OP_FSUB : op == TTok::Star ? OP_FMUL : OP_FDIV,
                       S.Types.Float, l, r);
    if (result == S.Types.Currency) {  // rounded to whole units where it is stored, not before
      v.Type = result;
      return v;
    }
    return Coerce(std::move(v), result, nullptr);
  }
  TType* t = ArithType(lt, rt);
  // Two unsigned values (Byte, Word, Cardinal) add and multiply as QWord in Free Pascal.
  if ((op == TTok::Plus || op == TTok::Star) && l.Mode != TOperand::omConst && r.Mode != TOperand::omConst &&
      lt->Low >= 0 && rt->Low >= 0 && lt->Convert != cvInt32 && rt->Convert != cvInt32 &&
      lt->Convert != cvInt16 && rt->Convert != cvInt16 && lt->Convert != cvInt8 && rt->Convert != cvInt8)
    t = S.Types.QWord;
  // Free Pascal on 64-bit processors adds, subtracts, multiplies and divides 32-bit integers in 64 bits:
  // MaxInt + 1 is 2147483648 until it is stored in an Integer (the store narrows the instruction itself).
  if (!bothConst && !t->Wide && (op == TTok::Plus || op == TTok::Minus || op == TTok::Star || op == TTok::kwDIV))
    t = S.Types.Int64;
  // X and a mask of 0..MaxInt is in the mask's range, X mod a 32-bit constant within the constant's,
  // whatever X is: an Integer, stored without narrowing.
  if (!bothConst && t == S.Types.Int64 && (op == TTok::kwAND || op == TTok::kwMOD)) {
    // A mask may stand on either side of "and", but for "mod" just the divisor limits the result.
    // X and 255 lies in 0..255 and X mod 10 in -9..9, whatever X is.
    const TOperand* k = r.Mode == TOperand::omConst ? &r : op == TTok::kwAND && l.Mode == TOperand::omConst ? &l : nullptr;
    if (k && (op == TTok::kwAND ? k->K.I >= 0 && k->K.I <= INT32_MAX : k->K.I >= -INT32_MAX && k->K.I <= INT32_MAX))
      t = S.Types.Integer;
  }
  const bool wide = t->Wide;
  const bool quotient = op == TTok::kwDIV || op == TTok::kwMOD;
  if ((op == TTok::kwSHL || op == TTok::kwSHR) && lt->Convert == cvUInt32 && lt->Kind == TTypeKind::Int && !bothConst) {
    // A Cardinal shifts in its 32 bits (the count taken mod 32, as the processor does).
    TOperand v = emit3(op == TTok::kwSHL ? OP_SHL : OP_SHR, S.Types.Cardinal, l, r);
    // The shift can leave bits above the lower 32, which a Cardinal must not keep: 2147483648 shl
    // 1 has to end as 0. The conversion works in place on the result register.
    B().Emit(OP_CVT, v.Reg, v.Reg, cvUInt32);
    return v;
  }
  // Quotients of QWords must be handled before the signed code below, since constants are held as
  // int64_t. The highest QWord is stored as -1: signed, -1 div 2 would give 0, while unsigned it
  // gives 9223372036854775807.
  if (t == S.Types.QWord && quotient) {  // unsigned division
    const bool isDiv = op == TTok::kwDIV;
    if (bothConst) {
      if (r.K.I == 0) ErrorAt(at, "Division by zero");
      const uint64_t a = static_cast<uint64_t>(l.K.I), b = static_cast<uint64_t>(r.K.I);
      return ConstOp(t, static_cast<int64_t>(isDiv ? a / b : a % b));
    }
    return emit3(isDiv ? OP_DIVQ : OP_MODQ, t, l, r);
  }
  if (bothConst) {
    const int64_t a = l.K.I, b = r.K.I;
    // Sums, differences and products are formed on the unsigned copies, where overflow wraps by
    // definition; signed overflow is undefined in C++.
    const uint64_t ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
    int64_t v = 0;
    switch (op) {
      case TTok::Plus: v = static_cast<int64_t>(ua + ub); break;
      case TTok::Minus: v = static_cast<int64_t>(ua - ub); break;
      case TTok::Star: v = static_cast<int64_t>(ua * ub); break;
      case TTok::kwDIV:
      case TTok::kwMOD:
        if (b == 0) ErrorAt(at, "Division by zero");
        // The lowest Int64 divided by -1 does not fit an int64_t, and the C++ operators "/" and
        // "%" are undefined for it. The quotient is therefore a wrapping negation, and the
        // remainder is 0 for every dividend.
        if (b == -1) v = op == TTok::kwDIV ? static_cast<int64_t>(0 - ua) : 0;
        else v = op == TTok::kwDIV ? a / b : a % b;
        break;
      case TTok::kwAND: v = a & b; break;
      case TTok::kwOR: v = a | b; break;
      case TTok::kwXOR: v = a ^ b; break;
      // Constant shifts fold in 64 bits, as Free Pascal's (1 shl 32 is 4294967296).
      case TTok::kwSHL: v = static_cast<int64_t>(ua << (b & 63)); break;
      // The shift is done on the unsigned copy, so zeros come in from the left: -1 shr 60 folds to
      // 15. Masking the count with 63 keeps it in the range C++ defines, so a count of 64 shifts
      // by 0.
      case TTok::kwSHR: v = static_cast<int64_t>(ua >> (b & 63)); break;
      default: ErrorAt(at, "Operator not applicable to this operand type");
    }
    // Past High(Int64) a signed sum or product folds to a QWord, as in Free Pascal (High(Int64) + 1).
    if (t != S.Types.QWord && (op == TTok::Plus || op == TTok::Minus || op == TTok::Star)) {
      // The exact result is computed in 128 bits merely to pick the type; v already has the right
      // bits. High(Int64) + 1 is 9223372036854775808, which fits a QWord. A result above the QWord
      // range, such as 4294967296 * 4294967296, or below Low(Int64) keeps the wrapped 64-bit
      // value.
      const __int128 wa = a, wb = b;
      const __int128 exact = op == TTok::Plus ? wa + wb : op == TTok::Minus ? wa - wb : wa * wb;
      if (exact > INT64_MAX && exact <= static_cast<__int128>(UINT64_MAX)) return ConstOp(S.Types.QWord, v);
    }
    // Folded in 64 bits: a result beyond 32 bits is an Int64.
    if (!wide) return ConstOp(v >= INT32_MIN && v <= INT32_MAX ? S.Types.Integer : S.Types.Int64, v);
    return ConstOp(t, v);
  }
  // An operator with a constant operand: the other operand in a register, the constant in the
  // instruction (or its table), so nothing is reloaded each time.
  auto withConstant = [&](TOperand& x, const auto& emit) {
    // The operand is released before the result register is requested, so the two may coincide.
    // The callback receives the result register first and the operand register second.
    const int rx = Load(x);
    FreeOp(x);
    const int reg = B().Temp(Cell(t));
    emit(reg, rx);
    return RegOp(t, reg, true);
  };
  // Subtraction is emitted as an addition of the negated constant, so X - 5 adds -5. The 16-bit
  // test is therefore made on the negated value, and the negation is done unsigned because the
  // lowest Int64 has no positive counterpart.
  if ((op == TTok::Plus || op == TTok::Minus) && r.Mode == TOperand::omConst &&
      Fits16(op == TTok::Minus ? static_cast<int64_t>(0 - static_cast<uint64_t>(r.K.I)) : r.K.I)) {
    return withConstant(l, [&](int reg, int ra) {
      // Going through int16_t to uint16_t keeps the bit pattern of a negative number in the
      // instruction field: -5 is stored as 65531.
      B().Emit(wide ? OP_ADDLK : OP_ADDK, reg, ra, static_cast<uint16_t>(static_cast<int16_t>(op == TTok::Minus ? 0 - r.K.I : r.K.I)));
    });
  }
  // A constant on the left works for addition alone; 5 - X cannot be turned into adding a constant
  // to X.
  if (op == TTok::Plus && l.Mode == TOperand::omConst && Fits16(l.K.I)) {
    return withConstant(r, [&](int reg, int rb) {
      B().Emit(wide ? OP_ADDLK : OP_ADDK, reg, rb, static_cast<uint16_t>(static_cast<int16_t>(l.K.I)));
    });
  }
  const bool commutes = op == TTok::Star || op == TTok::kwAND || op == TTok::kwOR || op == TTok::kwXOR;
  // Moving the constant to the right lets the forms below look at r only. Division and shifts are
  // not swapped, since 100 div X is not X div 100; they end in the register form. From here on lt
  // and rt may no longer match l and r.
  if (commutes && l.Mode == TOperand::omConst && r.Mode != TOperand::omConst) std::swap(l, r);
  // These bounds limit what EmitImm24 is given as its constant. A larger constant goes to the
  // constant table for the bitwise operators, or into a register for the others.
  if (r.Mode == TOperand::omConst && r.K.I >= ScriptLimits::MinJump && r.K.I <= ScriptLimits::MaxJump) {
    const int64_t k = r.K.I;
    const bool divides = op == TTok::kwDIV || op == TTok::kwMOD;
    uint8_t code = 0;
    switch (op) {
      case TTok::Star: code = wide ? OP_MULLK : OP_MULK; break;
      case TTok::kwDIV: code = wide ? OP_DIVLK : OP_DIVK; break;
      case TTok::kwMOD: code = wide ? OP_MODLK : OP_MODK; break;
      case TTok::kwAND: code = OP_ANDK; break;
      case TTok::kwOR: code = OP_ORK; break;
      case TTok::kwXOR: code = OP_XORK; break;
      case TTok::kwSHL: code = wide ? OP_SHLLK : OP_SHLK; break;
      case TTok::kwSHR: code = wide ? OP_SHRLK : OP_SHRK; break;
      default: break;
    }
    // A code of 0 means there is no such form, as for sums whose constant was too large for 16
    // bits. Division by a constant 0 or -1 is also kept out and goes to the register instructions,
    // so the constant forms are not emitted with those divisors.
    if (code && !(divides && (k == 0 || k == -1)))
      return withConstant(l, [&](int reg, int ra) { B().EmitImm24(code, reg, ra, static_cast<int32_t>(k)); });
  }
  if (r.Mode == TOperand::omConst && (op == TTok::kwAND || op == TTok::kwOR || op == TTok::kwXOR)) {
    return withConstant(l, [&](int reg, int ra) {
      B().Emit(op == TTok::kwAND ? OP_ANDC : op == TTok::kwOR ? OP_ORC : OP_XORC, reg, ra, G.IntConst(r.K.I));
    });
  }
  // The general form with both operands in registers. Arithmetic and shifts pick an instruction by
  // the width of t, while the bitwise operators use one instruction for both widths.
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

// The result takes one of three forms: a folded constant, a pending comparison (omCmp) whose jump
// or value is produced later, or a Boolean register. Ordinals and tests against nil give the
// pending form, so a condition can jump on them directly; reals, strings and object references
// give a register.
TOperand TParser::Compare(TTok op, TOperand l, TOperand r, const TToken& at) {
  const TSourceAt position(*this, at);
  TOperand out;
  if (RecordOperator(op, l, r, at, out)) return out;
  SameFooting(l, r);
  if (l.Type && r.Type && l.Type->Kind == TTypeKind::Bool && r.Type->Kind == TTypeKind::Bool &&
      (l.Type != r.Type || l.Mode == TOperand::omConst || r.Mode == TOperand::omConst)) {
    // Any bit set is true: X = True asks whether X is not 0, and sized Booleans meet as Booleans.
    const bool lc = l.Mode == TOperand::omConst, rc = r.Mode == TOperand::omConst;
    // With one constant side the test becomes a comparison with 0 in the other side's type. X =
    // True turns into X <> 0 and X <> True into X = 0, so a sized Boolean holding 255 still counts
    // as true. A comparison with False keeps its operator.
    if ((lc != rc) && (op == TTok::Eq || op == TTok::Ne)) {
      TOperand& c = lc ? l : r;
      if (c.K.I != 0) op = op == TTok::Eq ? TTok::Ne : TTok::Eq;
      c = ConstOp((lc ? r : l).Type, 0);
    } else {
      l = Coerce(std::move(l), S.Types.Boolean, nullptr);
      r = Coerce(std::move(r), S.Types.Boolean, nullptr);
    }
  }
  if (l.Type && r.Type && (l.Type->Kind == TTypeKind::ClassRef || r.Type->Kind == TTypeKind::ClassRef) &&
      (op == TTok::Eq || op == TTok::Ne)) {  // class references: the same class
    for (TOperand* side : {&l, &r})
      if (side->Type->Kind != TTypeKind::ClassRef) *side = Coerce(std::move(*side), S.Types.ClassRoot, nullptr);
    const int ra = Load(l);
    const int rb = Load(r);
    FreeOp(l);
    FreeOp(r);
    const int reg = B().Temp(Cell(S.Types.Boolean));
    B().Emit(op == TTok::Eq ? OP_EQ : OP_NE, reg, ra, rb);
    return RegOp(S.Types.Boolean, reg, true);
  }
  TType* lt = l.Type;
  TType* rt = r.Type;
  if (!lt || !rt || lt->Kind == TTypeKind::Void || rt->Kind == TTypeKind::Void) ErrorAt(at, "Expression expected");
  // The jump must be derived here and not earlier, because the Boolean case above may have
  // exchanged = and <>.
  uint8_t jump = JumpOfToken(op);
  const bool bothConst = l.Mode == TOperand::omConst && r.Mode == TOperand::omConst;
  // Captures l, r and jump by reference, so it compares the operands as they are after the
  // coercions made just before each call.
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
    // Two enumerations are accepted if either is compatible with the other, whichever side it
    // stands on.
    if (lt->Kind == TTypeKind::Enum && !Compatible(lt, rt) && !Compatible(rt, lt))
      ErrorAt(at, "Incompatible types: '" + TypeName(lt) + "' and '" + TypeName(rt) + "'");
    const bool order = jump != OP_JEQ && jump != OP_JNE;
    // Equality needs no flipping, since equal values have equal bits. For order,
    // 9223372036854775808 is stored as the lowest Int64 and would seem less than 1; with the top
    // bits flipped it becomes 0 and 1 becomes a large negative number, so the order is right.
    // Beside a signed 64-bit operand the comparison stays signed.
    if (order && IsIntLike(lt) && IsIntLike(rt) && (lt == S.Types.QWord || rt == S.Types.QWord) &&
        !IsSigned64(lt == S.Types.QWord ? rt : lt)) {
      // An unsigned order is the signed order of the values with their top bits flipped.
      auto flip = [&](TOperand& x) {
        if (x.Mode == TOperand::omConst) {
          // A constant stays a constant, so bothConst, computed earlier, is still valid when the
          // folding below uses it.
          x = ConstOp(S.Types.Int64, x.K.I ^ INT64_MIN);
          return;
        }
        const int v = Load(x);
        FreeOp(x);
        const int reg = B().Temp(Cell(S.Types.Int64));
        B().Emit(OP_XORC, reg, v, G.IntConst(INT64_MIN));
        x = RegOp(S.Types.Int64, reg, true);
      };
      flip(l);
      flip(r);
    }
    if (bothConst) return ConstOp(S.Types.Boolean, Holds(jump, l.K.I < r.K.I ? -1 : l.K.I > r.K.I ? 1 : 0));
    if (l.Mode == TOperand::omConst) {
      // With the constant on the right it can go into the instruction. The jump has to be mirrored
      // along with the swap: 5 < X becomes X > 5.
      std::swap(l, r);
      jump = MirrorJump(jump);
    }
    TOperand c;
    c.Mode = TOperand::omCmp;
    c.Type = S.Types.Boolean;
    c.CmpOp = jump;
    c.Reg = Load(l);
    // The registers are not released here, because the comparison has not been emitted yet.
    // Ownership passes to the pending operand through Temp and IndexTemp, and whoever consumes it
    // releases them.
    c.Temp = l.Temp;
    if (r.Mode == TOperand::omConst && Fits16(r.K.I)) {
      // Index keeps its default here, and a negative Index is how CondJump recognises that the
      // right side is ConstIndex and not a register.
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
  if ((IsStringLike(lt) || IsCharArray(lt)) && (IsStringLike(rt) || IsCharArray(rt))) {  // characters as text
    l = Coerce(std::move(l), S.Types.String, nullptr);
    r = Coerce(std::move(r), S.Types.String, nullptr);
    if (bothConst) return ConstOp(S.Types.Boolean, Holds(jump, l.K.S.compare(r.K.S)));
    return valueCompare(TValueKind::Str);
  }
  // Procedural values: the same routine, or both nil.
  const bool routines = (lt->Kind == TTypeKind::Proc || rt->Kind == TTypeKind::Proc) &&
                        (lt->Kind == TTypeKind::Proc || lt->Kind == TTypeKind::Nil) &&
                        (rt->Kind == TTypeKind::Proc || rt->Kind == TTypeKind::Nil);
  if (routines && (op == TTok::Eq || op == TTok::Ne)) {
    if (bothConst) return ConstOp(S.Types.Boolean, (l.K.I == r.K.I) == (op == TTok::Eq));
    // The nil side is given the routine type of the other side, so both are loaded in the same
    // form and a plain integer comparison decides.
    if (lt->Kind == TTypeKind::Nil) l = ConstOp(rt, 0);
    if (rt->Kind == TTypeKind::Nil) r = ConstOp(lt, 0);
    return valueCompare(TValueKind::Int);
  }
  if ((lt->Kind == TTypeKind::Pointer || rt->Kind == TTypeKind::Pointer) &&
      (lt->Kind == TTypeKind::Pointer || lt->Kind == TTypeKind::Nil) &&
      (rt->Kind == TTypeKind::Pointer || rt->Kind == TTypeKind::Nil))
    return PointerCompare(op, std::move(l), std::move(r), at);
  const bool objects = (lt->Kind == TTypeKind::Class || lt->Kind == TTypeKind::Nil) &&
                       (rt->Kind == TTypeKind::Class || rt->Kind == TTypeKind::Nil);
  if (objects && (op == TTok::Eq || op == TTok::Ne)) {
    // A constant object reference is nil, which Cast also produces when nil is cast to a class, so
    // two constants are equal.
    if (bothConst) return ConstOp(S.Types.Boolean, op == TTok::Eq);
    const bool nilLeft = lt->Kind == TTypeKind::Nil && l.Mode == TOperand::omConst;
    if (nilLeft || (rt->Kind == TTypeKind::Nil && r.Mode == TOperand::omConst)) {
      TOperand& obj = nilLeft ? r : l;
      obj.Type = S.Types.Nil;
      return NilTest(OP_OASSIGNED, std::move(obj), jump);  // whether the object is assigned
    }
    l.Type = r.Type = S.Types.Nil;  // compared as object references
    const int ra = Load(l);
    const int rb = Load(r);
    FreeOp(l);
    FreeOp(r);
    const int reg = B().Temp(Cell(S.Types.Boolean));
    B().Emit(op == TTok::Eq ? OP_OEQ : OP_ONE, reg, ra, rb);
    return RegOp(S.Types.Boolean, reg, true);
  }
  if (lt->Kind == TTypeKind::Set && rt->Kind == TTypeKind::Set) return SetCompare(op, std::move(l), std::move(r), at);
  // A dynamic array is nil exactly when it is empty.
  if ((op == TTok::Eq || op == TTok::Ne) && ((lt->Kind == TTypeKind::DynArray && rt->Kind == TTypeKind::Nil) ||
                                             (lt->Kind == TTypeKind::Nil && rt->Kind == TTypeKind::DynArray))) {
    // For a dynamic array the tested number is its length, so A = nil becomes length = 0. The
    // array is picked by lt, since nil may stand on either side.
    return NilTest(OP_ALEN, std::move(lt->Kind == TTypeKind::Nil ? r : l), jump);
  }
  ErrorAt(at, "Incompatible types: '" + TypeName(lt) + "' and '" + TypeName(rt) + "'");
}

// X = nil or X <> nil (Jump JEQ or JNE) as a comparison of 0 with what Opcode makes of X, an integer
// that is 0 exactly when X is nil; a condition's jump does the comparison.
TOperand TParser::NilTest(uint8_t opcode, TOperand x, uint8_t jump) {
  const int rx = Load(x);
  FreeOp(x);
  TOperand c;
  c.Mode = TOperand::omCmp;
  c.Type = S.Types.Boolean;
  c.CmpOp = jump;
  c.Reg = B().Temp(Cell(S.Types.Integer));
  c.Temp = true;
  B().Emit(opcode, c.Reg, rx);
  c.ConstIndex = 0;
  return c;
}

// Whether the bracketed constructor at the current token is an operand of "+", "-" or "*"
// (C in ['a'..'z'] + Digits): then it is part of a set expression.
bool TParser::SetOperatorFollows() const {
  // Scans with a copy of the lexer, so the parser's own position does not move. The opening
  // bracket is already the current token, hence the depth of 1. For ['a'..'z'] + Digits the depth
  // reaches 0 at the closing bracket and the next token, "+", gives true.
  TLexer ahead = Lex;
  int depth = 1;
  TToken t;
  do {
    t = ahead.Next();
    if (t.Kind == TTok::LBrack || t.Kind == TTok::LParen) ++depth;
    else if (t.Kind == TTok::RBrack || t.Kind == TTok::RParen) --depth;
  } while (depth > 0 && t.Kind != TTok::Eof && t.Kind != TTok::Bad);  // a bad token comes again and again
  t = ahead.Next();
  return t.Kind == TTok::Plus || t.Kind == TTok::Minus || t.Kind == TTok::Star;
}

// in-test = expression "in" (set-constructor | set-expression). A constructor alone tests its elements
// and ranges directly (a few comparisons, no set built).
TOperand TParser::InTest(TOperand l) {
  if (!l.Type->IsOrdinal()) Error("Ordinal type required");
  if (Tok.Kind == TTok::LBrack && !SetOperatorFollows()) {
    Next();
    // The tested value gets its own temporary because the element expressions are evaluated
    // between the comparisons, and a function called there could change the variable it came from.
    const int v = LoadTemp(l);
    const int reg = B().Temp(Cell(S.Types.Boolean));
    // The result starts as 1, and every match jumps past the instruction after the list that sets
    // it to 0. A value that matches nothing falls through to that 0, and so does an empty
    // constructor.
    B().EmitImm(OP_LOADI, reg, 1);
    std::vector<size_t> yes;
    if (Tok.Kind != TTok::RBrack) {
      do {
        TOperand lo = Expression();
        if (!lo.Type->IsOrdinal()) Error("Ordinal type required");
        if (Accept(TTok::DotDot)) {
          const TToken at = Here();
          TOperand hi = Expression();
          if (!hi.Type->IsOrdinal()) ErrorAt(at, "Ordinal type required");
          const int rl = Load(lo), rh = Load(hi);
          // A value below the lower bound goes on to the next element; otherwise one more
          // comparison with the upper bound settles the match. A reversed range such as 5..1
          // matches nothing, since no value is both at least 5 and at most 1.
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
    // The matches have to be patched after the 0 has been emitted; patched before it, they would
    // land on that instruction and lose their 1.
    B().PatchListHere(yes);
    FreeOp(l);
    return RegOp(S.Types.Boolean, reg, true);
  }
  return SetContains(std::move(l), SimpleExpression());
}

TOperand TParser::Cast(TType* to, TOperand v) {
  TType* from = v.Type;
  if (from && (to->Kind == TTypeKind::Record || from->Kind == TTypeKind::Record) && from != to) {
    // The order gives an explicit conversion priority over an implicit one. If neither is declared
    // for these types, the cast goes on to the built-in rules.
    for (const char* name : {"EXPLICIT", "IMPLICIT"}) {
      std::vector<TOperand> operands{v};
      TOperand out;
      if (UserOperator(name, operands, Prev, out, to)) return out;
    }
  }
  if (to->Kind == TTypeKind::Pointer || from->Kind == TTypeKind::Pointer) return PointerCast(to, std::move(v));
  if (to->Kind == TTypeKind::Class) {
    if (from->Kind == TTypeKind::Nil) return ConstOp(to, 0);
    if (from->Kind != TTypeKind::Class) Error("Invalid typecast");
    // A cast to the same class or an ancestor needs no instruction, just a new type on the
    // operand, which also keeps it where it is. Any other class goes through OP_OAS with the index
    // of the target class.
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
  if (to->Kind == TTypeKind::Bool && from->Kind == TTypeKind::Bool) return CoerceBool(std::move(v), to);
  if (to->IsOrdinal() && from->IsOrdinal()) {
    if (v.Mode == TOperand::omConst) {
      return ConstOp(to, NarrowConstant(v.K.I, to));
    }
    const bool sixtyFour = to->Wide && to->Convert == cvInt32;
    // If the source range lies within the target's, as from Byte to Integer, the value is merely
    // retyped. A sized Boolean is excluded because it may hold a value outside its declared range,
    // so it is converted.
    if (sixtyFour || (!IsSizedBool(from) && from->Low >= to->Low && from->High <= to->High)) {
      v.Type = to;
      return v;
    }
    const int r = Load(v);
    FreeOp(v);
    const int reg = B().Temp(Cell(to));
    // A Boolean target is cut to its low byte rather than normalised: 3 stays 3, while 256 becomes
    // 0.
    B().Emit(OP_CVT, reg, r, to->Convert == cvBool ? cvUInt8 : to->Convert);
    return RegOp(to, reg, true);
  }
  if (to->Kind == TTypeKind::Set || from->Kind == TTypeKind::Set) return SetCast(to, std::move(v));
  if (to->Kind == TTypeKind::Float && IsNumeric(from)) return Coerce(std::move(v), to, nullptr);
  if (to->Kind == TTypeKind::Proc) return Coerce(std::move(v), to, nullptr);
  if (to->Kind == TTypeKind::String && IsStringLike(from)) return Coerce(std::move(v), to, nullptr);
  if (to->Kind == TTypeKind::Variant || from->Kind == TTypeKind::Variant) return Coerce(std::move(v), to, nullptr);
  Error("Invalid typecast");
}

// Emits a jump taken when cond equals jumpIf and adds its position to jumps for the caller to
// patch; otherwise execution falls through. The list may stay unchanged, so the caller must not
// count on a new entry.
void TParser::CondJump(TOperand cond, bool jumpIf, std::vector<size_t>& jumps, const TToken& at) {
  if (!cond.Type || cond.Type->Kind != TTypeKind::Bool) {
    if (cond.Type && cond.Type->Kind == TTypeKind::Variant) cond = Coerce(std::move(cond), S.Types.Boolean, nullptr);
    else ErrorAt(at, "Type of expression must be BOOLEAN");
  }
  if (cond.Mode == TOperand::omConst) {
    // A constant condition becomes an unconditional jump or nothing at all: for a constant True
    // with jumpIf false, no code is emitted.
    if ((cond.K.I != 0) == jumpIf) jumps.push_back(B().EmitJump(OP_JMP));
    return;
  }
  if (cond.Mode == TOperand::omCmp) {
    // To jump when the condition fails, the comparison itself is inverted: leaving an "if A < B"
    // emits JGE.
    const uint8_t op = jumpIf ? cond.CmpOp : NegateJump(cond.CmpOp);
    if (cond.Index < 0) {
      // The arithmetic maps each register jump to its constant form, so the six opcodes from
      // OP_JEQK must stay in the same order as those from OP_JEQ. Reordering one group alone would
      // pick the wrong comparison.
      jumps.push_back(B().Emit(static_cast<uint8_t>(op - OP_JEQ + OP_JEQK), cond.Reg,
                               static_cast<uint16_t>(static_cast<int16_t>(cond.ConstIndex))));
    } else {
      jumps.push_back(B().EmitJump(op, cond.Reg, cond.Index));
    }
    FreeOp(cond);
    return;
  }
  const int r = Load(cond);
  // Releasing the register before the jump is emitted does no harm, as nothing is allocated in
  // between and r still names it.
  FreeOp(cond);
  jumps.push_back(B().EmitJump(jumpIf ? OP_JT : OP_JF, r));
}
