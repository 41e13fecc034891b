#pragma once
// The executor's value cell and its reference-counted heap objects (strings, arrays, records, variants).
// Every register, global, array element and record field is one TValue; the byte code says statically
// which kind each cell holds, and the loader checks that every instruction agrees.
#include <cstdint>
#include <string>
#include <vector>

struct TScriptClass;

// Storage kinds of a cell. Int holds every ordinal (integers, Boolean, Char, enumerations, small sets).
enum class TValueKind : uint8_t { Int, Float, Str, Obj, Arr, Var, Ref };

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

struct TStrObj {
  int32_t RefCount;
  std::string Text;
};

// Arrays (static and dynamic) and records: a row of cells of the kinds its type lists.
struct TArrayType;
struct TArrObj {
  int32_t RefCount;
  const TArrayType* Type;  // in the program's type table
  std::vector<TValue> Items;
};

// A variant: a tagged cell of kind Int, Float, Str or Obj; Empty when Kind is absent.
struct TVarObj {
  int32_t RefCount;
  bool Empty = true;
  TValueKind Kind = TValueKind::Int;
  TValue Value{};
};

// Strings: null is the empty string.
inline TStrObj* NewStr(std::string text) {
  if (text.empty()) return nullptr;
  return new TStrObj{1, std::move(text)};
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
