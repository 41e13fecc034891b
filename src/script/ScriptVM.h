#pragma once
// Executor internals shared by the loader and the interpreter loop.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ScriptExec.h"
#include "ScriptImporter.h"
#include "ScriptInstances.h"
#include "ScriptFormatSettings.h"
#include "ScriptProgram.h"

// Kind-specific forms of the generic instructions, chosen by the loader from the verified cell types.
// P: plain cell (ordinal, real, object), S string, A array, V variant, R reference; B an element of
// an array stored one byte each; N an ordinal or real, which moves by its 8 bytes alone.
#define SCRIPT_INTERNAL_OPCODES(X)                                                           \
  X(MOV_P) X(MOV_S) X(MOV_A) X(MOV_V) X(MOV_R) X(CLR_P) X(CLR_S) X(CLR_A) X(CLR_V) X(CLR_R) \
  X(AGET_P) X(AGET_S) X(AGET_A) X(AGET_V) X(ASET_P) X(ASET_S) X(ASET_A) X(ASET_V)            \
  X(AGETK_P) X(AGETK_S) X(AGETK_A) X(AGETK_V) X(ASETK_P) X(ASETK_S) X(ASETK_A) X(ASETK_V)    \
  X(RGET_P) X(RGET_S) X(RGET_A) X(RGET_V) X(RSET_P) X(RSET_S) X(RSET_A) X(RSET_V)            \
  X(GGET_P) X(GGET_S) X(GGET_A) X(GGET_V) X(GSET_P) X(GSET_S) X(GSET_A) X(GSET_V)            \
  X(AGET_B) X(ASET_B) X(AGETK_B) X(ASETK_B) X(CALLV)                                         \
  X(MOV_N) X(AGET_N) X(ASET_N) X(AGETK_N) X(ASETK_N) X(RGET_N) X(RSET_N) X(GGET_N) X(GSET_N)      \
  X(AGETF_N) X(ASETF_N)

enum TInternalOpcode : uint8_t {
  IOP_FIRST = OP_COUNT - 1,
#define SCRIPT_IOP_ENUM(name) IOP_##name,
  SCRIPT_INTERNAL_OPCODES(SCRIPT_IOP_ENUM)
#undef SCRIPT_IOP_ENUM
      IOP_END
};
static_assert(IOP_END <= 256);

struct TBoundImport {
  const TScriptBinding* Binding = nullptr;
  TScriptClass* Class = nullptr;          // class of Self or of the constructed object
  std::vector<TScriptClass*> ParamClasses;  // per parameter: required class of an object, or null
  bool HasSelf = false;
  uint16_t ArgCount = 0;                  // cells after the result cell (Self included)
  bool ResultManaged = false;
  bool TakesObjects = false;              // an object parameter besides Self
  bool SetsProperty = false;              // a property write: Self may move into the object given
  // Virtual dispatch cache: the last actual class and what it resolved to.
  mutable TScriptClass* CacheClass = nullptr;
  mutable const TScriptBinding* CacheBinding = nullptr;
};

struct TExecState {
  TProgram Prog;
  std::vector<TScriptClass*> Classes;
  std::vector<TBoundImport> Imports;
  std::vector<TValue> Globals;
  std::vector<TStrObj*> StrConsts;  // each holds one reference
  // Objects the script constructed and still owns, with their class: freed when the executor clears.
  // An object leaves when the script frees or raises it, or hands it to bound code that may keep it.
  std::unordered_map<void*, TScriptClass*> Owned;
  // The classes the script declares (made at load) and their objects the script freed (kept dead so
  // that a stale reference never reaches freed memory).
  std::vector<std::unique_ptr<TDeclaredClass>> DeclaredClasses;
  std::vector<std::unique_ptr<TObject>> Graveyard;
  // The boxes New made and Dispose has not freed: the executor owns them (pointers only name them),
  // so lists that point at each other leave nothing behind when it clears.
  std::unordered_set<TArrObj*> Boxes;
  bool Loaded = false;
  int Running = 0;
  TScriptFormatSettings Settings;  // DecimalSeparator and friends, as this program set them
};

// Cell helpers (ScriptCells.cpp).
void CopyCellInto(TValue& dst, const TValue& src, const TCellType& type);
void ReleaseArr(TArrObj* a);
void ReleaseVar(TVarObj* v);
void ReleaseCell(TValue& v, TValueKind kind);
TArrObj* NewArray(const std::vector<TArrayType>& types, int typeIndex, size_t length);
TArrObj* CloneArray(const TArrObj* a);
// A new dynamic array of type TypeIndex holding copies of the parts' elements one after another (null
// when there are none).
TArrObj* JoinArrays(const std::vector<TArrayType>& types, int typeIndex, std::initializer_list<const TArrObj*> parts);
void InitCell(TValue& v, const TCellType& type, const std::vector<TArrayType>& types);

// Verifies the program against the importer and prepares it for execution (binds imports, picks
// kind-specific instructions). False with a reason on any defect.
bool PrepareProgram(TExecState& state, const TScriptImporter* importer, std::string& error);

// Frees the objects the script still owns (the executor's clean-up).
void FreeOwnedObjects(TExecState& state);
// Frees the New boxes the script did not dispose of.
void FreeBoxes(TExecState& state);

// An object handed to a script (again): no longer one the script freed.
void ForgetFreed(void* object);

// The class an object is known as: its tag, refined to its actual registered class when it has one.
TScriptClass* ActualClass(const TScriptImporter* importer, const TValue& object);

// ---- the interpreter (ScriptVM.cpp) ----
struct TRunResult {
  TScriptError Code = TScriptError::None;
  std::string Message;
  int Proc = 0, Pos = 0;
  int32_t ExitCode = 0;  // Halt's
};
// Runs procedure Proc of Exec's program; register 0 is at Base, the parameters are in place.
bool RunProc(TScriptExec& exec, int proc, TValue* base, TRunResult& result);
// The register stack of this thread, shared by every executor: the first free cell and the end.
TValue* StackTop();
TValue* StackEnd();
void SetStackTop(TValue* top);
int& StackReentry();  // runs nested through host calls
