#pragma once
// Every limit of the script engine, in one place.
#include <cstddef>
#include <cstdint>

namespace ScriptLimits {

// Compiler
constexpr int MaxSourceBytes = 4 * 1024 * 1024;
constexpr int MaxNesting = 400;           // nested expressions, statements, types, constants, conditionals
constexpr int MaxDefines = 4096;          // symbols {$DEFINE} may add
constexpr int MaxMessages = 50;           // compilation stops after this many errors
constexpr int MaxRegisters = 4096;        // registers of one procedure
constexpr uint32_t MaxByteCodeBytes = 64 * 1024 * 1024;
constexpr int MaxProcInstructions = MaxByteCodeBytes / 8;  // 8 bytes each; jumps are 24-bit relative
constexpr int32_t MinJump = -(1 << 23), MaxJump = (1 << 23) - 1;
constexpr int MaxGlobals = 60000;
constexpr int MaxProcs = 20000;
constexpr int MaxConstants = 60000;
constexpr int MaxTypes = 20000;
constexpr int MaxImports = 20000;
constexpr int MaxParams = 64;  // also type parameters of a generic
constexpr int64_t MaxInstanceTokens = 4 * 1024 * 1024;  // tokens compiled again for generic instances
constexpr int MaxHomes = 32;  // plain globals one procedure keeps in registers; the rest are read where they live
constexpr int64_t MaxStaticArrayCells = 4 * 1024 * 1024;

// Byte code
constexpr uint32_t ByteCodeMagic = 0x43535654;  // "TVSC"
constexpr int64_t MaxEnumValue = 65535;  // enumerations with values given: the largest value
constexpr uint16_t ByteCodeVersion = 13;

// Executor
constexpr int64_t MaxInstructions = 100'000'000;  // per run or call
constexpr int64_t MaxScriptMemory = 256 * 1024 * 1024;  // bytes a run or call may add to what scripts hold
constexpr int64_t ObjectBytes = 256;          // what a constructed object counts against that budget
constexpr int64_t BytesPerInstruction = 16;   // copying, comparing, scanning: one instruction per 16 bytes
constexpr int64_t RaiseInstructions = 2000;   // raising an exception and unwinding to its handler
constexpr int MaxCallDepth = 10'000;
constexpr int StackCells = 1 << 20;      // register cells shared by all scripts of a thread
constexpr int MaxHostReentry = 64;       // script -> host -> script nesting
constexpr int64_t MaxArrayLength = 8 * 1024 * 1024;     // elements of one dynamic array (16 bytes each)
constexpr int64_t MaxStringLength = 64 * 1024 * 1024;
constexpr size_t MaxFreedRemembered = 100000;  // freed objects remembered for double-free checks

}  // namespace ScriptLimits
