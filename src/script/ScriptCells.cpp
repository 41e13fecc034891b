// The executor's cells: releasing, creating and copying strings, arrays, records and variants.
#include "ScriptVM.h"

void ReleaseVar(TVarObj* v) {
  if (v && --v->RefCount == 0) {
    if (v->Kind == TValueKind::Str) ReleaseStr(v->Value.S);
    delete v;
  }
}

// Drops the one reference the cell holds. The cell does not record its own kind, so the caller
// must pass the right one. Zeroing it afterwards makes a second release of an array or variant
// cell find null and do nothing.
void ReleaseCell(TValue& v, TValueKind kind) {
  switch (kind) {
    case TValueKind::Str: ReleaseStr(v.S); break;
    case TValueKind::Arr: ReleaseArr(v.A); break;
    case TValueKind::Var: ReleaseVar(v.V); break;
    case TValueKind::Ref: ReleaseArr(static_cast<TArrObj*>(v.X)); break;
    default: break;
  }
  v = TValue{{0}, nullptr};
}

void ReleaseArr(TArrObj* a) {
  if (!a || --a->RefCount != 0) return;
  // Element kinds are read from the type at release time, so the type table must outlive its
  // arrays and must not move in memory.
  const TArrayType& t = *a->Type;
  for (size_t i = 0; i < a->Items.size(); ++i) {
    const TValueKind k = t.Item(i).Kind;
    if (IsManagedKind(k)) ReleaseCell(a->Items[i], k);
  }
  delete a;
}

void InitCell(TValue& v, const TCellType& type, const std::vector<TArrayType>& types) {
  v = TValue{{0}, nullptr};
  // Static arrays and records exist from the start; a dynamic array starts as null, the same form
  // JoinArrays gives an empty result.
  if (type.Kind == TValueKind::Arr && types[type.Sub].Kind != TArrayType::Dynamic)
    v.A = NewArray(types, type.Sub, types[type.Sub].Count());
}

TArrObj* NewArray(const std::vector<TArrayType>& types, int typeIndex, size_t length) {
  const TArrayType& t = types[typeIndex];
  auto* a = new TArrObj(&t, length, t.Bytes);
  // Nested static parts are built recursively: 3 elements that are each a static array of 2 give
  // one outer object and three inner ones.
  for (size_t i = 0; i < length; ++i) {
    const TCellType& c = t.Item(i);
    if (c.Kind == TValueKind::Arr && types[c.Sub].Kind != TArrayType::Dynamic)
      a->Items[i].A = NewArray(types, c.Sub, types[c.Sub].Count());
  }
  return a;
}

TArrObj* JoinArrays(const std::vector<TArrayType>& types, int typeIndex, std::initializer_list<const TArrObj*> parts) {
  size_t n = 0;
  for (const TArrObj* p : parts) n += p ? p->Length() : 0;
  if (!n) return nullptr;
  TArrObj* c = NewArray(types, typeIndex, 0);
  if (c->Packed) c->Bytes.reserve(n);
  else c->Items.reserve(n);
  const TCellType& item = types[typeIndex].Items[0];
  for (const TArrObj* p : parts) {  // either side may keep its elements as bytes (an open array of a static one)
    if (!p) continue;
    if (c->Packed && p->Packed) c->Bytes.insert(c->Bytes.end(), p->Bytes.begin(), p->Bytes.end());
    else if (c->Packed) for (const TValue& v : p->Items) c->Bytes.push_back(static_cast<uint8_t>(v.I));
    else if (p->Packed) for (uint8_t b : p->Bytes) c->Items.push_back(TValue{{b}, nullptr});
    else for (const TValue& v : p->Items) CopyCellInto(c->Items.emplace_back(), v, item);
  }
  c->Recharge();
  return c;
}

TArrObj* CloneArray(const TArrObj* a) {
  if (!a) return nullptr;
  auto* c = new TArrObj(a->Type, a->Length(), a->Packed);
  c->Bytes = a->Bytes;
  for (size_t i = 0; i < a->Items.size(); ++i) CopyCellInto(c->Items[i], a->Items[i], a->Type->Item(i));
  return c;
}

// Value-semantics copy of one element: nested static arrays and records are cloned, the rest shared.
void CopyCellInto(TValue& dst, const TValue& src, const TCellType& type) {
  // Overwrites dst without releasing it, so dst must not hold a reference. The plain copy shares
  // src's pointer; the switch then counts that share or replaces it with a clone.
  dst = src;
  switch (type.Kind) {
    case TValueKind::Str: RetainStr(src.S); break;
    case TValueKind::Var: if (src.V) ++src.V->RefCount; break;
    case TValueKind::Arr:
      if (src.A && src.A->Type->Kind != TArrayType::Dynamic) dst.A = CloneArray(src.A);
      else if (src.A) ++src.A->RefCount;
      break;
    default: break;
  }
}

void FreeBoxes(TExecState& state) {
  std::unordered_set<TArrObj*> boxes;
  // Swapped out first, so state.Boxes is already empty while the releases run.
  boxes.swap(state.Boxes);
  for (TArrObj* box : boxes) ReleaseArr(box);
}
