#pragma once
// The compiler's types and symbols.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ScriptProgram.h"

enum class TTypeKind : uint8_t {
  Int, Bool, Char, Enum, Float, String, Set, Array, DynArray, Record, Class, Variant, Nil, Void, ConstArray, Proc,
  Pointer,  // Elem: the type pointed at; null for the untyped Pointer
  ClassRef  // "class of T": Class is T; the value is the class's index in the program + 1, 0 for nil
};

struct TType;
struct TClassType;
struct TSignature;

struct TField {
  std::string Name;
  TType* Type;
};

struct TType {
  TTypeKind Kind = TTypeKind::Void;
  std::string Name;
  // Ordinals: the value range and the narrowing applied when a value is stored.
  int64_t Low = 0, High = 0;
  TConvert Convert = cvInt32;
  bool Wide = false;  // arithmetic in 64 bits (Int64, Cardinal)
  std::vector<std::string> EnumNames;
  TType* Elem = nullptr;       // array element, set element
  TType* IndexType = nullptr;  // static arrays: the index type
  std::vector<TField> Fields;  // records
  TClassType* Class = nullptr;
  int Runtime = -1;  // index of the array or record type in the program being compiled
  // Cells a value holds inline: a static array's or record's nested static parts, 1 for the rest.
  int64_t StaticCells = 1;
  int64_t MaxLength = 0;  // string[N]: what an assigned string is cut to; 0 for long strings
  // Procedural types: the routines a value may hold. The value is the routine's index + 1, 0 for nil.
  std::shared_ptr<const TSignature> Sig;
  // An open array parameter ("array of T"): elements are reached in place, the whole is never assigned.
  bool Open = false;
  bool Packed = false;  // a packed record: SizeOf without alignment

  bool IsOrdinal() const {
    return Kind == TTypeKind::Int || Kind == TTypeKind::Bool || Kind == TTypeKind::Char || Kind == TTypeKind::Enum;
  }
  bool IsValueArray() const { return Kind == TTypeKind::Array || Kind == TTypeKind::Record; }
  TValueKind CellKind() const;
};

enum class TParamMode : uint8_t { Value, Const, Var, Out };

struct TConstValue {
  TType* Type = nullptr;
  int64_t I = 0;
  double F = 0;
  std::string S;
};

struct TParam {
  std::string Name;
  TType* Type;
  TParamMode Mode = TParamMode::Value;
  bool OpenArray = false;  // "array of T" parameter: Type is the dynamic array of T
  bool HasDefault = false;  // "X: Integer = 5": what a call that leaves the argument out passes
  TConstValue Default;
};

struct TSignature {
  std::vector<TParam> Params;
  TType* Result = nullptr;  // null for procedures
};
// Same parameters (types, modes, open arrays) and result: what a forward declaration must repeat and a
// procedural value must match.
bool SameSignature(const TSignature& a, const TSignature& b);

struct TScriptProc;

struct TMethod {
  std::string Name;
  TSignature Sig;  // of a script's method: without Self
  bool Constructor = false;
  TClassType* Owner = nullptr;
  // A method a script declares: its routine, which takes Self first unless the method is static (a
  // class method). Virtual ones have a slot in the class's method table; Slot 0 is the destructor.
  TScriptProc* Proc = nullptr;
  bool Static = false;
  bool Destructor = false;
  int Slot = -1;
  bool Overload = false;
  std::vector<TMethod*> Overloads;  // the first of a name in its class: the others of that name there
};

// How a script's property is read or written: through a field (its index in the fields record) or a
// method (index first for an indexed property, the value last for a writer).
struct TPropertyAccess {
  int Field = -1;
  const TMethod* Method = nullptr;
  bool Present() const { return Field >= 0 || Method; }
};

struct TProperty {
  std::string Name;
  TType* Type = nullptr;
  TType* IndexType = nullptr;  // null when not indexed
  bool ReadOnly = true;
  TClassType* Owner = nullptr;
  bool Script = false;  // declared by a script: Read and Write say how
  TPropertyAccess Read, Write;
};

struct TMethod;
struct TProperty;
// Every class member by upper-case name: one look-up finds a member wherever it sits in the chain.
struct TMemberEntry {
  TClassType* Owner;
  TMethod* Method;
  TProperty* Property;
};
using TMemberIndex = std::unordered_map<std::string, std::vector<TMemberEntry>>;

struct TClassType {
  std::string Name;
  TMemberIndex* Index = nullptr;
  TClassType* Ancestor = nullptr;
  TType* Type = nullptr;
  std::unordered_map<std::string, std::unique_ptr<TMethod>> Methods;    // upper-case names
  std::unordered_map<std::string, std::unique_ptr<TProperty>> Properties;
  TProperty* Default = nullptr;
  int ProgramClass = -1;  // index in the program's class table, once used
  // Declared by a script (a class, or a record with methods): members live in Methods and Properties
  // only, without Index. A script class's fields are a record (the ancestor's fields first); Slots is
  // the size of its method table.
  bool Script = false;
  bool IsRecord = false;
  bool Declared = false;  // false while only forward-declared ("TB = class;")
  bool IsObject = false;  // an old-style object: a record whose methods may be virtual, with destructors
  TType* Fields = nullptr;
  int Slots = 0;
  int ScriptClass = -1;  // index in the program's table of script classes, once emitted
  int Line = 0, Col = 0;  // where a script declared it
  std::vector<std::unique_ptr<TMethod>> MoreMethods;  // overloads after the first of their name

  bool InheritsFrom(const TClassType* other) const {
    for (const TClassType* c = this; c; c = c->Ancestor)
      if (c == other) return true;
    return false;
  }
  const TMethod* FindMethod(const std::string& upper) const;
  const TProperty* FindProperty(const std::string& upper) const;
  const TProperty* FindDefault() const;
  void AddMethod(const std::string& upper, std::unique_ptr<TMethod> m);
  void AddProperty(const std::string& upper, std::unique_ptr<TProperty> p);
};

enum class TIntrinsic : uint8_t {
  Length, SetLength, High, Low, Inc, Dec, Ord, Chr, Succ, Pred, Include, Exclude, Assigned, Abs, Sqr,
  Odd, Min, Max, Exit, Break, Continue, Random, SizeOf, Default, Concat, Str,
  FormatSetting, FormatSettings, CharInSet, Slice, Halt, Assert, FillChar, New, Dispose, Flush, Read, ReadLn, Eof, Eoln,
  GetMem, FreeMem, StrLen, StrPas, Addr, Move, UniqueString,
  DefaultEquals, DefaultLess, DefaultHash  // only inside the standard collections' text
};

struct TSymbol {
  enum TKind : uint8_t { skConst, skType, skGlobal, skLocal, skProc, skHostFunction, skIntrinsic, skNative };
  TSymbol() = default;
  explicit TSymbol(TKind kind) : Kind(kind) {}
  TKind Kind = skConst;
  TType* Type = nullptr;
  TConstValue Value;         // Const
  int Index = -1;            // Global: global index; Local: register; Native: first table entry
  bool ByRef = false;        // Local: a var parameter (the register holds a reference)
  bool ReadOnly = false;     // Local, Global: a const parameter or a handler's object
  TScriptProc* ProcInfo = nullptr;  // Proc
  std::vector<TScriptProc*> Overloads;  // Proc: every routine of the name, when there are several
  TSignature Sig;            // HostFunction
  std::string Name;          // as declared
  TIntrinsic Intrinsic = TIntrinsic::Length;
};

struct TScriptProc {
  std::string Name;
  TSignature Sig;
  int Index = -1;  // in the program
  bool Defined = false;
  bool Forward = false;
  int Line = 0, Col = 0;
  // A nested routine: the enclosing routine's variables it sees, passed as hidden var parameters after
  // the declared ones (Sig holds both).
  std::vector<std::string> Captured;
  bool Nested = false;
};

// Owns the types and symbols of one compilation plus the built-in types, which persist.
struct TTypeTable {
  TType *Integer, *Int64, *QWord, *Cardinal, *Byte, *Word, *ShortInt, *SmallInt, *Boolean, *Char, *WideChar, *Float, *Single, *Extended, *String,
      *Variant, *Nil, *Void, *ConstArray, *Root, *CharSet, *ReplaceFlag, *ReplaceFlags, *Pointer, *PChar,
      *ClassRoot;  // TClass
  // ByteBool, WordBool, LongBool, QWordBool: True is stored as -1, a cast keeps every bit of its size.
  TType* SizedBools[4];
  // Reals kept to whole numbers of their unit: Currency to 0.0001, Comp to 1.
  TType *Currency, *Comp;
  std::vector<TType*> NamedPointers;  // PInteger, PByte, ...: the standard pointer types by their names
  std::deque<TType> Types;  // stable addresses
  std::deque<TClassType> Classes;

  TTypeTable();
  TType* New(TTypeKind kind, const std::string& name = std::string());
  // Types made by a compilation (everything past the built-ins) are dropped by Reset.
  void Reset();
  size_t BuiltinCount = 0;
};

std::string UpperName(const std::string& s);
std::string TypeName(const TType* t);
