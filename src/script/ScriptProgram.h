#pragma once
// The byte-code program: instruction set, cell types, procedures, imports; written by the code
// generator, serialised to a self-contained byte string, read back and verified by the loader.
#include <cstdint>
#include <string>
#include <vector>

#include "ScriptValue.h"

// Operand letters, checked by the verifier: I int, F float, S string, O object, A array, V variant,
// R reference register; x any register whose type the instruction checks itself (the loader turns
// these generic moves, element and global accesses into kind-specific executor instructions); k signed 16-bit
// immediate; i 32-bit immediate in B:C; j relative 24-bit jump in Pad:C; n signed 24-bit immediate in Pad:C; K/D/T int/float/string constant; g
// global; Y type; L class; c small code; - unused. Custom checks for calls and typed element access.
// AGETF/ASETF read or write field Pad of the record at an array's index in place.
// CALLI calls the routine an int register holds (its index + 1; 0 is nil) with C parameters; AVIEW shares
// a static array as an open array (dynamic type, same elements). RADDK/RADDLK add a constant to the
// Integer/Int64 a reference register points at (Inc and Dec of a var parameter). HALTC ends the run as
// HALT does, with the exit code in register A. RCHK raises a range error unless register A holds a
// value from int constant B to int constant C ({$R+}). ACAT makes a new dynamic array of B's elements followed
// by C's (all three of one type); ADEL removes C elements from index B of a dynamic array nobody else
// holds (nothing when B is outside it).
// Objects of the script's own classes: ONEW makes one of class B; OFIELDS shares an object's fields
// record into A (its register's type names the class whose fields are read; with Pad 1 a nil object
// gives a blank record instead of an error: a method's Self); VCALL calls slot C of the
// method table of the object in A+1 (a class B or a descendant) with A as the window; ODTOR calls the
// destructor of the object in A+1 when it has one (nil and the host's objects have none). Class
// references are a class's index in Classes + 1: ONEWC makes an object of the class in B, a descendant
// of class C; CLSNAME is the name of the class in B; OCLASS the class of object B.
// P pointer register (ScriptPointers.h). PNEW makes a New box of type B (a record or static array; the
// pointer names its first cell), PFREE disposes of one; PADR points at register B (through it when B is
// a reference), PADRG at a global, PADRA/PADRAK at an element or field, PSTR at a string's first
// character; PREF makes a reference to the target, PGET/PSET read and write it (the value register's
// type must be the target's); PADD steps by C cells, PSUB is the distance of two pointers into one
// object; P2S reads the characters from a PChar up to #0. PNEWN makes a GetMem box: a dynamic array of
// type B with C elements, freed by PFREE.
// DIVQ/MODQ divide 64-bit unsigned values (QWord); U2F makes a real of one. OASSIGNED is 1 when object
// B is not nil, else 0 (X = nil and X <> nil, compared with 0 by the jump of a condition).
#define SCRIPT_OPCODES(X)                                                                     \
  X(MOV, "xx-") X(CLONE, "AA-")                                                              \
  X(CLR, "x--") X(LOADI, "Ii") X(LOADK, "IK-") X(LOADF, "FD-") X(LOADS, "ST-")               \
  X(LOADNIL, "O--") X(NEWARR, "AY-")                                                          \
  X(ADD, "III") X(SUB, "III") X(MUL, "III") X(ADDL, "III") X(SUBL, "III") X(MULL, "III")     \
  X(DIV, "III") X(MOD, "III") X(DIVL, "III") X(MODL, "III") X(AND, "III") X(OR, "III")        \
  X(XOR, "III") X(ANDN, "III") X(SHL, "III") X(SHR, "III") X(SHLL, "III") X(SHRL, "III")     \
  X(ADDK, "IIk") X(ADDLK, "IIk") X(NEG, "II-") X(NEGL, "II-") X(NOT, "II-") X(BNOT, "II-")   \
  X(CVT, "IIc") X(BIT, "II-") X(INSET, "III")                                                \
  X(BITS, "III") X(SETW, "SI-") X(SETN, "IS-") X(WUNI, "SSS") X(WDIF, "SSS") X(WMUL, "SSS")  \
  X(WEQ, "ISS") X(WLE, "ISS") X(WIN, "IIS") X(WINCL, "SSI") X(WEXCL, "SSI") X(WRANGE, "SII") \
  X(EQ, "III") X(NE, "III") X(LT, "III") X(LE, "III") X(GT, "III") X(GE, "III")             \
  X(JEQ, "IIj") X(JNE, "IIj") X(JLT, "IIj") X(JLE, "IIj") X(JGT, "IIj") X(JGE, "IIj")       \
  X(JEQK, "Ikj") X(JNEK, "Ikj") X(JLTK, "Ikj") X(JLEK, "Ikj") X(JGTK, "Ikj") X(JGEK, "Ikj") \
  X(JT, "I-j") X(JF, "I-j") X(JMP, "--j") X(FORI, "IIj") X(FORD, "IIj")                      \
  X(FADD, "FFF") X(FSUB, "FFF") X(FMUL, "FFF") X(FDIV, "FFF") X(FNEG, "FF-") X(I2F, "FI-")   \
  X(FEQ, "IFF") X(FNE, "IFF") X(FLT, "IFF") X(FLE, "IFF") X(FGT, "IFF")        \
  X(FGE, "IFF")                                                                               \
  X(SCAT, "SSS") X(SEQ, "ISS") X(SNE, "ISS") X(SLT, "ISS") X(SLE, "ISS") X(SGT, "ISS")       \
  X(SGE, "ISS") X(SLEN, "IS-") X(SGETC, "ISI") X(SSETC, "SII") X(CH2S, "SI-")                \
  X(SAPPS, "RS-") X(SAPPC, "RI-")                                                             \
  X(OEQ, "IOO") X(ONE, "IOO") X(OIS, "IOL") X(OAS, "OOL") X(OFREE, "O--")    \
  X(OCLASSNAME, "SO-")                                                                        \
  X(ALEN, "IA-") X(SETLEN, "AI-") X(ACOPY, "AA-") X(ACUT, "AII")                                                           \
  X(AGET, "xAI") X(ASET, "AIx") X(AGETK, "xAk") X(ASETK, "Akx")                              \
  X(REFR, "Rx-") X(REFG, "Rg-") X(REFA, "RAI") X(REFAK, "RAk") X(RGET, "xR-") X(RSET, "Rx-") \
  X(GGET, "xg-") X(GSET, "xg-")                                                               \
  X(VBOX, "Vx-") X(VUNBOX, "xV-")                                                             \
  X(CALL, "x--") X(CALLH, "x--") X(CALLN, "x--") X(RET, "---")                               \
  X(RAISE, "O--") X(RERAISE, "O--") X(ENDFIN, "IOc") X(HALT, "---") X(F2SGL, "FF-")                                       \
  X(MULK, "IIn") X(MULLK, "IIn") X(DIVK, "IIn") X(DIVLK, "IIn") X(MODK, "IIn") X(MODLK, "IIn") \
  X(ANDK, "IIn") X(ORK, "IIn") X(XORK, "IIn") X(SHLK, "IIn") X(SHRK, "IIn") X(SHLLK, "IIn")    \
  X(SHRLK, "IIn") X(AGETF, "xAI") X(ASETF, "AIx") X(ANDC, "IIK") X(ORC, "IIK") X(XORC, "IIK") X(CALLI, "xIc") X(AVIEW, "AA-") \
  X(RADDK, "Rk-") X(RADDLK, "Rk-") X(HALTC, "I--") X(ACAT, "AAA") X(ADEL, "AII") X(ONEW, "OL-") X(OFIELDS, "AO-") \
  X(VCALL, "-L-") X(ODTOR, "---") X(ONEWC, "OIL") X(CLSNAME, "SI-") X(OCLASS, "IO-") \
  X(PNEW, "PY-") X(PFREE, "P--") X(PADR, "Px-") X(PADRG, "Pg-") X(PADRA, "PAI") X(PADRAK, "PAk") \
  X(PSTR, "PS-") X(PREF, "RP-") X(PGET, "xP-") X(PSET, "Px-") X(PEQ, "IPP") X(PNE, "IPP")        \
  X(PADD, "PPI") X(PSUB, "IPP") X(P2S, "SP-") X(PNEWN, "PYI") \
  X(DIVQ, "III") X(MODQ, "III") X(U2F, "FI-") X(OASSIGNED, "IO-") X(RCHK, "IKK")

enum TOpcode : uint8_t {
#define SCRIPT_OP_ENUM(name, fmt) OP_##name,
  SCRIPT_OPCODES(SCRIPT_OP_ENUM)
#undef SCRIPT_OP_ENUM
      OP_COUNT
};

extern const char* const OpcodeNames[OP_COUNT];
extern const char* const OpcodeFormats[OP_COUNT];

struct TInstr {
  uint8_t Op;
  uint8_t Pad = 0;
  uint16_t A = 0, B = 0, C = 0;
  int32_t Imm32() const { return static_cast<int32_t>(static_cast<uint32_t>(B) | (static_cast<uint32_t>(C) << 16)); }
  int16_t SB() const { return static_cast<int16_t>(B); }
  int16_t SC() const { return static_cast<int16_t>(C); }
  // A jump's offset and an operator's constant are 24-bit: C holds the low half, Pad the signed high byte.
  int32_t Jump() const { return static_cast<int32_t>(static_cast<int8_t>(Pad)) * 65536 + C; }
  int32_t Imm24() const { return Jump(); }
  void SetJump(int32_t off) {
    C = static_cast<uint16_t>(static_cast<uint32_t>(off) & 0xFFFF);
    Pad = static_cast<uint8_t>((static_cast<uint32_t>(off) >> 16) & 0xFF);
  }
};
static_assert(sizeof(TInstr) == 8);

// CVT codes: the narrowing of an integer to a storage type.
enum TConvert : uint8_t { cvInt32, cvUInt32, cvInt16, cvUInt16, cvInt8, cvUInt8, cvBool, cvCount };

// The static type of a cell: its kind, and for arrays the type index; for references the referenced
// cell's kind and type.
struct TCellType {
  TValueKind Kind = TValueKind::Int;
  TValueKind RefKind = TValueKind::Int;
  int32_t Sub = -1;
  bool operator==(const TCellType& o) const {
    return Kind == o.Kind && Sub == o.Sub && (Kind != TValueKind::Ref || RefKind == o.RefKind);
  }
  bool operator!=(const TCellType& o) const { return !(*this == o); }
  TCellType Target() const { return TCellType{RefKind, TValueKind::Int, Sub}; }
};

// Arrays and records. A static array or record cell is never nil: creating one creates its nested
// static parts. A dynamic array cell is nil when empty and is shared on assignment.
struct TArrayType {
  enum TKind : uint8_t { Static, Dynamic, Record } Kind = Static;
  bool Bytes = false;                // an array of ordinals 0..255, stored one byte each
  uint32_t Length = 0;               // static arrays
  std::vector<TCellType> Items;      // one entry for arrays (the element), one per field for records
  const TCellType& Item(size_t i) const { return Kind == Record ? Items[i] : Items[0]; }
  size_t Count() const { return Kind == Record ? Items.size() : Length; }
};

// Host imports, bound by name at load.
struct TImport {
  enum TKind : uint8_t { Function, Method, Constructor, PropRead, PropWrite } Kind = Function;
  int32_t Class = -1;  // index into Classes
  std::string Name;
  std::string Signature;      // as TScriptBinding::Signature (Self not included)
};

// The action register of a finally block, set on the way in and read by ENDFIN at its end: go on after
// the block, raise the exception on, or take entry N - faFirstLeave of the jump table after ENDFIN
// (a Break, Continue or Exit leaving through the block).
enum TFinallyAction : int32_t { faCompleted = 0, faRaising = 1, faFirstLeave = 2 };

struct THandler {
  enum TKind : uint8_t { Except, Finally } Kind = Except;
  uint32_t Start = 0, End = 0, Target = 0;
  uint16_t ExcReg = 0, ActionReg = 0;
};

// A plain global a procedure keeps in one of its registers (the register is the global while the
// procedure runs): loaded on entry and after every call it makes, stored back before every call and
// when it returns or is unwound.
struct THome {
  uint16_t Reg = 0;
  uint16_t Global = 0;
  bool Numeric = false;  // set by the loader: an ordinal or real, which moves by its 8 bytes alone
};

// Where code came from: the instructions from Pc up to the next entry's were compiled from the source
// at Line and Col (1-based). A procedure's entries ascend strictly by Pc and start wherever its first
// positioned instruction is; instructions before the first entry have no position.
struct TSourcePos {
  uint32_t Pc = 0;
  uint32_t Line = 0, Col = 0;
};

struct TProc {
  std::string Name;   // empty for procedures that are not exported
  uint16_t ParamCount = 0;  // registers 1..ParamCount; register 0 receives a function's result
  bool HasResult = false;
  uint16_t LocalCount = 0;  // registers below this are named variables; references point only there
  std::vector<TCellType> Registers;
  std::vector<TInstr> Code;
  std::vector<THandler> Handlers;
  std::vector<THome> Homes;
  std::vector<TSourcePos> Lines;
  // The source position of instruction Pc; null when it has none.
  const TSourcePos* PositionOf(size_t pc) const;
  // Computed by the loader: the registers above 0 that hold handles (strings, arrays, variants,
  // references, objects, script pointers), ascending. A frame keeps them valid: it clears those above
  // its parameters when it starts, releases the managed ones (Managed) when it leaves, and clears those
  // above a call window when the call returns (the callee's frame overlapped them).
  struct THandleReg {
    uint16_t Reg;
    TValueKind Kind;
  };
  std::vector<THandleReg> Handles;
  std::vector<THandleReg> Managed;
  uint32_t FrameSize = 0;               // the number of registers
  uint16_t TopHandle = 0;               // the last of Handles, 0 when there is none
  uint16_t ClearFrom = 0, ClearTo = 0;  // the registers a frame clears when it starts
  bool HasManaged = false;              // a managed register or result: the frame releases when it leaves
  bool ManagedResult = false;
  bool HasHomes = false;
};

// A class the script declares: its entry in Classes, its ancestor's (an earlier script class, or the
// host's TObject or Exception), the record type of its fields (the ancestor's fields first) and its
// method table: procedure indexes, slot 0 the destructor (-1 there when it has none).
struct TClassDef {
  int32_t Class = -1, Ancestor = -1, Fields = -1;
  std::vector<int32_t> Methods;
};

struct TProgram {
  std::vector<int64_t> Ints;
  std::vector<double> Floats;
  std::vector<std::string> Strings;
  std::vector<TArrayType> Types;
  std::vector<std::string> Classes;
  std::vector<TClassDef> ClassDefs;
  std::vector<TImport> Imports;
  std::vector<TCellType> Globals;
  std::vector<TProc> Procs;
  int32_t MainProc = -1;  // the main block
  int32_t InitProc = -1;  // initialised variables and typed constants, run at load

  std::string Serialize() const;
  // Reads a byte string; false with a reason when it is truncated or malformed. Verify() checks the rest.
  bool Deserialize(const std::string& bytes, std::string& error);
};
