#pragma once
// Code generation: the program's tables (constants, types, classes, imports, globals) and, per
// procedure, typed registers and instructions with forward-jump patching.
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ScriptProgram.h"
#include "ScriptTypes.h"

// Raised inside the compiler for the first error; Compile turns it into a message.
struct TCompileError {
  int Line, Col;
  std::string Message;
  bool InInstance = false;  // raised in a generic's instance: the position is in the generic's text
};

class TProgramBuilder {
public:
  TProgram Prog;
  std::deque<TProc> Procs;  // built here (stable addresses), moved into Prog by Finish
  std::string Finish();     // the serialised program

  int IntConst(int64_t v);
  int FloatConst(double v);
  int StrConst(const std::string& s);
  TCellType Cell(TType* t);
  int RuntimeType(TType* t);
  // Whether an array of this element type keeps its elements one byte each (Boolean, Byte, Char,
  // small enumerations and subranges).
  static bool ByteElements(const TType* elem);
  int ClassIndex(TClassType* c);
  int Import(TImport::TKind kind, TClassType* c, const std::string& name, const std::string& signature);
  int AddGlobal(TType* t);

  // Where errors are reported (set by the parser before each construct).
  int Line = 0, Col = 0;
  [[noreturn]] void Error(const std::string& message) const { throw TCompileError{Line, Col, message}; }

private:
  std::unordered_map<int64_t, int> FInts;
  std::unordered_map<std::string, int> FStrings;
  std::map<std::string, int> FTypes;  // structural key -> index
  std::unordered_map<std::string, int> FImports;
  std::string TypeKey(const TArrayType& t) const;
};

class TProcBuilder {
public:
  TProcBuilder(TProgramBuilder& program, TProc& proc) : G(program), P(proc) {}

  // Named variables (parameters and locals) come first; temporaries follow.
  int AddLocal(TCellType type);
  void EndLocals() { P.LocalCount = static_cast<uint16_t>(P.Registers.size()); }
  int Temp(TCellType type);
  // The register that stands for a plain global in this procedure (see THome), made on first use; -1
  // when the procedure keeps as many globals as it may.
  int Home(int global, TCellType type);
  // A register that Finish moves among the named variables (a reference may point there), for what
  // lives across a call.
  int Spill(TCellType type);
  // After the procedure's last instruction.
  void Finish();
  // A temporary no longer needed: cleared (when managed) and reusable right after the next instruction,
  // which may still read it; before a jump (jumps read only ordinals) or a call (which reads only its
  // window).
  void Free(int reg);
  // A temporary the executor already cleared (an argument cell after a call).
  void FreeCleared(int reg);
  bool IsTemp(int reg) const { return reg >= P.LocalCount; }
  // Consecutive fresh-or-free registers of these types at the top of the register file.
  int Window(const std::vector<TCellType>& types);
  const TCellType& TypeOf(int reg) const { return P.Registers[reg]; }

  // The source position the instructions emitted from now on come from (0, 0: none).
  void SetPosition(int line, int col) { FLine = line; FCol = col; }
  std::pair<int, int> Position() const { return {FLine, FCol}; }

  size_t Emit(uint8_t op, int a = 0, int b = 0, int c = 0);
  size_t EmitImm(uint8_t op, int a, int32_t imm);
  size_t EmitImm24(uint8_t op, int a, int b, int32_t imm);  // an operator with a constant operand
  size_t Here() const { return P.Code.size(); }
  // A jump whose target is patched later (C field).
  size_t EmitJump(uint8_t op, int a = 0, int b = 0) { return Emit(op, a, b, 0); }
  void PatchTo(size_t jump, size_t target);
  void PatchHere(size_t jump) { PatchTo(jump, Here()); }
  void PatchListHere(std::vector<size_t>& jumps);
  void JumpTo(uint8_t op, int a, int b, size_t target);  // a backward jump
  // Makes the last instruction write Dest instead of the temporary Reg, when that is safe.
  bool Retarget(int reg, int dest);
  // The code emitted after a mark is dropped by Rewind: an operand compiled only for its type
  // (SizeOf(P^) reads no pointer).
  size_t Mark() {
    Flush();
    return P.Code.size();
  }
  void Rewind(size_t mark);
  // Makes the 64-bit arithmetic instruction that just wrote Reg its 32-bit form (the value stored in
  // an Integer); false when Reg came from something else.
  bool Narrow32(int reg);

  TProgramBuilder& G;
  TProc& P;

private:
  void Flush();
  void ReturnsForJumpsToReturns();
  bool Narrow32At(int reg, size_t end);  // Reg written by the instruction before End
  int Pin(TCellType type);  // a register never freed or reused
  std::vector<bool> FPinned;
  std::vector<int> FSpills;
  std::vector<int> FFree;  // free temporaries
  std::vector<int> FPending;
  std::vector<bool> FBusy;
  std::unordered_map<int, int> FHomes;  // global -> its register
  size_t FLastTarget = SIZE_MAX;  // the latest position a jump was patched to
  int FLine = 0, FCol = 0;
};
