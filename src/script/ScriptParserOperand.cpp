// Operands: loading a value or a location into registers, implicit conversions, assignment and
// references for var parameters.
#include <cmath>

#include "ScriptParser.h"

#include <utility>

using namespace ScriptParse;

// Only K.I of the constant is filled, and the type goes into both Type and K.Type; code that
// retypes a constant, such as Coerce, keeps the two equal. No register is taken and nothing is
// emitted until ConstReg loads the constant.
TOperand TParser::ConstOp(TType* t, int64_t i) {
  TOperand op;
  op.Mode = TOperand::omConst;
  op.Type = t;
  op.K.Type = t;
  op.K.I = i;
  return op;
}

// Temp tells who gives the register back. With true, FreeOp releases it; with false it belongs to
// something else, such as a local, Self or a register the caller holds, and FreeOp leaves it
// alone.
TOperand TParser::RegOp(TType* t, int reg, bool temp) {
  TOperand op;
  op.Mode = TOperand::omReg;
  op.Type = t;
  op.Reg = reg;
  op.Temp = temp;
  return op;
}

// Clears the Temp flags and the mode, so a second call on the same operand does nothing. A copy of
// the operand keeps its own flags, so just one of the copies may be freed.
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
  // The kind of the register's cell picks the instruction, not the operand's type: an integer
  // constant going into a Float register is loaded as a double, and a set constant going into an
  // Int register as its bit mask.
  const TValueKind k = B().TypeOf(reg).Kind;
  if (op.Type->Kind == TTypeKind::Set && k == TValueKind::Int) op.K.I = ConstBits(op).Mask();
  switch (k) {
    case TValueKind::Int:
      // The immediate form holds 32 bits; a larger value goes through the constant table.
      // 2147483647 is loaded directly, 2147483648 through IntConst.
      if (op.K.I >= INT32_MIN && op.K.I <= INT32_MAX) B().EmitImm(OP_LOADI, reg, static_cast<int32_t>(op.K.I));
      else B().Emit(OP_LOADK, reg, G.IntConst(op.K.I));
      break;
    case TValueKind::Float:
      // K.F is meaningful here just for a Float constant; an integer one still has its value in
      // K.I.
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

// Emits whatever reads the operand's mode into a register the caller has chosen. Arrays held by
// value are cloned on the way, since a plain move would leave both registers sharing one array.
void TParser::LoadInto(TOperand& op, int reg) {
  switch (op.Mode) {
    case TOperand::omConst: ConstReg(op, reg); break;
    case TOperand::omReg:
      if (op.Reg != reg) {
        // For a temporary, Retarget is tried first: when it succeeds, the value already lands in
        // the wanted register and no OP_MOV is needed.
        if (op.Type->IsValueArray()) B().Emit(OP_CLONE, reg, op.Reg);
        else if (!(op.Temp && B().Retarget(op.Reg, reg))) B().Emit(OP_MOV, reg, op.Reg);
      } else if (op.Type->IsValueArray() && !op.Temp) {
        // The value is in place already, but a register that is not a temporary may share its
        // array with a variable, so it gets an array of its own.
        B().Emit(OP_CLONE, reg, op.Reg);
      }
      // The register now belongs to the caller; with Temp still set, the FreeOp at the end would
      // release the register just loaded.
      if (op.Reg == reg) op.Temp = false;
      break;
    case TOperand::omGlobal:
      if (op.Type->IsValueArray()) {
        // OP_GGET yields the global's own array, so it goes to a temporary first and the
        // destination receives a clone.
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
      else if (op.Field >= 0) EmitField(OP_AGETF, reg, op);
      else if (op.Index < 0) B().Emit(OP_AGETK, reg, op.Reg, static_cast<int>(op.ConstIndex));
      else B().Emit(OP_AGET, reg, op.Reg, op.Index);
      break;
    case TOperand::omCmp: {
      // A comparison is kept unevaluated until its value is needed. Index below 0 means the right
      // side is the constant in ConstIndex, which is loaded into a temporary of the left side's
      // cell type so that both sides compare alike.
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
      // With HasConstIndex the operand stands for the string's length, not for a character; Store
      // handles the same case by setting the length.
      if (op.HasConstIndex) B().Emit(OP_SLEN, reg, s);
      else B().Emit(OP_SGETC, reg, s, op.Index);
      break;
    }
    case TOperand::omDeref:  // the target may be a wider ordinal (PByte(@I)^): its low bytes, as Delphi reads them
      B().Emit(OP_PGET, reg, op.Reg);
      if (op.Pointee->IsOrdinal() && !op.Pointee->Wide) B().Emit(OP_CVT, reg, reg, op.Pointee->Convert);
      break;
    case TOperand::omProp: {
      // Reading may call the property's getter. PropertyAccess hands the registers of the operand
      // to operands of its own, which is why this case returns before the common FreeOp: that
      // would release them a second time.
      TOperand v = op.Prop->Script ? PropertyAccess(op, nullptr)
                                   : CallHost(TImport::PropRead, op.Prop->Owner, op.Prop->Name, TSignature{}, &op, Prev);
      LoadInto(v, reg);
      FreeOp(v);
      return;
    }
    case TOperand::omSetting: {
      TOperand v = SettingAccess(op, nullptr);
      LoadInto(v, reg);
      FreeOp(v);
      break;
    }
    default: Error("Expression expected");
  }
  FreeOp(op);
  op = RegOp(op.Type ? op.Type : S.Types.Void, reg, false);
}

// A register operand is returned as it is, even when it is a variable's own register, so the
// caller must not write to the result. Everything else is loaded into a new temporary, and the
// operand is changed to name it.
int TParser::Load(TOperand& op) {
  if (op.Mode == TOperand::omReg) return op.Reg;
  if (op.Mode == TOperand::omNone || op.Mode == TOperand::omTypeRef || !op.Type || op.Type->Kind == TTypeKind::Void)
    Error("Expression expected");
  TType* t = op.Type;
  TCellType cell = Cell(t->Kind == TTypeKind::Nil ? S.Types.Nil : t);
  // The type of a comparison operand is that of the values compared, so the result's cell and type
  // are set to Boolean explicitly.
  if (op.Mode == TOperand::omCmp) cell = Cell(S.Types.Boolean);
  // LoadInto frees and rewrites the operand it is given. Working on a copy keeps the original mode
  // and type for the last step, and the old registers are released once, through the copy.
  TOperand copy = op;
  const int reg = B().Temp(cell);
  LoadInto(copy, reg);
  op = RegOp(op.Mode == TOperand::omCmp ? S.Types.Boolean : t, reg, true);
  return reg;
}

// For a caller that will keep or change the value: an array held by value is cloned, so that
// changes do not reach the variable it came from. For other types a temporary from LoadTemp is
// enough.
int TParser::LoadCopy(TOperand& op) {
  if (!op.Type->IsValueArray()) return LoadTemp(op);
  const int reg = B().Temp(Cell(op.Type));
  LoadInto(op, reg);
  FreeOp(op);
  op = RegOp(op.Type, reg, true);
  return reg;
}

// Gives a register that the operand owns, copying a variable's register to a new one when needed.
// An array or record is still shared with its source; CallMethod relies on this, so that a method
// changes the record itself and not a copy.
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
    else if (op.Field >= 0) EmitField(OP_AGETF, reg, op);
    else if (op.Index < 0) B().Emit(OP_AGETK, reg, op.Reg, static_cast<int>(op.ConstIndex));
    else B().Emit(OP_AGET, reg, op.Reg, op.Index);
    TType* t = op.Type;
    FreeOp(op);
    op = RegOp(t, reg, true);
    return reg;
  }
  return Load(op);
}

// Tells whether a value may go to a type without a cast. It is not symmetric: an integer fits a
// Float, but a Float does not fit an integer. Integer types accept one another whatever their
// ranges; Coerce does the checking and narrowing. Conversions with rules of their own, such as
// record operators and character arrays, are handled in Coerce before it asks here. Both types
// must be non-null.
bool TParser::Compatible(TType* from, TType* to) const {
  if (from == to) return true;
  // What a Variant holds is not known until run time, so these targets are accepted here and
  // Coerce emits OP_VUNBOX.
  if (from->Kind == TTypeKind::Variant)
    return to->IsOrdinal() || to->Kind == TTypeKind::Float || to->Kind == TTypeKind::String ||
           to->Kind == TTypeKind::Class || to->Kind == TTypeKind::Variant;
  switch (to->Kind) {
    case TTypeKind::Int: return from->Kind == TTypeKind::Int;
    case TTypeKind::Float: return IsNumeric(from);
    case TTypeKind::String: return IsStringLike(from) || IsCharPointer(from);
    case TTypeKind::Pointer: return PointerCompatible(from, to);
    case TTypeKind::Char: return from->Kind == TTypeKind::Char;
    case TTypeKind::Bool: return from->Kind == TTypeKind::Bool;
    case TTypeKind::Enum: {  // one enumeration, or subranges of it
      if (from->Kind != TTypeKind::Enum) return false;
      // A subrange points to its enumeration through Elem, so two subranges of one enumeration are
      // compared by that enumeration.
      const TType* a = from->Elem ? from->Elem : from;
      const TType* b = to->Elem ? to->Elem : to;
      return a == b || (a->EnumNames == b->EnumNames && a->Name == b->Name);
    }
    case TTypeKind::Class: return from->Kind == TTypeKind::Nil || (from->Kind == TTypeKind::Class && from->Class->InheritsFrom(to->Class));
    case TTypeKind::ClassRef:
      return from->Kind == TTypeKind::Nil || (from->Kind == TTypeKind::ClassRef && from->Class->InheritsFrom(to->Class));
    case TTypeKind::DynArray:
      // Coerce passes the same array on without converting its elements, so compatible element
      // types are not enough: their cells and their byte storage must match too.
      return from->Kind == TTypeKind::Nil ||
             (from->Kind == TTypeKind::DynArray && !from->Open && !to->Open && (from->Elem == to->Elem || Compatible(from->Elem, to->Elem)) &&
              G.Cell(from->Elem) == G.Cell(to->Elem) &&
              TProgramBuilder::ByteElements(from->Elem) == TProgramBuilder::ByteElements(to->Elem));
    case TTypeKind::Set:
      // A set without an element type fits a set of any element type, and the reverse.
      return from->Kind == TTypeKind::Set && (!from->Elem || !to->Elem || Compatible(from->Elem, to->Elem));
    case TTypeKind::Proc:
      return from->Kind == TTypeKind::Nil || (from->Kind == TTypeKind::Proc && SameSignature(*from->Sig, *to->Sig));
    case TTypeKind::Variant:
      return from->Kind != TTypeKind::Void && from->Kind != TTypeKind::Array && from->Kind != TTypeKind::Record &&
             from->Kind != TTypeKind::DynArray && from->Kind != TTypeKind::Set && from->Kind != TTypeKind::Proc;
    default: break;
  }
  return false;
}

// Takes the operand over and returns it as a value of the wanted type; the caller goes on with the
// result, not with the operand passed in. Constants are mostly converted at compile time, other
// values by an instruction or helper call. The order of the tests matters: the special conversions
// come before Compatible, which would reject several of them.
TOperand TParser::Coerce(TOperand op, TType* to, const char* context) {
  TType* from = op.Type;
  if (!from || from->Kind == TTypeKind::Void) Error(std::string("Expression expected") + (context ? context : ""));
  if (from == to) return op;
  if ((to->Kind == TTypeKind::Record || from->Kind == TTypeKind::Record) && op.Mode != TOperand::omTypeRef) {
    // The operator gets a copy. UserOperator uses its operands just when an operator fits, so
    // after a false result the original is still intact for the tests below.
    std::vector<TOperand> operands{op};
    TOperand out;
    if (UserOperator("IMPLICIT", operands, Prev, out, to)) return out;
  }
  if (to->Kind == TTypeKind::ClassRef && (op.Mode == TOperand::omTypeRef || from->Kind == TTypeKind::Nil)) {
    // A class named where a class reference goes: the class itself (its index in the program).
    if (from->Kind == TTypeKind::Nil) return ConstOp(to, 0);
    if (from->Kind != TTypeKind::Class || !from->Class->InheritsFrom(to->Class))
      Error("Incompatible types: '" + TypeName(to) + "' and '" + TypeName(from) + "'");
    // Shifted by one because 0 stands for nil: the class with index 0 becomes 1.
    return ConstOp(to, G.ClassIndex(from->Class) + 1);
  }
  if (to->Kind == TTypeKind::String && to->MaxLength > 0) {  // string[N]: cut to N characters
    // Going through the plain String type first lets a Char or another string type reach the cut
    // in one form. The constant 'abcdef' going to a string[3] becomes 'abc' at compile time.
    TOperand v = Coerce(std::move(op), S.Types.String, context);
    if (v.Mode == TOperand::omConst) {
      if (static_cast<int64_t>(v.K.S.size()) > to->MaxLength) v.K.S.resize(static_cast<size_t>(to->MaxLength));
      v.Type = v.K.Type = to;
      return v;
    }
    std::vector<TOperand> args;
    args.push_back(std::move(v));
    args.push_back(ConstOp(S.Types.Integer, to->MaxLength));
    TOperand cut = CallHelper("!SHORTEN", std::move(args), Here());
    cut.Type = to;
    return cut;
  }
  // Every value of a subrange belongs to its enumeration, so neither a conversion nor a range
  // check is needed.
  if (from->Kind == TTypeKind::Enum && to->Kind == TTypeKind::Enum && from->Elem && from->Elem == to) return op;
  if (to->Kind == TTypeKind::String && IsCharArray(from)) return CharArrayText(std::move(op));
  if (IsCharArray(to) && IsStringLike(from)) return TextToCharArray(std::move(op), to);
  if ((to->Kind == TTypeKind::Pointer || IsCharPointer(from)) && CoercePointer(op, to)) return op;
  if (to->Kind == TTypeKind::Variant && from->Kind == TTypeKind::Char) op = Coerce(std::move(op), S.Types.String, nullptr);
  if (!Compatible(from, to)) Error("Incompatible types: '" + TypeName(to) + "' and '" + TypeName(from) + "'");
  // The check must come before the narrowing below: after OP_CVT the value would fit and the
  // overflow would go unseen.
  CheckRange(op, to);
  if (from->Kind == TTypeKind::Set && to->Kind == TTypeKind::Set) return CoerceSet(std::move(op), to);
  if (from->Kind == TTypeKind::Bool && to->Kind == TTypeKind::Bool) return CoerceBool(std::move(op), to);
  if (from->Kind == TTypeKind::Variant && to->Kind != TTypeKind::Variant) {
    const int v = Load(op);
    const int reg = B().Temp(Cell(to));
    B().Emit(OP_VUNBOX, reg, v);
    FreeOp(op);
    return RegOp(to, reg, true);
  }
  if ((to == S.Types.Currency || to == S.Types.Comp) && from != to && IsNumeric(from)) {  // whole units
    TOperand d = Coerce(std::move(op), S.Types.Float, context);
    const bool currency = to == S.Types.Currency;
    if (d.Mode == TOperand::omConst) {
      // Currency keeps four decimals: 1.23456 becomes 12345.6, rounds to 12346 and is stored as
      // 1.2346. Comp is rounded to a whole number.
      d.K.F = currency ? std::nearbyint(d.K.F * 10000.0) / 10000.0 : std::nearbyint(d.K.F);
      d.Type = d.K.Type = to;
      return d;
    }
    std::vector<TOperand> args;
    args.push_back(std::move(d));
    TOperand v = CallHelper(currency ? "!TOCURRENCY" : "!TOCOMP", std::move(args), Here());
    v.Type = to;
    return v;
  }
  if (to == S.Types.Single && from != to && IsNumeric(from)) {  // a Single holds single precision
    if (op.Mode == TOperand::omConst) {
      op = Coerce(std::move(op), S.Types.Float, context);
      // The round trip through float drops the digits a Single cannot hold, so a constant equals
      // the value OP_F2SGL would give at run time.
      op.K.F = static_cast<double>(static_cast<float>(op.K.F));
      op.Type = op.K.Type = to;
      return op;
    }
    TOperand d = Coerce(std::move(op), S.Types.Float, context);
    const int v = Load(d);
    const int reg = B().Temp(Cell(to));
    B().Emit(OP_F2SGL, reg, v);
    FreeOp(d);
    return RegOp(to, reg, true);
  }
  if (op.Mode == TOperand::omConst) {
    if (to->Kind == TTypeKind::Float && from->Kind == TTypeKind::Int) {
      // K.I is signed, so a QWord above the Int64 range is negative there; without the unsigned
      // cast 18446744073709551615 would become -1.0.
      op.K.F = from == S.Types.QWord ? static_cast<double>(static_cast<uint64_t>(op.K.I)) : static_cast<double>(op.K.I);
    } else if (to->Kind == TTypeKind::String && from->Kind == TTypeKind::Char) {
      op.K.S = std::string(1, static_cast<char>(op.K.I));
    } else if (to->IsOrdinal() && (op.K.I < to->Low || op.K.I > to->High)) {
      // Free Pascal (without range checks) keeps what fits in the type's size: Byte := 256 stores 0.
      op.K.I = NarrowConstant(op.K.I, to);
    } else if (to->Kind == TTypeKind::Variant) {
      // A Variant has no constant form here, so even a constant is boxed at run time and comes
      // back in a register.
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
    B().Emit(from == S.Types.QWord ? OP_U2F : OP_I2F, reg, v);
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
  // Code is needed just when the source range goes beyond the target's. Int64 and QWord are left
  // out because all 64 bits are kept and merely read differently.
  if (to->Kind == TTypeKind::Int && from->Kind == TTypeKind::Int && (from->Low < to->Low || from->High > to->High) &&
      to != S.Types.Int64 && to != S.Types.QWord) {
    // When Narrow32 accepts the temporary, the same register serves and OP_CVT is saved. A
    // variable's register is not offered, since the variable must keep its full value.
    if (to->Convert == cvInt32 && !to->Wide && op.Mode == TOperand::omReg && op.Temp && B().Narrow32(op.Reg)) {
      op.Type = to;
      return op;
    }
    const int v = Load(op);
    const int reg = B().Temp(Cell(to));
    B().Emit(OP_CVT, reg, v, to->Convert);
    FreeOp(op);
    return RegOp(to, reg, true);
  }
  // The pairs left share one representation, so just the type changes; the operand may still be a
  // location that has not been loaded.
  op.Type = to;
  return op;
}

// Wraps as a cast to the target's size does: 70000 becomes 4464 for cvInt16, and 200 becomes -56
// for cvInt8. A Wide type with cvInt32 keeps the value unchanged.
int64_t ScriptParse::NarrowConstant(int64_t x, const TType* to) {
  switch (to->Convert) {
    case cvInt32: return to->Wide ? x : static_cast<int32_t>(x);
    case cvUInt32: return static_cast<uint32_t>(x);
    case cvInt16: return static_cast<int16_t>(x);
    case cvUInt16: return static_cast<uint16_t>(x);
    case cvInt8: return static_cast<int8_t>(x);
    case cvUInt8: return static_cast<uint8_t>(x);
    default: return x & 0xFF;  // a Boolean cast keeps the low byte, as Free Pascal's does
  }
}

// {$R+}: an ordinal that may not fit the ordinal type it goes to is checked on the way, as Delphi's range
// checks do it; constants were checked when they were compiled.
void TParser::CheckRange(TOperand& op, TType* to) {
  const TType* from = op.Type;
  if (!Ctx || op.Mode == TOperand::omConst || !from->IsOrdinal() || !to->IsOrdinal() || !Lex.Directives().Switch('R'))
    return;
  // A source range that lies inside the target's cannot fail, so no check is emitted.
  if (from->Low >= to->Low && from->High <= to->High) return;
  // Load turns the operand into a register, and Coerce goes on with that register; the value
  // checked is the value stored, and a getter behind it runs once.
  B().Emit(OP_RCHK, Load(op), G.IntConst(to->Low), G.IntConst(to->High));
}

// A sized Boolean holds True as -1, the others as 1. Constants are normalized, so 5 becomes -1 or
// 1 depending on the target.
TOperand TParser::CoerceBool(TOperand op, TType* to) {
  const bool sized = IsSizedBool(to);
  if (op.Mode == TOperand::omConst) {
    op.K.I = op.K.I == 0 ? 0 : sized ? -1 : 1;
    op.Type = op.K.Type = to;
    return op;
  }
  if (sized == IsSizedBool(op.Type)) {
    op.Type = to;
    return op;
  }
  const int v = Load(op);
  // Freed before the result is allocated, so that the result may reuse the register; nothing is
  // emitted in between that could overwrite the value.
  FreeOp(op);
  const int reg = B().Temp(Cell(to));
  if (sized) {
    B().Emit(OP_NEG, reg, v);
  } else {
    // Negating twice turns a nonzero value into 1 and keeps zero: -1 gives 0, then 1.
    B().Emit(OP_BNOT, reg, v);
    B().Emit(OP_BNOT, reg, reg);
  }
  return RegOp(to, reg, true);
}

// The type in which two integers are computed. QWord with Int64 gives Int64, and two types that
// are not Wide give Integer, however small they are.
TType* TParser::ArithType(TType* a, TType* b) {
  // QWord with anything but a signed 64-bit integer stays unsigned, as in Free Pascal.
  if (a == S.Types.QWord || b == S.Types.QWord) return IsSigned64(a == S.Types.QWord ? b : a) ? S.Types.Int64 : S.Types.QWord;
  return (a->Wide || b->Wide) ? S.Types.Int64 : S.Types.Integer;
}

// Puts a reference to a location into the given register and frees the location's operand.
// Constants, properties and characters of a string are refused, as is a temporary without a global
// behind it, because no variable would receive the change.
void TParser::MakeRef(TOperand& loc, int reg, const TToken& at) {
  switch (loc.Mode) {
    case TOperand::omReg:
      if (loc.Global >= 0) {  // a global kept in a register: the callee reads and writes the global
        B().Emit(OP_REFG, reg, loc.Global);
        break;
      }
      if (loc.Temp || !loc.Assignable) ErrorAt(at, "Variable required");
      B().Emit(OP_REFR, reg, loc.Reg);
      break;
    // A var parameter already holds a reference; passing it on makes the callee work on the
    // original variable.
    case TOperand::omRefReg: B().Emit(OP_MOV, reg, loc.Reg); break;
    case TOperand::omGlobal: B().Emit(OP_REFG, reg, loc.Global); break;
    case TOperand::omDeref: B().Emit(OP_PREF, reg, loc.Reg); break;  // a cell, or an access violation
    case TOperand::omElem:
      if (!loc.Assignable) ErrorAt(at, "Variable required");
      if (loc.Field >= 0) {  // the record first, then its field
        const int rec = B().Temp(G.Prog.Types[B().TypeOf(loc.Reg).Sub].Items[0]);
        B().Emit(OP_AGET, rec, loc.Reg, loc.Index);
        B().Emit(OP_REFAK, reg, rec, loc.Field);
        B().Free(rec);
      } else if (G.Prog.Types[B().TypeOf(loc.Reg).Sub].Bytes) CopyInByte(loc, reg);
      else if (loc.Index < 0) B().Emit(OP_REFAK, reg, loc.Reg, static_cast<int>(loc.ConstIndex));
      else B().Emit(OP_REFA, reg, loc.Reg, loc.Index);
      break;
    default: ErrorAt(at, "Variable required");
  }
  FreeOp(loc);
}

// Reads and writes order their operands differently: OP_AGETF takes the destination first, while a
// store takes the array, the index and then the value in c, ignoring a. The field number travels
// in the instruction's 8-bit Pad, so it must not exceed 255.
void TParser::EmitField(uint8_t op, int a, const TOperand& element, int c) {
  const size_t at = op == OP_AGETF ? B().Emit(op, a, element.Reg, element.Index) : B().Emit(op, element.Reg, element.Index, c);
  B().P.Code[at].Pad = static_cast<uint8_t>(element.Field);
}

// Elements stored as bytes are not referenced in place, so the value is copied to a register of
// its own and the callee gets a reference to that. The change reaches the array when WriteBack
// runs after the call.
void TParser::CopyInByte(TOperand& element, int reg) {
  // The array and the index are kept too: the call may change the variables they came from.
  TWriteBack w{B().Spill(B().TypeOf(element.Reg)), -1, B().Spill(Cell(element.Type)), element.ConstIndex};
  B().Emit(OP_MOV, w.Array, element.Reg);
  if (element.Index < 0) {
    B().Emit(OP_AGETK, w.Value, w.Array, static_cast<int>(element.ConstIndex));
  } else {
    w.Index = B().Spill(B().TypeOf(element.Index));
    B().Emit(OP_MOV, w.Index, element.Index);
    B().Emit(OP_AGET, w.Value, w.Array, w.Index);
  }
  B().Emit(OP_REFR, reg, w.Value);
  // Recorded for WriteBack; without this entry the callee's change would stay in the spilled
  // register.
  FWriteBacks.push_back(w);
}

// Mark is the length the list had before this call's arguments, so entries of an enclosing call
// stay pending. Entries are handled last to first: if one element was passed twice, the first
// argument's value is written last and remains.
void TParser::WriteBack(size_t mark) {
  while (FWriteBacks.size() > mark) {
    const TWriteBack w = FWriteBacks.back();
    FWriteBacks.pop_back();
    if (w.Index < 0) B().Emit(OP_ASETK, w.Array, static_cast<int>(w.ConstIndex), w.Value);
    else B().Emit(OP_ASET, w.Array, w.Index, w.Value);
    B().Emit(OP_CLR, w.Array);  // not held past the call
  }
}

// Converts the value to the target's type, writes it by the target's mode and frees both operands.
// Property and setting targets return early, as the accessor they call takes the operands over.
void TParser::Store(TOperand& target, TOperand value) {
  if (!target.Assignable) Error("Left side cannot be assigned to");
  value = Coerce(std::move(value), target.Type, nullptr);
  switch (target.Mode) {
    case TOperand::omReg: LoadInto(value, target.Reg); break;
    case TOperand::omGlobal: {
      if (target.Type->IsValueArray()) {
        // The array is cloned into a temporary and that clone is stored, so the global does not
        // share its array with the source.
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
        // LoadInto leaves the value as a register not owned by the operand; marking it temporary
        // again lets the final FreeOp release it.
        value = RegOp(target.Type, r, true);
      } else {
        r = Load(value);
      }
      if (target.Mode == TOperand::omRefReg) B().Emit(OP_RSET, target.Reg, r);
      else if (target.Field >= 0) EmitField(OP_ASETF, target.Reg, target, r);
      else if (target.Index < 0) B().Emit(OP_ASETK, target.Reg, static_cast<int>(target.ConstIndex), r);
      else B().Emit(OP_ASET, target.Reg, target.Index, r);
      break;
    }
    case TOperand::omProp: {
      if (target.Prop->Script) {
        PropertyAccess(target, &value);
        return;
      }
      std::vector<TOperand> args;
      args.push_back(std::move(value));
      CallHost(TImport::PropWrite, target.Prop->Owner, target.Prop->Name, TSignature{}, &target, Prev, &args);
      return;
    }
    case TOperand::omSetting: SettingAccess(target, &value); return;
    case TOperand::omDeref: B().Emit(OP_PSET, target.Reg, Load(value)); break;
    case TOperand::omStrChar: {
      // The string is read, changed (copy on write) and written back to where it lives.
      TOperand& base = *target.Base;
      if (target.HasConstIndex) {
        std::vector<TOperand> args;
        // The base and the value are moved out and replaced by empty operands, so the FreeOp calls
        // at the end do not release their registers again. Assigning the character with code 5
        // sets the length to 5.
        args.push_back(std::exchange(base, TOperand()));
        args.push_back(Coerce(Cast(S.Types.Integer, std::exchange(value, TOperand())), S.Types.Int64, nullptr));
        CallHelper("!SETLENGTH", std::move(args), Prev);
        break;
      }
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
      // OP_SSETC changed just the string in the temporary; without this step the variable would
      // keep its old text.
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
