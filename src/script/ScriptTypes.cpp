/*
 * Builds and searches the compiler's type descriptions. The table's constructor makes the built-in
 * types once and notes how many there are; a compilation adds its own behind them with New, and
 * Reset cuts the table back to that count. Class members are found by upper-case name, first in
 * the maps of the script's classes up the ancestor chain, then through the index of the host's
 * classes. Signatures compare types by address, so a TType must stay where it is while in use.
 */
#include "ScriptTypes.h"

#include "ScriptSets.h"

// Changes ASCII letters only, whatever the locale: 'a' (97) becomes 'A' (65), while the bytes of
// accented characters pass unchanged.
std::string UpperName(const std::string& s) {
  std::string u = s;
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return u;
}

TValueKind TType::CellKind() const {
  switch (Kind) {
    case TTypeKind::Float: return TValueKind::Float;
    case TTypeKind::String: return TValueKind::Str;
    case TTypeKind::Array: case TTypeKind::DynArray: case TTypeKind::Record: case TTypeKind::ConstArray:
      return TValueKind::Arr;
    case TTypeKind::Class: case TTypeKind::Nil: return TValueKind::Obj;
    case TTypeKind::Variant: return TValueKind::Var;
    case TTypeKind::Pointer: return TValueKind::Ptr;
    // A set whose highest element fits the mask is an integer of bits; a larger one, such as a set
    // of Char reaching 255, takes a string cell. Without an element type it counts as a mask.
    case TTypeKind::Set: return Elem && Elem->High > ScriptSets::MaskOrdinal ? TValueKind::Str : TValueKind::Int;
    // Procedural types and class references land here beside the ordinals: they are kept as index
    // + 1, which leaves 0 for nil.
    default: return TValueKind::Int;
  }
}

namespace {
// The nearest class of the chain that has the member: the entry list is short, the chain shallow.
const TMemberEntry* Nearest(const TClassType* cls, const std::string& upper, bool method) {
  if (!cls->Index) return nullptr;
  auto it = cls->Index->find(upper);
  if (it == cls->Index->end()) return nullptr;
  // The list may hold members of this name from unrelated classes too. Walking the ancestors
  // outside and the entries inside lets the class nearest to cls win, whatever order they were
  // added in.
  for (const TClassType* c = cls; c; c = c->Ancestor)
    for (const TMemberEntry& e : it->second)
      if (e.Owner == c && (method ? e.Method != nullptr : e.Property != nullptr)) return &e;
  return nullptr;
}

void Enter(TClassType* cls, const std::string& upper, TMethod* m, TProperty* p) {
  auto& list = (*cls->Index)[upper];
  // When the class already has this name, its entry must be redirected: the caller's map is about
  // to destroy the member it points at. A method and a property of one name keep separate entries.
  for (TMemberEntry& e : list)
    if (e.Owner == cls && (m ? e.Method != nullptr : e.Property != nullptr)) {
      e.Method = m;
      e.Property = p;
      return;
    }
  list.push_back(TMemberEntry{cls, m, p});
}
}  // namespace

// A script's classes keep their members to themselves; the host's ancestors they derive from are
// found through the shared index.
const TMethod* TClassType::FindMethod(const std::string& upper) const {
  const TClassType* c = this;
  // Stops at the first class that is not a script's. If the chain has none, c ends up null and so
  // does the result.
  for (; c && c->Script; c = c->Ancestor) {
    auto it = c->Methods.find(upper);
    if (it != c->Methods.end()) return it->second.get();
  }
  const TMemberEntry* e = c ? Nearest(c, upper, true) : nullptr;
  return e ? e->Method : nullptr;
}

const TProperty* TClassType::FindProperty(const std::string& upper) const {
  const TClassType* c = this;
  for (; c && c->Script; c = c->Ancestor) {
    auto it = c->Properties.find(upper);
    if (it != c->Properties.end()) return it->second.get();
  }
  const TMemberEntry* e = c ? Nearest(c, upper, false) : nullptr;
  return e ? e->Property : nullptr;
}

void TClassType::AddMethod(const std::string& upper, std::unique_ptr<TMethod> m) {
  // The index must take the raw pointer first, since the move below leaves m null.
  if (Index) Enter(this, upper, m.get(), nullptr);
  Methods[upper] = std::move(m);
}

void TClassType::AddProperty(const std::string& upper, std::unique_ptr<TProperty> p) {
  if (Index) Enter(this, upper, nullptr, p.get());
  Properties[upper] = std::move(p);
}

const TProperty* TClassType::FindDefault() const {
  // Reads each class directly, without the index, so a descendant's default property hides its
  // ancestor's.
  for (const TClassType* c = this; c; c = c->Ancestor)
    if (c->Default) return c->Default;
  return nullptr;
}

TTypeTable::TTypeTable() {
  auto ordinal = [&](TTypeKind k, const char* name, int64_t lo, int64_t hi, TConvert cv, bool wide) {
    TType* t = New(k, name);
    t->Low = lo;
    t->High = hi;
    t->Convert = cv;
    t->Wide = wide;
    return t;
  };
  Integer = ordinal(TTypeKind::Int, "Integer", INT32_MIN, INT32_MAX, cvInt32, false);
  // Int64 fills the whole cell. The cvInt32 here equals the field's default and is no narrowing to
  // apply: it would turn 4294967296 into 0.
  Int64 = ordinal(TTypeKind::Int, "Int64", INT64_MIN, INT64_MAX, cvInt32, true);
  // Wide although it has 32 bits: the VM's 32-bit arithmetic sign-extends its results, so
  // 4294967295 + 0 would come out as -1.
  Cardinal = ordinal(TTypeKind::Int, "Cardinal", 0, UINT32_MAX, cvUInt32, true);
  // 64-bit unsigned values are kept in the signed 64-bit cell: up to High(Int64).
  QWord = ordinal(TTypeKind::Int, "QWord", 0, INT64_MAX, cvInt32, true);
  Byte = ordinal(TTypeKind::Int, "Byte", 0, 255, cvUInt8, false);
  Word = ordinal(TTypeKind::Int, "Word", 0, 65535, cvUInt16, false);
  ShortInt = ordinal(TTypeKind::Int, "ShortInt", -128, 127, cvInt8, false);
  SmallInt = ordinal(TTypeKind::Int, "SmallInt", -32768, 32767, cvInt16, false);
  Boolean = ordinal(TTypeKind::Bool, "Boolean", 0, 1, cvBool, false);
  Char = ordinal(TTypeKind::Char, "Char", 0, 255, cvUInt8, false);
  WideChar = ordinal(TTypeKind::Char, "WideChar", 0, 65535, cvUInt16, false);
  // Ordered by size: 1, 2, 4 and 8 bytes. The signed conversions preserve a True of -1, which
  // cvUInt8 would turn into 255.
  SizedBools[0] = ordinal(TTypeKind::Bool, "ByteBool", 0, 1, cvInt8, false);
  SizedBools[1] = ordinal(TTypeKind::Bool, "WordBool", 0, 1, cvInt16, false);
  SizedBools[2] = ordinal(TTypeKind::Bool, "LongBool", 0, 1, cvInt32, false);
  SizedBools[3] = ordinal(TTypeKind::Bool, "QWordBool", 0, 1, cvInt32, true);
  // The real types share one Kind, and so one kind of cell; code that must treat Currency or
  // Single differently has to compare with the table's pointers.
  Float = New(TTypeKind::Float, "Double");
  // Single values are kept rounded to single precision; Extended ones are Doubles. Both write as
  // Free Pascal writes them.
  Single = New(TTypeKind::Float, "Single");
  Extended = New(TTypeKind::Float, "Extended");
  Currency = New(TTypeKind::Float, "Currency");
  Comp = New(TTypeKind::Float, "Comp");
  String = New(TTypeKind::String, "string");
  Variant = New(TTypeKind::Variant, "Variant");
  Nil = New(TTypeKind::Nil, "nil");
  Void = New(TTypeKind::Void, "");
  ConstArray = New(TTypeKind::ConstArray, "array of const");
  ConstArray->Elem = Variant;
  Root = New(TTypeKind::Class, "TObject");
  CharSet = New(TTypeKind::Set, "TSysCharSet");
  CharSet->Elem = Char;
  ReplaceFlag = New(TTypeKind::Enum, "TReplaceFlag");  // StringReplace's options
  ReplaceFlag->Convert = cvUInt8;
  // The order matters: the ordinals 0 and 1 are the bits StringReplace reads, so both options
  // together make the mask 3.
  ReplaceFlag->EnumNames = {"rfReplaceAll", "rfIgnoreCase"};
  ReplaceFlag->High = 1;
  ReplaceFlags = New(TTypeKind::Set, "TReplaceFlags");
  ReplaceFlags->Elem = ReplaceFlag;
  Pointer = New(TTypeKind::Pointer, "Pointer");
  ClassRoot = New(TTypeKind::ClassRef, "TClass");  // its class, TObject, is the compiler's
  auto pointerTo = [&](const char* name, TType* elem) {
    TType* p = New(TTypeKind::Pointer, name);
    p->Elem = elem;
    NamedPointers.push_back(p);
    return p;
  };
  PChar = pointerTo("PChar", Char);
  pointerTo("PInteger", Integer);
  pointerTo("PInt64", Int64);
  pointerTo("PCardinal", Cardinal);
  pointerTo("PQWord", QWord);
  pointerTo("PByte", Byte);
  pointerTo("PWord", Word);
  pointerTo("PShortInt", ShortInt);
  pointerTo("PSmallInt", SmallInt);
  pointerTo("PBoolean", Boolean);
  pointerTo("PDouble", Float);
  pointerTo("PSingle", Single);
  pointerTo("PExtended", Extended);
  pointerTo("PString", String);
  pointerTo("PPointer", Pointer);
  // Must stay last: Reset would drop a built-in type made after this count and leave its pointer
  // dangling.
  BuiltinCount = Types.size();
}

TType* TTypeTable::New(TTypeKind kind, const std::string& name) {
  Types.emplace_back();
  // Adding at the end of a deque moves no element, so this pointer survives later calls.
  TType* t = &Types.back();
  t->Kind = kind;
  t->Name = name;
  return t;
}

void TTypeTable::Reset() {
  Types.resize(BuiltinCount);
  // Runtime is an index into one program's types; -1 keeps the next compilation from using a stale
  // one.
  for (auto& t : Types) t.Runtime = -1;
  // Pointers to classes of the previous compilation end here, so a Class it set on a built-in type
  // must be set again.
  Classes.clear();
}

std::string TypeName(const TType* t) {
  if (!t) return "untyped";
  // A name ends the recursion. It also covers TClass, whose Class is still null after the
  // constructor and would be read below.
  if (!t->Name.empty()) return t->Name;
  switch (t->Kind) {
    case TTypeKind::Array: return "array[" + std::to_string(t->Low) + ".." + std::to_string(t->High) + "] of " + TypeName(t->Elem);
    case TTypeKind::DynArray: return "array of " + TypeName(t->Elem);
    case TTypeKind::Set: return "set of " + TypeName(t->Elem);
    case TTypeKind::Record: return "record";
    case TTypeKind::Pointer: return "^" + TypeName(t->Elem);
    case TTypeKind::Enum: return "enumeration";
    case TTypeKind::ClassRef: return "class of " + t->Class->Name;
    case TTypeKind::Proc: {
      // Gives text like "function(var Integer; string): Double": parameter names and defaults are
      // left out, and value parameters get no prefix.
      std::string text = t->Sig->Result ? "function" : "procedure";
      for (size_t i = 0; i < t->Sig->Params.size(); ++i) {
        const TParam& p = t->Sig->Params[i];
        text += i == 0 ? "(" : "; ";
        if (p.Mode == TParamMode::Var) text += "var ";
        else if (p.Mode == TParamMode::Const) text += "const ";
        else if (p.Mode == TParamMode::Out) text += "out ";
        text += TypeName(p.Type);
      }
      if (!t->Sig->Params.empty()) text += ")";
      if (t->Sig->Result) text += ": " + TypeName(t->Sig->Result);
      return text;
    }
    default: return "type";
  }
}

bool SameSignature(const TSignature& a, const TSignature& b) {
  // Two procedures agree with both results null. Types must be the same object: separately
  // declared ones of equal shape do not match.
  if (a.Params.size() != b.Params.size() || a.Result != b.Result) return false;
  for (size_t i = 0; i < a.Params.size(); ++i) {
    const TParam& x = a.Params[i];
    const TParam& y = b.Params[i];
    if (x.Mode != y.Mode || x.OpenArray != y.OpenArray) return false;
    // Each open array parameter has a type of its own: its element type is what must agree.
    if (x.OpenArray ? x.Type->Elem != y.Type->Elem : x.Type != y.Type) return false;
  }
  return true;
}
