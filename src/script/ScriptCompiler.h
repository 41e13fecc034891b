#pragma once
// The compiler of the script dialect: source text in, a self-contained byte string (or messages) out.
// The host declares its classes, enumerations, constants and functions to it by declaration text from
// inside the uses handler, which every compilation calls first; see ScriptHost.h for an example.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

class TScriptCompiler;
struct TCompilerState;
struct TClassType;

enum class TScriptPropertyAccess { ReadOnly, ReadWrite };

// A compiler message; Text() gives the form "[Error] (3:14): Unknown identifier 'Strengh'".
struct TScriptMessage {
  enum TKind { Error, Warning, Hint };
  TKind Kind = Error;
  int Line = 0, Col = 0;
  std::string Message;
  std::string Text() const;
};

// The value of a host-declared constant.
struct TScriptConstValue {
  enum TKind { Int, Float, Str } Kind;
  int64_t I = 0;
  double F = 0;
  std::string S;
  template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  TScriptConstValue(T v) : Kind(Int), I(static_cast<int64_t>(v)) {}
  template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
  TScriptConstValue(T v) : Kind(Float), F(static_cast<double>(v)) {}
  TScriptConstValue(std::string v) : Kind(Str), S(std::move(v)) {}
  TScriptConstValue(const char* v) : Kind(Str), S(v ? v : "") {}
};

// A parameter of a compiled script routine, as a host that passes values by their text sees it.
struct TScriptParamInfo {
  enum TKind { Ordinal, Boolean, Char, Real, String, Enumeration, Other } Kind = Other;
  std::string Name;
  std::string TypeName;                // as declared, e.g. "Integer", "TDay"
  int64_t Low = 0, High = 0;           // Ordinal, Enumeration: the range the type holds
  std::vector<std::string> EnumNames;  // Enumeration: the names by ordinal
  bool ByReference = false;            // var and out parameters, which a host cannot fill
};

// Handle of a declared class. Every call returns false and declares nothing when the declaration names
// an unknown type or does not parse (the declaration is dropped).
class TScriptClassDecl {
public:
  TScriptClassDecl() = default;
  TScriptClassDecl(TScriptCompiler* compiler, TClassType* type) : FCompiler(compiler), FType(type) {}
  explicit operator bool() const { return FType != nullptr; }

  // "Procedure Reset( Value : Integer)", "Function HasAbility : Boolean", "Constructor Create( AName : string)"
  bool AddMethod(std::string_view declaration);
  // TypeText: "Integer", or for an indexed property the element type, a blank and the index type
  // ("TMapPiece string").
  bool AddProperty(std::string_view name, std::string_view typeText, TScriptPropertyAccess access);
  // Makes an indexed property the default one: List[I] means List.Property[I].
  bool SetDefaultProperty(std::string_view name);

private:
  friend class TScriptCompiler;
  bool DoAddMethod(const std::string& declaration);
  bool DoAddProperty(const std::string& name, const std::string& typeText, TScriptPropertyAccess access);
  bool DoSetDefaultProperty(const std::string& name);
  TScriptCompiler* FCompiler = nullptr;
  TClassType* FType = nullptr;
};

class TScriptCompiler {
public:
  TScriptCompiler();
  ~TScriptCompiler();
  TScriptCompiler(const TScriptCompiler&) = delete;
  TScriptCompiler& operator=(const TScriptCompiler&) = delete;

  // Called with the unit name at the start of every compilation ("SYSTEM") and for each name in a
  // `uses` clause; declares the host's interface and returns whether the unit is known.
  std::function<bool(TScriptCompiler& compiler, const std::string& unitName)> OnUses;
  bool AllowNoBegin = false;  // a script may consist of declarations only
  bool AllowNoEnd = false;    // the closing "end." of the main block may be missing
  void* ID = nullptr;         // the host's back reference

  // Compiles Source; on success Output() holds the byte code. Messages() holds errors and warnings.
  bool Compile(const std::string& source);
  const std::string& Output() const { return FOutput; }
  const std::vector<TScriptMessage>& Messages() const { return FMessages; }
  // The parameters of the script's routine Name (ASCII case folded) in the last compilation; false when
  // the script declares no routine of that name.
  bool RoutineParameters(const std::string& name, std::vector<TScriptParamInfo>& params) const;

  // ---- declarations, valid inside OnUses ----
  // A class with its ancestor; declaring an existing class only sets its ancestor. An unknown ancestor
  // drops the declaration (the handle is empty).
  TScriptClassDecl AddClass(std::string_view name, std::string_view ancestor);
  TScriptClassDecl FindClass(std::string_view name);
  // "( stSelf, stAlly, stEnemy, stEmptyCell )"
  bool AddEnum(std::string_view name, std::string_view text);
  // TypeName: "String", "LongInt", "Integer", "Double", "Boolean" or any declared ordinal type.
  bool AddConstant(std::string_view name, std::string_view typeName, const TScriptConstValue& value);
  // "Function GetDataDir : string"
  bool AddFunction(std::string_view declaration);
  // A named type from a type text, e.g. AddType("TIntArray", "array of Integer").
  bool AddType(std::string_view name, std::string_view text);

  TCompilerState& State() { return *FState; }

private:
  friend class TScriptClassDecl;
  struct TDeclCall;
  // Replay of the uses handler's declarations (see Compile).
  const TDeclCall* Replayed(int op, TClassType* cls, std::string_view a, std::string_view b, int extra, int64_t i,
                           double f);
  void Logged(const TDeclCall& call);
  void Diverge();
  TClassType* Live(TClassType* c) const;
  TScriptClassDecl DoAddClass(const std::string& name, const std::string& ancestor);
  TScriptClassDecl DoFindClass(const std::string& name);
  bool DoAddEnum(const std::string& name, const std::string& text);
  bool DoAddConstant(const std::string& name, const std::string& typeName, const TScriptConstValue& value);
  bool DoAddFunction(const std::string& declaration);
  bool DoAddType(const std::string& name, const std::string& text);
  bool Member(int op, TClassType* cls, std::string_view a, std::string_view b, int extra);
  bool Apply(TDeclCall& call);

  std::unique_ptr<TCompilerState> FState;
  std::string FOutput;
  std::vector<TScriptMessage> FMessages;
  std::vector<TDeclCall> FLog;
  std::string FConstantKey;  // reused, so a replayed constant allocates nothing
  size_t FReplayPos = 0;
  bool FReplay = false, FLogging = false, FHostValid = false;
  std::unique_ptr<std::unordered_map<TClassType*, TClassType*>> FRemap;  // after a divergence: old -> new
};
