#pragma once
// The one-pass compiler: a recursive-descent parser that checks types as it goes and emits byte code
// through the code generator. Declarations in ScriptParserDecl.cpp, statements in ScriptParserStmt.cpp,
// expressions and standard routines in ScriptParserExpr.cpp.
#include <deque>
#include <functional>
#include <map>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "ScriptCodeGen.h"
#include "ScriptLexer.h"
#include "ScriptLimits.h"
#include "ScriptSets.h"
#include "ScriptTypes.h"

// Symbols visible to a compilation: the host's declarations and the script's own.
struct TCompilerState {
  TTypeTable Types;
  std::unordered_map<std::string, TSymbol> Builtins;  // upper-case names; made once
  std::unordered_map<std::string, TSymbol> Host;      // the host's declarations
  std::unordered_map<std::string, TSymbol> Globals;   // the script's, per compilation
  bool Declaring = false;  // inside the uses handler: declarations go to Host
  std::unordered_map<std::string, TSymbol>& GlobalScope() { return Declaring ? Host : Globals; }
  size_t HostTypes = 0;    // types made by the host's declarations (the script's follow)
  std::deque<TScriptProc> Procs;
  TClassType Root;          // TObject
  TMemberIndex Members;
  std::vector<std::deque<TClassType>> Retired;
  std::deque<TClassType> ScriptClasses;  // the script's classes and records with methods, per compilation
  // Their constants and class variables (globals), by class and upper-case name.
  std::map<std::pair<const TClassType*, std::string>, TSymbol> ClassStatics;  // classes of a rebuilt interface, until the next compilation
  // Host declaration texts already read: every compilation declares the same interface again.
  struct TDeclaration {
    bool Simple = false;  // names only: resolved without the parser
    TTok Kind = TTok::Eof;
    std::string Name;
    struct TParamText {
      std::string Name, Type;  // Type in upper case
      TParamMode Mode;
    };
    std::vector<TParamText> Params;
    std::string Result;  // upper case; empty for procedures
  };
  std::unordered_map<std::string, TDeclaration> Declarations;
  const TDeclaration& Declaration(const std::string& text);
  TType* TypeByName(const std::string& upper) const {
    const TSymbol* s = Find(upper);
    return s && s->Kind == TSymbol::skType ? s->Type : nullptr;
  }
  TProgramBuilder Scratch;  // for parsing host declarations, which emit no code
  void Reset();          // forgets everything but the built-ins
  void ResetScript();    // forgets the last script, keeps the host's declarations
  TCompilerState();
  void AddBuiltins();
  // The type parameters of the generic being instantiated, bound to its arguments: they hide all else.
  std::unordered_map<std::string, TSymbol> TypeArgs;
  const TSymbol* Find(const std::string& upper) const {
    if (!TypeArgs.empty()) {
      auto a = TypeArgs.find(upper);
      if (a != TypeArgs.end()) return &a->second;
    }
    auto it = Globals.find(upper);
    if (it != Globals.end()) return &it->second;
    auto h = Host.find(upper);
    if (h != Host.end()) return &h->second;
    auto b = Builtins.find(upper);
    return b == Builtins.end() ? nullptr : &b->second;
  }
  TClassType* FindClass(const std::string& name) const;
};

// An expression's value or location while it is being compiled.
struct TOperand {
  // omDeref: the plain value (ordinal, real, object, pointer) a pointer in Reg leads to, read and
  // written through the pointer; a pointer to a string, array, record or variant is omRefReg instead.
  enum TMode : uint8_t { omNone, omConst, omReg, omGlobal, omRefReg, omElem, omProp, omCmp, omTypeRef, omStrChar, omSetting, omDeref };
  TMode Mode = omNone;
  TType* Type = nullptr;
  TConstValue K;
  int Reg = -1;  // Reg, RefReg; Elem: the array; Prop: the object; Cmp: left operand
  bool Temp = false;
  int Index = -1;  // Elem, Prop: index register (-1: ConstIndex or none); Cmp: right register
  bool IndexTemp = false;
  bool HasConstIndex = false;  // StrChar: the length byte S[0] of a string[N]
  int64_t ConstIndex = 0;
  int Global = -1;
  const TProperty* Prop = nullptr;
  uint8_t CmpOp = 0;  // Cmp: OP_JEQ .. OP_JGE, true when the comparison holds
  std::shared_ptr<TOperand> Base;  // StrChar: the string's location
  bool Assignable = false;
  // Elem whose element is a record: the operand is this plain field of it, read and written in place.
  int Field = -1;
  TType* Pointee = nullptr;  // Deref: the type pointed at, which a conversion of the operand keeps
};

class TParser {
public:
  TParser(TCompilerState& state, TProgramBuilder& program, const std::string& source);

  // program   = ["program" ident ";"] ["uses" idents ";"] decls [ "begin" stmts "end" ] ["."]
  void Program(bool allowNoBegin, bool allowNoEnd, const std::function<bool(const std::string&)>& uses);

  // Host declarations: the parser's source is the declaration text, parsed against the symbols declared
  // so far; false (or null) when it does not parse or names an unknown type.
  bool DeclareMethod(TClassType* cls);
  bool DeclareFunction();
  TType* ParseTypeText();

private:
  // ---- tokens ----
  void Next();
  bool Accept(TTok t);
  void Expect(TTok t);
  std::string ExpectIdent();
  [[noreturn]] void Error(const std::string& message);
  [[noreturn]] void ErrorAt(const TToken& at, const std::string& message);
  void Mark() { G.Line = Tok.Line; G.Col = Tok.Col; }
  TToken Here() const {  // the current position, without the token's text
    TToken t;
    t.Line = Tok.Line;
    t.Col = Tok.Col;
    return t;
  }

  // ---- declarations (ScriptParserDecl.cpp) ----
  void Declarations(bool global);
  void ConstSection(bool global);
  void TypeSection();
  void VarSection(bool global);
  void ProcDeclaration();
  TType* Type();
  TType* ArrayType();
  TType* RecordType();
  void RecordBody(TType* record, bool object = false);
  std::vector<const TType*> FOpenRecords;  // whose fields are being declared, innermost last
  void RecordFields(TType* record);
  TType* EnumType(const std::string& name);
  TType* ShortString(int64_t length);
  TType* ProcType();
  TType* SubrangeOrNamedType();
  TSignature Parameters(bool hostDecl);
  TType* FindType(const std::string& name);
  void CompileBody(TScriptProc& proc, const std::unordered_map<std::string, TSymbol>* outer = nullptr,
                   const TMethod* method = nullptr);
  void NestedProcDeclaration();
  struct TProcHeading {
    bool IsFunction = false;
    TToken At;
    std::string Name, Up;
    TSignature Sig;
    bool Overload = false;
    std::string Qualifier;  // "TPoint" of "procedure TPoint.Move": a method's body
    TTok Kind = TTok::kwPROCEDURE;  // procedure, function, constructor (destructor, operator: Ident)
    bool Operator = false;  // "class operator TVec.Add(...)"
  };
  TProcHeading ProcHeading();
  // Where a nested routine keeps an enclosing variable its own declaration hides.
  static std::string ShadowKey(const std::string& key) { return "\x01" + key; }
  void DeclareLocal(const std::string& name, TType* type);
  TConstValue ConstExpression(TType* want);
  void InitializeGlobal(int global, TType* type);
  void AggregateInto(int reg, TType* type);
  TOperand InitialValue(TType* type);

  // ---- generics (ScriptParserGenerics.cpp) ----
  // A generic type or routine keeps its text; each distinct list of type arguments compiles it again
  // with the parameters bound to the arguments, once (the instance is cached).
  struct TTypeParam {
    std::string Name;
    enum TConstraint : uint8_t { cnRecord, cnClass, cnConstructor, cnType };
    std::vector<std::pair<TConstraint, TType*>> Constraints;  // cnType: the class the argument descends from
  };
  // A text compiled again for each instance, from First on, its type parameters called Names there.
  struct TGenericText {
    TGenericText(const TLexer& text, const TToken& first) : Text(text), First(first) {}
    TLexer Text;  // just past First
    TToken First;
    std::vector<std::string> Names;
    int64_t Tokens = 0;  // its length, charged to the compilation by each instance
    bool Standard = false;  // the compiler's own text, which may compare values of any type
  };
  struct TGeneric {
    TGeneric(const TLexer& text, const TToken& first) : Decl(text, first) {}
    std::string Name;
    bool Routine = false;
    std::vector<TTypeParam> Params;
    TGenericText Decl;  // a type's first token on; a routine's "procedure" or "function" on
    std::deque<TGenericText> Methods;  // the bodies of a type's methods
    bool Standard = false;  // declared by the compiler: a script's own declaration of the name hides it
    bool Hidden = false;
  };
  std::unordered_map<std::string, std::deque<TGeneric>> FGenerics;  // upper-case name: one per arity
  std::map<std::pair<const TGeneric*, std::vector<TType*>>, TType*> FTypeInstances;
  std::map<std::pair<const TGeneric*, std::vector<TType*>>, TScriptProc*> FRoutineInstances;
  int64_t FInstanceTokens = 0;
  std::string FInstance;  // the name of the instance being compiled
  std::string FProgramName = "Program";  // what qualifies the script's own types in a class name
  std::string QualifiedName(const TType* t) const;
  struct TReparse;
  bool IsGenericType(const std::string& up) const;
  bool GenericTypeFollows() const;     // at a generic type's name and "<"
  bool GenericHeadingFollows() const;  // at "procedure" or "function", a name and "<"
  const TGeneric* FindGeneric(const std::string& up, bool routine, size_t arity) const;
  void DeclareStandardGenerics(std::string_view text);
  bool GenericsUnit(const std::string& unit, const TToken& at);  // Generics.Collections, Generics.Defaults
  bool FCollections = false;  // declared by the uses clause
  TOperand DefaultComparison(TIntrinsic which, const TToken& at);
  TOperand DefaultHash(const TToken& at);
  void GenericTypeDeclaration(const std::string& name, const TToken& at);
  void GenericRoutineDeclaration(bool global);
  std::vector<TTypeParam> TypeParameters();
  std::vector<TType*> TypeArguments();
  void CloseAngle();
  int64_t SkipGenericText(bool routine);
  TType* GenericTypeInstance(const std::string& name, const TToken& at);
  TType* NamedType();  // a type's name, or a generic type's instance
  TClassType* NamedClass();  // the same, which must be a class
  void GenericMethodDeclaration(TGenericText text, const std::string& name, const TToken& at);
  void CompileMethod(const TGenericText& text, const std::vector<TType*>& args, const std::string& instance);
  std::set<std::pair<const TGeneric*, std::vector<TType*>>> FPendingTypes;  // being compiled
  TOperand GenericOperand(const std::string& name, const TToken& at, TType* routine);
  TType* InstantiateType(const TGeneric& g, const std::vector<TType*>& args, const TToken& at);
  TScriptProc* InstantiateRoutine(const TGeneric& g, const std::vector<TType*>& args, const TToken& at);
  std::string InstanceName(const TGeneric& g, const std::vector<TType*>& args) const;
  void CheckConstraints(const TGeneric& g, const std::vector<TType*>& args, const TToken& at);
  // ---- classes and records with methods (ScriptParserClass.cpp, ScriptParserMembers.cpp) ----
  TClassType* NewMembers(const std::string& name, TType* type, bool isRecord);
  bool MemberDeclaration(TClassType* c);
  void StaticMembers(TClassType* c, bool constants);
  const TSymbol* FindStatic(const TClassType* c, const std::string& up) const;
  bool IsMemberWord() const;
  static bool IsVisibility(const TToken& t);  // private, protected, public, published, strict
  static bool IsOperatorName(const std::string& up);  // Add, Subtract, ..., Implicit (upper case)
  // "destructor" is no reserved word: a declaration section ends where a destructor's body starts.
  bool AtDestructor() const { return IsWord(Tok, "DESTRUCTOR"); }
  void MethodDeclaration(TClassType* c, bool isStatic);
  void PropertyDeclaration(TClassType* c);
  TPropertyAccess PropertyAccessor(TClassType* c, const TProperty& p, bool write);
  void AbstractBody(TScriptProc& proc);
  TType* ClassType(const std::string& name, const TToken& at);
  TType* ClassReference();
  TOperand ClassRefMember(TOperand ref, const std::string& name, const TToken& at);
  void MethodImplementation(TProcHeading& h);
  bool SelfMember(const std::string& name, const std::string& up, const TToken& at, TOperand& out);
  TOperand SelfOperand();
  TOperand ScriptMember(TOperand object, const std::string& name, const TToken& at, bool& found);
  TOperand TypeMember(TType* type, const std::string& name, const TToken& at);
  TOperand FieldOperand(TOperand object, size_t field);
  TOperand CallMethod(const TMethod* m, TOperand* self, const TToken& at, bool dispatch,
                      std::vector<TOperand>* args = nullptr);
  // ClassRef: a register holding the class to make (a descendant of Type's), -1 for Type itself.
  TOperand Construct(TType* type, const TMethod* ctor, const TToken& at, std::vector<TOperand>* args = nullptr,
                     int classRef = -1);
  TOperand CreateFmt(TType* type, const TToken& at);
  TClassType* ClassArgument();
  void SetMessage(const TProperty* message, TOperand object, TOperand text);
  // A record's operator (Add, Equal, Negative, Implicit, ...) for these operands, when it has one.
  bool RecordOperator(TTok op, const TOperand& l, const TOperand& r, const TToken& at, TOperand& out);
  void SameFooting(TOperand& l, TOperand& r);
  bool UserOperator(const char* name, std::vector<TOperand>& operands, const TToken& at, TOperand& out,
                    TType* result = nullptr);
  std::vector<const TMethod*> MethodsNamed(const TClassType* c, const std::string& up) const;
  const TMethod* PickMethod(const TClassType* c, const TMethod* first, std::vector<TOperand>& args, bool& parsed,
                            const TToken& at);
  TOperand PropertyAccess(TOperand& prop, TOperand* value);
  TOperand Inherited(const TToken& at);
  TOperand FreeObject(TOperand object, bool andNil, const TToken& at);
  int ClassDefinition(TClassType* c);

  // ---- statements (ScriptParserStmt.cpp) ----
  void Statement();
  void StatementList(TTok end1, TTok end2 = TTok::Eof);
  void CompoundStatement();
  void AssignmentOrCall();
  bool AppendInPlace(TOperand& target, const TLexer& targetLex, const TToken& targetTok, const TToken& at);
  void IfStatement();
  void WhileStatement();
  void RepeatStatement();
  void ForStatement();
  void ForInLoop(TOperand& var, const TToken& at);
  void CaseStatement();
  void WithStatement();
  void TryStatement();
  void RaiseStatement();
  // How a statement leaves: out of its loop, to the loop's next round, or out of the routine.
  enum class TLeave : uint8_t { Break, Continue, Exit };
  void Leave(TLeave kind, const TToken& at);

  // ---- expressions (ScriptParserExpr.cpp) ----
  TOperand Expression();
  TOperand SimpleExpression();
  TOperand ShortCircuit(TOperand Left, uint8_t SkipOp, TOperand (TParser::*Right)());
  TOperand Term();
  TOperand Factor();
  // Routine (when given): the designator is assigned or passed as a procedural value of that type (nil:
  // of any), so a routine's name or a procedural variable stands for itself rather than for a call.
  TOperand Designator(TType* routine = nullptr);
  TOperand Identifier(const std::string& name, const TToken& at, TType* routine = nullptr);
  const TSymbol& ExitCodeVariable();
  bool FUsesExitCode = false;
  TOperand SymbolOperand(const TSymbol& s, const std::string& name, const std::string& up, const TToken& at,
                         TType* routine = nullptr);
  TOperand Postfix(TOperand op, TType* routine = nullptr);
  TOperand RoutineValue(TScriptProc* proc, const TToken& at);
  TOperand AddressOf(const TToken& at);
  // An expression that goes where a value of type Want is stored or passed.
  TOperand ValueFor(TType* want) {
    FWantRoutine = want && want->Kind == TTypeKind::Proc ? want : nullptr;
    if (want && want->Kind == TTypeKind::DynArray && !want->Open) FSetHint = want;
    return Expression();
  }
  // ---- sets (ScriptParserSets.cpp) ----
  TOperand SetConstructor(TType* hint);
  TOperand SetConst(TType* t, const ScriptSets::TBits& bits);
  static ScriptSets::TBits ConstBits(const TOperand& op);
  TType* BaseOrdinal(TType* t);
  TType* WholeSetType(TType* set);
  TOperand CoerceSet(TOperand op, TType* to);
  TOperand SetCast(TType* to, TOperand v);
  TType* CommonSetType(TOperand& l, TOperand& r, const TToken& at);
  TOperand SetBinary(TTok op, TOperand l, TOperand r, const TToken& at);
  TOperand SetCompare(TTok op, TOperand l, TOperand r, const TToken& at);
  TOperand SetContains(TOperand elem, TOperand set);
  TOperand SetWith(TOperand set, TOperand elem, bool include);
  // The set type a constructor met next should take (the other operand's, the assigned variable's).
  void HintSet(const TOperand& l);  // also a dynamic array's type, for an array constructor
  TType* FSetHint = nullptr;
  TOperand Binary(TTok op, TOperand l, TOperand r, const TToken& at);
  TOperand EmitBinary(uint8_t code, TType* result, TOperand& a, TOperand& b);
  TOperand Compare(TTok op, TOperand l, TOperand r, const TToken& at);
  TOperand InTest(TOperand l);
  bool SetOperatorFollows() const;
  // ---- Write, WriteLn, Str (ScriptParserWrite.cpp) ----
  TOperand WriteText(TOperand v, const TToken& at);
  TOperand WriteCall(const TSymbol& s, const TToken& at);
  bool LiteralArgument() const;
  TOperand StrCall(const TToken& at);
  bool StandardFileFollows(bool input) const;
  TOperand ReadCall(const TToken& at);
  TOperand Not(TOperand v);
  TOperand Negate(TOperand v);
  TOperand Cast(TType* to, TOperand v);
  TOperand IntrinsicCall(TIntrinsic which, const TToken& at);
  TOperand NativeCall(const std::string& upper, const TToken& at);
  TOperand CallNative(int index, std::vector<TOperand>& args, const TToken& at);
  int64_t SizeOfType(const TType* t) const;
  TOperand CopyArray(std::vector<TOperand>& args, const TToken& at);
  // ---- arrays (ScriptParserArrays.cpp) ----
  void IndexLoop(std::initializer_list<int> limits, const std::function<void(int k, std::vector<size_t>& exits)>& body);
  void SetLengthRows(int arr, TType* t, const std::vector<int>& lengths, size_t dim, const TToken& at);
  TOperand ArrayInsertDelete(bool insert, std::vector<TOperand>& args, const TToken& at);
  TType* InsertTargetArray() const;
  void FillChar(TOperand target, TOperand count, TOperand value, const TToken& at);
  struct TMoveSide {
    int Array = -1, Start = -1;  // registers: the array, the first element's index in it
    bool OwnStart = false;       // Start is a temporary made for it
    TType* Elem = nullptr;
  };
  TMoveSide MoveSide(TOperand& op);
  void MoveCall(TOperand source, TOperand dest, TOperand count, const TToken& at);
  TOperand CharArrayText(TOperand arr);
  TOperand TextToCharArray(TOperand text, TType* t);
  TOperand CallHelper(const char* name, std::vector<TOperand> args, const TToken& at);  // by its table name
  TOperand SettingOperand(int field, const TToken& at);
  TOperand SettingAccess(const TOperand& setting, TOperand* value);  // reads, or writes Value
  TOperand CallProc(TScriptProc* proc, const TToken& at, std::vector<TOperand>* preArgs = nullptr);
  TOperand CallOverloaded(const TSymbol& s, const TToken& at, TType* routine);
  std::vector<TOperand> OverloadArguments(const std::vector<const TSignature*>& sigs);
  size_t ChooseOverload(const std::vector<const TSignature*>& sigs, std::vector<TOperand>& args,
                        const std::string& name, const TToken& at);
  TOperand CallThrough(TOperand routine, const TToken& at);
  TCellType ParamCell(const TParam& p);
  int CallWindow(const TSignature& sig);
  TOperand CallResult(const TSignature& sig, int base);
  void OpenArrayArgument(const TParam& p, TOperand& arg, int reg, const TToken& at);
  TOperand CallHost(TImport::TKind kind, TClassType* cls, const std::string& name, const TSignature& sig,
                    TOperand* self, const TToken& at, std::vector<TOperand>* preArgs = nullptr);
  TOperand MemberOf(TOperand object, const std::string& name, const TToken& at);
  TOperand PropertyOperand(const TProperty* p, TOperand object);
  TOperand ConstructArray(TType* arrayType, TTok close = TTok::RBrack);
  void ArgumentsInto(const TSignature& sig, int base, int first, std::vector<TOperand>* preArgs, const TToken& at);

  // ---- pointers (ScriptParserPointers.cpp) ----
  TType* PointerType();
  TType* PointerTypeTo(const std::string& name, const TToken& at);
  void ResolveForwardPointers();
  struct TForwardPointer {
    TType* Pointer;
    TToken At;
    std::string Name;
  };
  std::vector<TForwardPointer> FForwardPointers;  // "^TNode" before TNode, resolved where the section ends
  bool FInTypeSection = false;
  TOperand Dereference(TOperand ptr, const TToken& at);
  TOperand PointerIndex(TOperand ptr, const TToken& at);
  TOperand PointerStep(TOperand ptr, TOperand amount, bool back, const TToken& at);
  void PointerIncDec(TOperand target, bool back, const TToken& at);
  TOperand AddressOfVariable(TOperand loc, const TToken& at);
  TOperand PointerCompare(TTok op, TOperand l, TOperand r, const TToken& at);
  TOperand NilTest(uint8_t opcode, TOperand x, uint8_t jump);
  TOperand PointerArith(TTok op, TOperand l, TOperand r, const TToken& at);
  TOperand PointerDistance(TOperand p, TOperand q, const TToken& at);
  bool CoercePointer(TOperand& op, TType* to);  // false: no pointer conversion applies
  TOperand PointerCast(TType* to, TOperand v);
  TOperand CharsOf(TOperand s);                 // a PChar to the characters of a string
  TOperand NewOrDispose(TIntrinsic which, TOperand target, const TToken& at);
  TType* BoxOf(TType* t);
  static bool PointerCompatible(const TType* from, const TType* to);

  // ---- operands ----
  int Load(TOperand& op);                   // the register holding the value (may be a variable's)
  int LoadTemp(TOperand& op);               // a temporary holding the value
  int LoadCopy(TOperand& op);               // the same, a record or static array cloned (kept apart)
  void LoadInto(TOperand& op, int reg);     // emits the value into Reg
  void FreeOp(TOperand& op);
  // Between Boolean and the sized Boolean types: True is 1 in one and -1 in the others.
  TOperand CoerceBool(TOperand op, TType* to);
  TOperand Coerce(TOperand op, TType* to, const char* context);
  void CheckRange(TOperand& op, TType* to);
  bool Compatible(TType* from, TType* to) const;
  void Store(TOperand& target, TOperand value);
  void MakeRef(TOperand& location, int reg, const TToken& at);
  // An element kept as a byte has no cell to refer to: a var argument is copied into a register of the
  // routine, passed by reference, and copied back when the call returns.
  struct TWriteBack {
    int Array, Index, Value;  // registers; Index -1: ConstIndex
    int64_t ConstIndex;
  };
  std::vector<TWriteBack> FWriteBacks;
  std::vector<size_t> FCallMarks;  // per call being compiled (CallWindow to CallResult): its first write-back
  void CopyInByte(TOperand& element, int reg);
  // AGETF into register A, or ASETF of register C.
  void EmitField(uint8_t op, int a, const TOperand& element, int c = 0);
  void WriteBack(size_t mark);  // after a call, what its arguments since Mark copied in
  TOperand ConstOp(TType* t, int64_t i);
  TOperand NoValue() {  // what a procedure call yields
    TOperand op;
    op.Type = S.Types.Void;
    return op;
  }
  TOperand RegOp(TType* t, int reg, bool temp);
  void CondJump(TOperand cond, bool jumpIf, std::vector<size_t>& jumps, const TToken& at);
  int ConstReg(TOperand& op, int reg);
  TType* ArithType(TType* a, TType* b);
  TOperand ArrayIndex(TOperand arr, const TToken& at);
  TCellType Cell(TType* t) { return G.Cell(t); }

  // What {$IF} expressions see of the declarations compiled so far.
  class TIfSymbols : public TDirectiveSymbols {
  public:
    explicit TIfSymbols(const TParser& parser) : P(parser) {}
    std::optional<TDirectiveValue> Constant(const std::string& upper) const override;
    bool Declared(const std::string& upper) const override { return Find(upper) != nullptr; }
    std::optional<int64_t> SizeOfType(const std::string& upper) const override;
    std::optional<std::pair<int64_t, int64_t>> Bounds(const std::string& upper) const override;

  private:
    const TSymbol* Find(const std::string& upper) const;
    const TParser& P;
  };

  TCompilerState& S;
  TProgramBuilder& G;
  TIfSymbols FIfSymbols{*this};
  TLexer Lex;
  TToken Tok;
  TToken Prev;

  // ---- the procedure being compiled ----
  struct TLoop {
    std::vector<size_t> Breaks, Continues;
    size_t TryDepth;
  };
  struct TTry {
    bool Finally;
    int ActionReg, ExcReg;
    std::vector<size_t> Entries;  // jumps to the finally block
    struct TPendingLeave {
      TLeave Kind;
      size_t Loop;  // index into the loops (Break, Continue)
      size_t Jump;  // the jump into this block's finally code
    };
    std::vector<TPendingLeave> Pending;  // leaves through this block
  };
  struct TWith {
    TOperand Object;  // Reg holding an object or record
  };
  // A label of goto: where it stands, and the gotos that reached it before it was defined.
  struct TLabel {
    std::string Name;  // as declared
    bool Defined = false;
    size_t Target = 0;
    std::vector<int> Blocks;  // the protected blocks around it
    struct TJump {
      size_t At;
      std::vector<int> Blocks;
      TToken From;
    };
    std::vector<TJump> Pending;
  };
  // ---- labels and goto (ScriptParserGoto.cpp) ----
  static bool IsWord(const TToken& t, const char* upper);  // an identifier that reads as Upper
  TTok NextTokenKind() const {  // the kind of the token after the current one
    TLexer ahead = Lex;
    return ahead.Next().Kind;
  }
  // "label", "resourcestring", "threadvar": reserved words that start a declaration section.
  static bool IsSectionWord(const TToken& t) {
    return IsWord(t, "LABEL") || IsWord(t, "RESOURCESTRING") || IsWord(t, "THREADVAR");
  }
  void LabelSection();
  bool LabelFollows() const;
  void LabelledStatement();
  bool GotoFollows() const;
  void GotoStatement();
  void CheckLabels();
  void EnterBlock() { Ctx->Blocks.push_back(++Ctx->BlockCount); }
  void LeaveBlock() { Ctx->Blocks.pop_back(); }
  std::vector<std::pair<std::string, TToken>> FMainLabels;  // declared before the main block has a context

  struct TProcContext {
    std::unique_ptr<TProcBuilder> B;
    std::unordered_map<std::string, TSymbol> Locals;
    TScriptProc* Proc = nullptr;  // null for the main block and initialisation
    std::vector<TLoop> Loops;
    std::vector<TTry> Tries;
    std::vector<TWith> Withs;
    std::vector<int> Handlers;  // exception registers of the enclosing except blocks
    std::vector<size_t> Exits;
    std::unordered_map<std::string, TLabel> Labels;  // by upper-case name or number
    // The try parts, except parts and finally parts around the code being compiled, innermost last.
    std::vector<int> Blocks;
    int BlockCount = 0;
    std::unordered_map<std::string, bool> Hidden;  // captured names a local declaration may shadow
    // A method's body: its class or record, Self's register and the register holding the fields
    // record (Self itself for a record), -1 when there is none.
    const TMethod* Method = nullptr;
    int SelfReg = -1, FieldsReg = -1;
    // Plain globals live in registers of this procedure (see THome). Not where a var parameter of a
    // plain type might refer to one of them: writes through it would miss the register.
    bool KeepsGlobals = false;
  };
  TProcContext* Ctx = nullptr;
  TProcBuilder& B() { return *Ctx->B; }
  int Depth = 0;
  // Every recursive path of the parser holds one of these, so deep nesting ends in a message long
  // before it could exhaust the stack.
  struct TNesting {
    TParser& P;
    TNesting(TParser& p, const char* message) : P(p) {
      if (P.Depth >= ScriptLimits::MaxNesting) P.Error(message);
      ++P.Depth;
    }
    ~TNesting() { --P.Depth; }
    TNesting(const TNesting&) = delete;
    TNesting& operator=(const TNesting&) = delete;
  };
  // While one lives, the code emitted comes from the source at At: the position a runtime error there
  // reports. The enclosing position returns with its end.
  struct TSourceAt {
    TProcBuilder* Builder;
    std::pair<int, int> Saved;
    TSourceAt(TParser& p, const TToken& at) : Builder(p.Ctx ? p.Ctx->B.get() : nullptr) {
      if (!Builder) return;
      Saved = Builder->Position();
      Builder->SetPosition(at.Line, at.Col);
    }
    ~TSourceAt() {
      if (Builder) Builder->SetPosition(Saved.first, Saved.second);
    }
    TSourceAt(const TSourceAt&) = delete;
    TSourceAt& operator=(const TSourceAt&) = delete;
  };
  void LeaveTo(TLeave kind, size_t loop, size_t tryFloor);
  void FinishLeaves(TTry& t);
  TProcContext* InitCtx = nullptr;
  std::unique_ptr<TProcContext> FInit;
  TProcContext& InitContext();
  int NewProcIndex(const std::string& name);
  TScriptProc* NewScriptProc(const std::string& name, const TToken& at, const std::string& exported);
  // Cell types of a call's register window; reused, as a call reserves its window before its arguments
  // (which may be calls) are compiled.
  std::vector<TCellType> FWindow;
  // Set just before an expression whose value becomes a procedural value; its first factor takes it.
  TType* FWantRoutine = nullptr;
};

// Small helpers shared by the expression files.
namespace ScriptParse {
inline bool IsIntLike(const TType* t) { return t->Kind == TTypeKind::Int; }
// An ordinal constant kept to the size of type To, as a store or a cast of it keeps it.
int64_t NarrowConstant(int64_t x, const TType* to);
// Int64 and the other signed integers of 64 bits (not QWord, whose cell holds its bits).
inline bool IsSigned64(const TType* t) { return t->Kind == TTypeKind::Int && t->Wide && t->Convert == cvInt32 && t->Low < 0; }
// ByteBool, WordBool, LongBool, QWordBool (True is -1; any bit set is true).
inline bool IsSizedBool(const TType* t) { return t->Kind == TTypeKind::Bool && t->Convert != cvBool; }
inline bool IsNumeric(const TType* t) { return t->Kind == TTypeKind::Int || t->Kind == TTypeKind::Float; }
inline bool IsStringLike(const TType* t) { return t->Kind == TTypeKind::String || t->Kind == TTypeKind::Char; }
inline bool IsCharArray(const TType* t) {
  return t->Kind == TTypeKind::Array && t->Elem && t->Elem->Kind == TTypeKind::Char;
}
inline bool IsCharPointer(const TType* t) { return t->Kind == TTypeKind::Pointer && t->Elem && t->Elem->Kind == TTypeKind::Char; }
inline bool Fits16(int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }
// The value-producing comparison for a jump comparison, per operand kind.
inline uint8_t ValueCompare(uint8_t jump, TValueKind k) {
  const int i = jump - OP_JEQ;  // EQ NE LT LE GT GE
  if (k == TValueKind::Float) return static_cast<uint8_t>(OP_FEQ + i);
  if (k == TValueKind::Str) return static_cast<uint8_t>(OP_SEQ + i);
  return static_cast<uint8_t>(OP_EQ + i);
}
// A function without parameters is called where its value is read; also where a procedural value is
// wanted (Want), when it returns one that fits better than itself (P := GetHandler).
inline bool CalledForItsResult(const TSignature& sig, const TType* want) {
  return sig.Params.empty() && sig.Result &&
         (!want || (want->Kind == TTypeKind::Proc && sig.Result->Kind == TTypeKind::Proc && !SameSignature(sig, *want->Sig)));
}
inline char SigLetter(const TType* t) {
  switch (t->CellKind()) {
    case TValueKind::Float: return 'F';
    case TValueKind::Str: return 'S';
    case TValueKind::Obj: return 'O';
    default: return 'I';
  }
}
}  // namespace ScriptParse
