// Arrays beyond indexing: SetLength of several dimensions, Insert, Delete and concatenation of dynamic
// arrays (each change builds a new array from copies and stores it, so a shared array is never
// changed), FillChar, and arrays of characters read and written as text.
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "ScriptParser.h"

using namespace ScriptParse;

// Emits "for K := 0 while K < every limit do Body": Body gets the counter's register and may add
// jumps that leave the loop.
void TParser::IndexLoop(std::initializer_list<int> limits, const std::function<void(int k, std::vector<size_t>& exits)>& body) {
  const int k = B().Temp(Cell(S.Types.Int64));
  B().EmitImm(OP_LOADI, k, 0);
  std::vector<size_t> exits;
  const size_t top = B().Here();
  for (int limit : limits) exits.push_back(B().EmitJump(OP_JGE, k, limit));
  body(k, exits);
  B().Emit(OP_ADDLK, k, k, 1);
  B().JumpTo(OP_JMP, 0, 0, top);
  B().PatchListHere(exits);
  B().Free(k);
}

// Gives every element of the array in Arr (of type T) the length in Lengths[Dim], and so on inward:
// SetLength(A, 3, 4) makes three rows of four.
void TParser::SetLengthRows(int arr, TType* t, const std::vector<int>& lengths, size_t dim, const TToken& at) {
  TType* row = t->Elem;
  if (!row || row->Kind != TTypeKind::DynArray) ErrorAt(at, "Too many actual parameters");
  const int n = B().Temp(Cell(S.Types.Int64));
  B().Emit(OP_ALEN, n, arr);
  IndexLoop({n}, [&](int k, std::vector<size_t>&) {
    const int e = B().Temp(Cell(row));
    B().Emit(OP_AGET, e, arr, k);
    B().Emit(OP_SETLEN, e, lengths[dim]);
    if (dim + 1 < lengths.size()) SetLengthRows(e, row, lengths, dim + 1, at);
    B().Emit(OP_ASET, arr, k, e);
    B().Free(e);
  });
  B().Free(n);
}

// Insert(Item, A, Index) puts an element (or the elements of an array of A's type) before Index, clamped
// to 0..Length(A); Delete(A, Index, Count) removes up to Count elements from Index (none when Index is
// outside the array).
TOperand TParser::ArrayInsertDelete(bool insert, std::vector<TOperand>& args, const TToken& at) {
  if (args.size() != 3) ErrorAt(at, args.size() < 3 ? "Not enough actual parameters" : "Too many actual parameters");
  TOperand& target = args[insert ? 1 : 0];
  TType* t = target.Type;
  if (!target.Assignable || t->Open) ErrorAt(at, "Variable required");
  TTypeTable& T = S.Types;
  TOperand source = target;
  source.Temp = source.IndexTemp = false;
  const int src = Load(source);
  TOperand index = Coerce(std::move(args[insert ? 2 : 1]), T.Int64, nullptr);
  const int ri = LoadTemp(index);
  const int result = B().Temp(Cell(t));
  B().Emit(OP_ACOPY, result, src);
  if (!insert) {
    TOperand count = Coerce(std::move(args[2]), T.Int64, nullptr);
    const int rc = LoadTemp(count);
    B().Emit(OP_ADEL, result, ri, rc);
    FreeOp(count);
  } else {
    TOperand zero = ConstOp(T.Int64, 0), all = ConstOp(T.Int64, INT32_MAX);
    const int r0 = LoadTemp(zero), rall = LoadTemp(all);
    B().Emit(OP_ACUT, result, r0, ri);
    TOperand& item = args[0];
    int items;
    if (item.Type && item.Type->Kind == TTypeKind::DynArray && Cell(item.Type) == Cell(t)) {
      items = LoadTemp(item);
    } else {
      TOperand v = Coerce(std::move(item), t->Elem, nullptr);
      const int rv = LoadCopy(v);
      items = B().Temp(Cell(t));
      TOperand one = ConstOp(T.Int64, 1);
      const int r1 = LoadTemp(one);
      B().Emit(OP_SETLEN, items, r1);
      B().Emit(OP_ASETK, items, 0, rv);
      FreeOp(one);
      FreeOp(v);
    }
    B().Emit(OP_ACAT, result, result, items);
    B().Free(items);
    const int tail = B().Temp(Cell(t));
    B().Emit(OP_ACOPY, tail, src);
    B().Emit(OP_ACUT, tail, ri, rall);
    B().Emit(OP_ACAT, result, result, tail);
    B().Free(tail);
    FreeOp(zero);
    FreeOp(all);
  }
  FreeOp(source);
  FreeOp(index);
  Store(target, RegOp(t, result, true));
  FreeOp(target);
  return NoValue();
}

namespace {

// The byte B repeated over an ordinal of Size bytes, as the type stores it.
int64_t RepeatedByte(const TType* t, int64_t size, int64_t b) {
  uint64_t bits = 0;
  for (int64_t i = 0; i < size; ++i) bits = bits << 8 | static_cast<uint64_t>(b & 0xFF);
  switch (t->Convert) {
    case cvInt8: return static_cast<int8_t>(bits);
    case cvInt16: return static_cast<int16_t>(bits);
    case cvInt32: return size >= 8 ? static_cast<int64_t>(bits) : static_cast<int32_t>(bits);
    case cvBool: return bits != 0;
    default: return static_cast<int64_t>(bits);
  }
}

}  // namespace

// FillChar(X, Count, Value), as far as a script's values have bytes: a static array of ordinals gets its
// first Count div SizeOf(element) elements made of the byte Value; any other X filled with zero bytes
// (a count of at least its size) gets its default value (0, '', nil, records and arrays of those).
void TParser::FillChar(TOperand target, TOperand count, TOperand value, const TToken& at) {
  TTypeTable& T = S.Types;
  TType* t = target.Type;
  if (!target.Assignable || target.Mode == TOperand::omStrChar || target.Mode == TOperand::omProp)
    ErrorAt(at, "Variable required");
  if (!IsIntLike(count.Type)) ErrorAt(at, "Incompatible types");
  if (!value.Type->IsOrdinal()) ErrorAt(at, "Ordinal type required");
  TType* elem = t->Kind == TTypeKind::Array ? t->Elem : nullptr;
  if (elem && elem->IsOrdinal()) {
    const int64_t size = SizeOfType(elem);
    TOperand v;
    if (size == 1) {
      v = Cast(elem, Binary(TTok::kwAND, Cast(T.Integer, std::move(value)), ConstOp(T.Integer, 0xFF), at));
    } else {
      if (value.Mode != TOperand::omConst) ErrorAt(at, "Constant expression expected");
      v = ConstOp(elem, RepeatedByte(elem, size, value.K.I));
    }
    TOperand n = Coerce(size == 1 ? std::move(count) : Binary(TTok::kwDIV, std::move(count), ConstOp(T.Integer, size), at),
                        T.Int64, nullptr);
    TOperand place = target;
    place.Temp = place.IndexTemp = false;
    const int arr = LoadTemp(place);  // the variable's own array, filled in place
    const int rv = LoadTemp(v), rn = LoadTemp(n);
    TOperand length = ConstOp(T.Int64, t->High - t->Low + 1);
    const int rlen = LoadTemp(length);
    IndexLoop({rn, rlen}, [&](int k, std::vector<size_t>&) { B().Emit(OP_ASET, arr, k, rv); });
    FreeOp(length);
    FreeOp(n);
    FreeOp(v);
    FreeOp(place);
    FreeOp(target);
    return;
  }
  const bool zero = value.Mode == TOperand::omConst && value.K.I == 0;
  const bool whole = count.Mode != TOperand::omConst || count.K.I >= SizeOfType(t);
  if (!zero || !whole) ErrorAt(at, "FillChar of this type is only possible with zero bytes over the whole variable");
  FreeOp(count);
  TOperand empty;
  if (t->IsValueArray()) {
    const int reg = B().Temp(Cell(t));
    B().Emit(OP_NEWARR, reg, G.RuntimeType(t));
    empty = RegOp(t, reg, true);
  } else if (t->Kind == TTypeKind::DynArray || t->Kind == TTypeKind::Variant) {
    const int reg = B().Temp(Cell(t));
    B().Emit(OP_CLR, reg);
    empty = RegOp(t, reg, true);
  } else {
    empty = ConstOp(t->Kind == TTypeKind::Class ? T.Nil : t, 0);
  }
  Store(target, std::move(empty));
}

// The text in a static array of characters: all of it, or up to the first #0 when it is indexed from 0
// (the array then stands for a null-terminated string, as in Free Pascal).
TOperand TParser::CharArrayText(TOperand arr) {
  TTypeTable& T = S.Types;
  TType* t = arr.Type;
  const int a = LoadTemp(arr);
  TOperand empty = ConstOp(T.String, 0);
  const int text = LoadCopy(empty);
  const TCellType count = Cell(T.Int64);
  const int n = B().Temp(count), c = B().Temp(count), piece = B().Temp(Cell(T.String));
  B().EmitImm(OP_LOADI, n, static_cast<int32_t>(t->High - t->Low + 1));
  IndexLoop({n}, [&](int k, std::vector<size_t>& exits) {
    B().Emit(OP_AGET, c, a, k);
    if (t->Low == 0) exits.push_back(B().EmitJump(OP_JEQK, c, 0));
    B().Emit(OP_CH2S, piece, c);
    B().Emit(OP_SCAT, text, text, piece);
  });
  for (int r : {n, c, piece}) B().Free(r);
  FreeOp(arr);
  return RegOp(T.String, text, true);
}

// A text as a static array of characters: its first characters, the rest #0.
TOperand TParser::TextToCharArray(TOperand text, TType* t) {
  TTypeTable& T = S.Types;
  TOperand str = Coerce(std::move(text), T.String, nullptr);
  const int s = Load(str);
  const int arr = B().Temp(Cell(t));
  B().Emit(OP_NEWARR, arr, G.RuntimeType(t));
  const TCellType count = Cell(T.Int64);
  const int n = B().Temp(count), len = B().Temp(count), c = B().Temp(count);
  B().EmitImm(OP_LOADI, n, static_cast<int32_t>(t->High - t->Low + 1));
  B().Emit(OP_SLEN, len, s);
  IndexLoop({n, len}, [&](int k, std::vector<size_t>&) {
    B().Emit(OP_ADDLK, c, k, 1);
    B().Emit(OP_SGETC, c, s, c);
    B().Emit(OP_ASET, arr, k, c);
  });
  for (int r : {n, len, c}) B().Free(r);
  FreeOp(str);
  return RegOp(t, arr, true);
}

// One side of Move: a whole array of ordinals, or an element of one (the elements from it on).
TParser::TMoveSide TParser::MoveSide(TOperand& op) {
  TMoveSide side;
  TType* t = op.Type;
  if ((t->Kind == TTypeKind::Array || t->Kind == TTypeKind::DynArray) && t->Elem->IsOrdinal()) {
    side.Elem = t->Elem;
    side.Array = LoadTemp(op);
    TOperand zero = ConstOp(S.Types.Int64, 0);
    side.Start = LoadTemp(zero);
    side.OwnStart = true;
  } else if (op.Mode == TOperand::omElem && op.Field < 0 && t->IsOrdinal() && B().TypeOf(op.Reg).Kind == TValueKind::Arr) {
    side.Elem = t;
    side.Array = op.Reg;
    if (op.Index >= 0) {
      side.Start = op.Index;
    } else {
      TOperand at = ConstOp(S.Types.Int64, op.ConstIndex);
      side.Start = LoadTemp(at);
      side.OwnStart = true;
    }
  }
  return side;
}

// Move(Source, Dest, Count), as far as a script's values have bytes: the elements of an array of
// ordinals (from its start or from an element) over those of another of the same element size, Count
// div that size of them, stopping at either end; a variable over one of its type given its whole size.
// The source is read before anything is written, so overlapping parts of one array move as in memmove.
void TParser::MoveCall(TOperand source, TOperand dest, TOperand count, const TToken& at) {
  TTypeTable& T = S.Types;
  if (!dest.Assignable || dest.Mode == TOperand::omStrChar || dest.Mode == TOperand::omProp) ErrorAt(at, "Variable required");
  if (!IsIntLike(count.Type)) ErrorAt(at, "Incompatible types");
  TOperand place = dest;
  place.Temp = place.IndexTemp = false;
  const TMoveSide from = MoveSide(source), to = MoveSide(place);
  if (!from.Elem || !to.Elem) {
    if (from.Array >= 0 || to.Array >= 0 || !Compatible(source.Type, dest.Type) || SizeOfType(source.Type) != SizeOfType(dest.Type) ||
        (count.Mode == TOperand::omConst && count.K.I < SizeOfType(dest.Type)))
      ErrorAt(at, "Move of these values is only possible between variables of one type, over their whole size");
    FreeOp(count);
    Store(dest, std::move(source));
    return;
  }
  const int64_t size = SizeOfType(from.Elem);
  if (SizeOfType(to.Elem) != size) ErrorAt(at, "Move between arrays of different element sizes is not possible in scripts");
  TType* snapshot = T.New(TTypeKind::DynArray);
  snapshot->Elem = from.Elem;
  const int copy = B().Temp(Cell(snapshot));
  B().Emit(OP_ACOPY, copy, from.Array);
  TOperand n = Coerce(size == 1 ? std::move(count) : Binary(TTok::kwDIV, std::move(count), ConstOp(T.Integer, size), at),
                      T.Int64, nullptr);
  const int rn = LoadTemp(n);
  const TCellType cell = Cell(T.Int64);
  const int fromLen = B().Temp(cell), toLen = B().Temp(cell), i = B().Temp(cell), j = B().Temp(cell), v = B().Temp(cell);
  B().Emit(OP_ALEN, fromLen, copy);
  B().Emit(OP_ALEN, toLen, to.Array);
  IndexLoop({rn}, [&](int k, std::vector<size_t>& exits) {
    B().Emit(OP_ADDL, i, from.Start, k);
    B().Emit(OP_ADDL, j, to.Start, k);
    exits.push_back(B().EmitJump(OP_JGE, i, fromLen));
    exits.push_back(B().EmitJump(OP_JGE, j, toLen));
    B().Emit(OP_AGET, v, copy, i);
    B().Emit(OP_ASET, to.Array, j, v);
  });
  for (int r : {copy, fromLen, toLen, i, j, v}) B().Free(r);
  for (const TMoveSide* side : {&from, &to})
    if (side->OwnStart) B().Free(side->Start);
  FreeOp(n);
  FreeOp(source);
  FreeOp(place);
  FreeOp(dest);
}
