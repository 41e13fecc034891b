#include "ScriptTypes.h"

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
    default: return TValueKind::Int;
  }
}

const TMethod* TClassType::FindMethod(const std::string& upper) const {
  for (const TClassType* c = this; c; c = c->Ancestor) {
    auto it = c->Methods.find(upper);
    if (it != c->Methods.end()) return it->second.get();
  }
  return nullptr;
}

const TProperty* TClassType::FindProperty(const std::string& upper) const {
  for (const TClassType* c = this; c; c = c->Ancestor) {
    auto it = c->Properties.find(upper);
    if (it != c->Properties.end()) return it->second.get();
  }
  return nullptr;
}

const TProperty* TClassType::FindDefault() const {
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
  Int64 = ordinal(TTypeKind::Int, "Int64", INT64_MIN, INT64_MAX, cvInt32, true);
  Cardinal = ordinal(TTypeKind::Int, "Cardinal", 0, UINT32_MAX, cvUInt32, true);
  Byte = ordinal(TTypeKind::Int, "Byte", 0, 255, cvUInt8, false);
  Word = ordinal(TTypeKind::Int, "Word", 0, 65535, cvUInt16, false);
  ShortInt = ordinal(TTypeKind::Int, "ShortInt", -128, 127, cvInt8, false);
  SmallInt = ordinal(TTypeKind::Int, "SmallInt", -32768, 32767, cvInt16, false);
  Boolean = ordinal(TTypeKind::Bool, "Boolean", 0, 1, cvBool, false);
  Char = ordinal(TTypeKind::Char, "Char", 0, 255, cvUInt8, false);
  Float = New(TTypeKind::Float, "Double");
  String = New(TTypeKind::String, "string");
  Variant = New(TTypeKind::Variant, "Variant");
  Nil = New(TTypeKind::Nil, "nil");
  Void = New(TTypeKind::Void, "");
  ConstArray = New(TTypeKind::ConstArray, "array of const");
  ConstArray->Elem = Variant;
  Root = New(TTypeKind::Class, "TObject");
  BuiltinCount = Types.size();
}

TType* TTypeTable::New(TTypeKind kind, const std::string& name) {
  Types.emplace_back();
  TType* t = &Types.back();
  t->Kind = kind;
  t->Name = name;
  return t;
}

void TTypeTable::Reset() {
  Types.resize(BuiltinCount);
  for (auto& t : Types) t.Runtime = -1;
  Classes.clear();
}

std::string TypeName(const TType* t) {
  if (!t) return "untyped";
  if (!t->Name.empty()) return t->Name;
  switch (t->Kind) {
    case TTypeKind::Array: return "array[" + std::to_string(t->Low) + ".." + std::to_string(t->High) + "] of " + TypeName(t->Elem);
    case TTypeKind::DynArray: return "array of " + TypeName(t->Elem);
    case TTypeKind::Set: return "set of " + TypeName(t->Elem);
    case TTypeKind::Record: return "record";
    case TTypeKind::Enum: return "enumeration";
    default: return "type";
  }
}
