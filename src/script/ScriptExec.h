#pragma once
// The executor: loads a compiled byte string (verifying it completely and binding its imports through
// the run-time class importer), runs the main block or an exported procedure by name, and holds the
// error of the last run. Script errors never escape as C++ exceptions.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

class TScriptImporter;
struct TProgram;
struct TExecState;

// An object handed to a script: the address and the C++ type by which it is registered.
struct TScriptObjectArg {
  void* Object = nullptr;
  const std::type_info* Type = nullptr;
  bool operator==(const TScriptObjectArg& o) const { return Object == o.Object; }
};
template <class T>
TScriptObjectArg ScriptObject(T* object) {
  if constexpr (std::is_polymorphic_v<T>) return {object, object ? &typeid(*object) : &typeid(T)};
  else return {object, &typeid(T)};
}

// A typed argument or result of a call from the host; monostate is the empty entry. An int64_t is for
// parameters of the 64-bit integer types.
using TScriptArg =
    std::variant<std::monostate, int32_t, bool, char, double, std::string, TScriptObjectArg, int64_t>;

enum class TScriptError {
  None,
  InvalidByteCode,   // the byte string failed verification
  UnknownImport,     // an imported name is not bound by the importer
  NoMainBlock,
  ParameterMismatch, // wrong number or kinds of arguments from the host
  DivisionByZero,
  RangeError,        // index or value out of range
  NilObject,         // a method or property used on nil
  InvalidCast,
  Exception,         // an exception the script did not handle (raised by the script or by bound code)
  InstructionLimit,  // runaway script
  CallDepth,
  StackOverflow,
  OutOfMemory,
};

class TScriptExec {
public:
  TScriptExec();
  ~TScriptExec();
  TScriptExec(const TScriptExec&) = delete;
  TScriptExec& operator=(const TScriptExec&) = delete;

  // Unloads the program and forgets the error (clean-up and clear).
  void Clear();
  // The class library that imports are bound against; must outlive the executor's program.
  void SetImporter(const TScriptImporter* importer) { FImporter = importer; }

  bool LoadData(const std::string& byteCode);
  bool Loaded() const;
  bool RunMain();
  // Index of an exported procedure or function (names fold ASCII case), -1 when there is none.
  int FindProc(const std::string& name) const;
  // Runs procedure Proc with Args; Result receives a function's result when given.
  bool CallProc(int proc, const std::vector<TScriptArg>& args, TScriptArg* result = nullptr);

  // The error of the last load, run or call.
  TScriptError ErrorCode() const { return FError; }
  const std::string& ErrorMessage() const { return FErrorMessage; }
  int ErrorProc() const { return FErrorProc; }
  int ErrorPos() const { return FErrorPos; }
  // The script source line and column (1-based) of an error raised while the script ran: where the
  // innermost running routine was. Zero when the error has no place in the source.
  int ErrorLine() const { return FErrorLine; }
  int ErrorCol() const { return FErrorCol; }
  // The description of the error code and message, e.g. "Exception: Invalid class typecast".
  std::string ErrorText() const;
  // What Halt(N) or ExitCode gave the last run or call that completed; 0 when it set none.
  int32_t ExitCode() const { return FExitCode; }

  // Instructions one run or call may execute before it ends with TScriptError::InstructionLimit.
  // Zero: no limit. Copying, comparing and scanning count one instruction per few bytes touched.
  void SetInstructionLimit(int64_t limit) { FInstructionLimit = limit; }
  int64_t InstructionLimit() const { return FInstructionLimit; }
  // Bytes of strings, arrays, records and objects one run or call may add before it ends with
  // TScriptError::OutOfMemory. Zero: no limit.
  void SetMemoryLimit(int64_t bytes) { FMemoryLimit = bytes; }
  int64_t MemoryLimit() const { return FMemoryLimit; }

  // Bytes held by the loaded program and the executor (for the memory budget of a compiled script).
  size_t MemoryUse() const;

  // Set by the executor while it runs; used by the implementation.
  void SetError(TScriptError code, std::string message, int proc, int pos);
  TExecState& State() { return *FState; }
  const TScriptImporter* Importer() const { return FImporter; }

private:
  const TScriptImporter* FImporter = nullptr;
  std::unique_ptr<TExecState> FState;
  TScriptError FError = TScriptError::None;
  std::string FErrorMessage;
  int FErrorProc = 0, FErrorPos = 0;
  int FErrorLine = 0, FErrorCol = 0;
  int32_t FExitCode = 0;
  int64_t FInstructionLimit;
  int64_t FMemoryLimit;
};
