#pragma once
// The executor's value cell and its reference-counted heap objects (strings, arrays, records, variants).
// Every register, global, array element and record field is one TValue; the byte code says statically
// which kind each cell holds, and the loader checks that every instruction agrees.
#include <cstdint>
#include <string>
#include <vector>

struct TScriptClass;

// Storage kinds of a cell. Int holds every ordinal (integers, Boolean, Char, enumerations, small sets).
// Ptr is a script pointer (see ScriptPointers.h): a plain value that names its target.
enum class TValueKind : uint8_t { Int, Float, Str, Obj, Arr, Var, Ref, Ptr };

inline bool IsManagedKind(TValueKind k) {
  return k == TValueKind::Str || k == TValueKind::Arr || k == TValueKind::Var || k == TValueKind::Ref;
}

struct TStrObj;
struct TArrObj;
struct TVarObj;
struct TValue;

struct TValue {
  union {
    int64_t I;
    double F;
    TStrObj* S;
    TArrObj* A;
    TVarObj* V;
    void* O;
    TValue* R;
  };
  // Obj: the registered class the object is known as. Ref: the array that owns the referenced cell
  // (kept alive while the reference lives), or null for a register or global.
  void* X;
};
static_assert(sizeof(TValue) == 16);

// Bytes held by the script strings, arrays, records, variants and objects of this thread. A run
// measures its growth against the executor's memory budget; each heap object remembers what it was
// charged, so what it gives back is exactly that.
inline thread_local int64_t ScriptHeapBytes = 0;

// A string or array that a script pointer may name has a slot in the pointer table
// (ScriptPointers.cpp); the slot is retired with the object, so the pointers dangle safely.
void RetirePointerSlot(uint32_t slot);

struct TStrObj {
  int32_t RefCount = 1;
  uint32_t PointerSlot = 0;  // 0: no pointer names it
  int64_t Charged = 0;
  std::string Text;
  explicit TStrObj(std::string text) : Text(std::move(text)) { Recharge(); }
  ~TStrObj() {
    ScriptHeapBytes -= Charged;
    if (PointerSlot) RetirePointerSlot(PointerSlot);
  }
  TStrObj(const TStrObj&) = delete;
  TStrObj& operator=(const TStrObj&) = delete;
  // After the text grew in place.
  void Recharge() {
    const int64_t now = static_cast<int64_t>(sizeof(TStrObj) + Text.capacity());
    ScriptHeapBytes += now - Charged;
    Charged = now;
  }
};

// Arrays (static and dynamic) and records: a row of cells of the kinds its type lists. An array of
// small ordinals (its type's Bytes) holds its elements in Bytes instead, one byte each.
struct TArrayType;
struct TArrObj {
  int32_t RefCount = 1;
  uint32_t PointerSlot = 0;  // 0: no pointer names it
  int64_t Charged = 0;
  const TArrayType* Type;  // in the program's type table
  std::vector<TValue> Items;
  std::vector<uint8_t> Bytes;
  bool Packed = false;  // the elements are in Bytes
  TArrObj(const TArrayType* type, size_t length, bool packed)
      : Type(type), Items(packed ? 0 : length, TValue{{0}, nullptr}), Bytes(packed ? length : 0), Packed(packed) {
    Recharge();
  }
  size_t Length() const { return Packed ? Bytes.size() : Items.size(); }
  size_t DataBytes() const { return Packed ? Bytes.size() : Items.size() * sizeof(TValue); }
  ~TArrObj() {
    ScriptHeapBytes -= Charged;
    if (PointerSlot) RetirePointerSlot(PointerSlot);
  }
  TArrObj(const TArrObj&) = delete;
  TArrObj& operator=(const TArrObj&) = delete;
  // After the row was resized.
  void Recharge() {
    const int64_t now = static_cast<int64_t>(sizeof(TArrObj) + Items.capacity() * sizeof(TValue) + Bytes.capacity());
    ScriptHeapBytes += now - Charged;
    Charged = now;
  }
};

// A variant: a tagged cell of kind Int, Float, Str or Obj; Empty when Kind is absent.
struct TVarObj {
  int32_t RefCount = 1;
  bool Empty = true;
  TValueKind Kind = TValueKind::Int;
  TValue Value{};
  TVarObj(TValueKind kind, TValue value) : Empty(false), Kind(kind), Value(value) {
    ScriptHeapBytes += sizeof(TVarObj);
  }
  ~TVarObj() { ScriptHeapBytes -= sizeof(TVarObj); }
  TVarObj(const TVarObj&) = delete;
  TVarObj& operator=(const TVarObj&) = delete;
};

// Strings: null is the empty string.
inline TStrObj* NewStr(std::string text) {
  if (text.empty()) return nullptr;
  return new TStrObj(std::move(text));
}
inline const std::string& StrText(const TStrObj* s) {
  static const std::string empty;
  return s ? s->Text : empty;
}
inline void RetainStr(TStrObj* s) {
  if (s) ++s->RefCount;
}
inline void ReleaseStr(TStrObj* s) {
  if (s && --s->RefCount == 0) delete s;
}
