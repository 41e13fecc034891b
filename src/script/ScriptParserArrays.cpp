// Dynamic arrays beyond indexing: SetLength of several dimensions, Insert, Delete and concatenation.
// Each change builds a new array from copies and stores it, so a shared array is never changed.
#include <cstdint>

#include "ScriptParser.h"

using namespace ScriptParse;

// Gives every element of the array in Arr (of type T) the length in Lengths[Dim], and so on inward:
// SetLength(A, 3, 4) makes three rows of four.
void TParser::SetLengthRows(int arr, TType* t, const std::vector<int>& lengths, size_t dim, const TToken& at) {
  TType* row = t->Elem;
  if (!row || row->Kind != TTypeKind::DynArray) ErrorAt(at, "Too many actual parameters");
  const TCellType count = Cell(S.Types.Int64);
  const int k = B().Temp(count), n = B().Temp(count);
  B().EmitImm(OP_LOADI, k, 0);
  B().Emit(OP_ALEN, n, arr);
  const size_t enter = B().EmitJump(OP_JGE, k, n);
  const size_t top = B().Here();
  const int e = B().Temp(Cell(row));
  B().Emit(OP_AGET, e, arr, k);
  B().Emit(OP_SETLEN, e, lengths[dim]);
  if (dim + 1 < lengths.size()) SetLengthRows(e, row, lengths, dim + 1, at);
  B().Emit(OP_ASET, arr, k, e);
  B().Free(e);
  B().Emit(OP_ADDLK, k, k, 1);
  B().JumpTo(OP_JLT, k, n, top);
  B().PatchHere(enter);
  B().Free(k);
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
