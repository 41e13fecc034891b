/*
 * Turns what the compiler asks for into the program's tables and into typed register code for each
 * procedure. The program builder hands out table indexes, reusing an entry when an equal constant,
 * type, class or import is already there. A procedure builder works on one procedure: named
 * variables first, then EndLocals, then instructions, then Finish, and the program's own Finish
 * comes last. A temporary goes from busy to pending to free, and the instruction being emitted
 * decides when pending ones are cleared. Jump targets are remembered so that later changes to the
 * last instruction do not touch code that two paths share.
 */
#include "ScriptCodeGen.h"

#include <cstring>

#include "ScriptLimits.h"

// The procedures lie in a deque while they are built, so references to them stay valid as more are
// added. Moving them out ends that: a TProcBuilder must not be used after this call.
std::string TProgramBuilder::Finish() {
  Prog.Procs.assign(std::make_move_iterator(Procs.begin()), std::make_move_iterator(Procs.end()));
  Procs.clear();
  return Prog.Serialize();
}

// Entries are never removed, so an index handed out stays good. The limit is checked before the
// push, and a value already present is still found when the table is full.
int TProgramBuilder::IntConst(int64_t v) {
  auto it = FInts.find(v);
  if (it != FInts.end()) return it->second;
  if (Prog.Ints.size() >= static_cast<size_t>(ScriptLimits::MaxConstants)) Error("Too many constants");
  Prog.Ints.push_back(v);
  return FInts[v] = static_cast<int>(Prog.Ints.size() - 1);
}

// Compares the bits and not the values: 0.0 and -0.0 are equal as numbers but need separate
// entries, and a NaN, which never equals itself, is still found again.
int TProgramBuilder::FloatConst(double v) {
  for (size_t i = 0; i < Prog.Floats.size(); ++i)
    if (std::memcmp(&Prog.Floats[i], &v, sizeof v) == 0) return static_cast<int>(i);
  if (Prog.Floats.size() >= static_cast<size_t>(ScriptLimits::MaxConstants)) Error("Too many constants");
  Prog.Floats.push_back(v);
  return static_cast<int>(Prog.Floats.size() - 1);
}

int TProgramBuilder::StrConst(const std::string& s) {
  auto it = FStrings.find(s);
  if (it != FStrings.end()) return it->second;
  if (Prog.Strings.size() >= static_cast<size_t>(ScriptLimits::MaxConstants)) Error("Too many constants");
  Prog.Strings.push_back(s);
  return FStrings[s] = static_cast<int>(Prog.Strings.size() - 1);
}

// Sub matters only for array cells, where it is the index of the runtime type. Asking for the cell
// of an array type therefore enters that type in the table as a side effect.
TCellType TProgramBuilder::Cell(TType* t) {
  TCellType c;
  c.Kind = t->CellKind();
  if (c.Kind == TValueKind::Arr) c.Sub = RuntimeType(t);
  return c;
}

// Both bounds must fit an unsigned byte: a subrange 0..200 qualifies, -1..10 does not, although it
// has fewer values.
bool TProgramBuilder::ByteElements(const TType* elem) {
  return elem->IsOrdinal() && elem->Low >= 0 && elem->High <= 255;
}

// Two types with the same key share one table entry, so everything that tells layouts apart must
// be in it. The separators keep numbers from running together: kind 1 with Sub 23 gives "1.23,"
// and kind 12 with Sub 3 gives "12.3,".
std::string TProgramBuilder::TypeKey(const TArrayType& t) const {
  std::string key(1, static_cast<char>('0' + t.Kind));
  if (t.Bytes) key += "b";
  key += std::to_string(t.Length) + ":";
  for (const auto& c : t.Items) key += std::to_string(static_cast<int>(c.Kind)) + "." + std::to_string(c.Sub) + ",";
  return key;
}

// Builds a description of the type, then looks for an equal one, so separately declared types of
// the same structure get the same index. The result is kept in t->Runtime. Element and field types
// are entered first, through Cell, so a new entry refers only to entries before it.
int TProgramBuilder::RuntimeType(TType* t) {
  if (t->Runtime >= 0) return t->Runtime;
  TArrayType a;
  switch (t->Kind) {
    case TTypeKind::Array: {
      a.Kind = TArrayType::Static;
      // Unsigned arithmetic avoids signed overflow: Low -5 and High 5 give 11. The full 64-bit
      // range wraps to 0, which is why n == 0 counts as too large. High below Low is refused with
      // the same message.
      const uint64_t n = static_cast<uint64_t>(t->High) - static_cast<uint64_t>(t->Low) + 1;
      if (t->High < t->Low || n == 0 || n > static_cast<uint64_t>(ScriptLimits::MaxStaticArrayCells)) Error("Array too large");
      a.Length = static_cast<uint32_t>(n);
      a.Items.push_back(Cell(t->Elem));
      a.Bytes = ByteElements(t->Elem);
      break;
    }
    case TTypeKind::DynArray:
    case TTypeKind::ConstArray:
      a.Kind = TArrayType::Dynamic;
      a.Items.push_back(Cell(t->Elem));
      // Only a real dynamic array packs small elements into bytes. A ConstArray with the same
      // element type keeps whole cells, so the two get different keys.
      a.Bytes = t->Kind == TTypeKind::DynArray && ByteElements(t->Elem);
      break;
    case TTypeKind::Record:
      a.Kind = TArrayType::Record;
      for (auto& f : t->Fields) a.Items.push_back(Cell(f.Type));
      break;
    default:
      Error("Internal error: no runtime type");
  }
  // The key has to be made before the description is moved into the table, as it is empty of use
  // afterwards.
  const std::string key = TypeKey(a);
  auto it = FTypes.find(key);
  if (it != FTypes.end()) return t->Runtime = it->second;
  if (Prog.Types.size() >= static_cast<size_t>(ScriptLimits::MaxTypes)) Error("Too many types");
  Prog.Types.push_back(std::move(a));
  t->Runtime = static_cast<int>(Prog.Types.size() - 1);
  FTypes[key] = t->Runtime;
  return t->Runtime;
}

// The index is cached in the class type itself, so no map is needed here. Classes share the limit
// set for imports.
int TProgramBuilder::ClassIndex(TClassType* c) {
  if (c->ProgramClass >= 0) return c->ProgramClass;
  if (Prog.Classes.size() >= static_cast<size_t>(ScriptLimits::MaxImports)) Error("Too many classes");
  Prog.Classes.push_back(c->Name);
  return c->ProgramClass = static_cast<int>(Prog.Classes.size() - 1);
}

// The key is the name through UpperName, one character for the kind and the raw bytes of the class
// index, -1 for no class. The tail has a fixed length, so name and tail cannot be confused. The
// signature is not in the key: a repeated import returns the first entry, with the spelling and
// signature it was made with.
int TProgramBuilder::Import(TImport::TKind kind, TClassType* c, const std::string& name, const std::string& signature) {
  const int cls = c ? ClassIndex(c) : -1;
  std::string key = UpperName(name);
  key += static_cast<char>('0' + kind);
  key.append(reinterpret_cast<const char*>(&cls), sizeof cls);
  auto it = FImports.find(key);
  if (it != FImports.end()) return it->second;
  if (Prog.Imports.size() >= static_cast<size_t>(ScriptLimits::MaxImports)) Error("Too many imports");
  TImport im;
  im.Kind = kind;
  im.Class = cls;
  im.Name = name;
  im.Signature = signature;
  Prog.Imports.push_back(std::move(im));
  return FImports[key] = static_cast<int>(Prog.Imports.size() - 1);
}

// Unlike constants and types, globals are not shared: each call makes a new one.
int TProgramBuilder::AddGlobal(TType* t) {
  if (Prog.Globals.size() >= static_cast<size_t>(ScriptLimits::MaxGlobals)) Error("Too many global variables");
  Prog.Globals.push_back(Cell(t));
  return static_cast<int>(Prog.Globals.size() - 1);
}

// Serves named variables before EndLocals and new temporaries after it. FBusy grows in step with
// the registers, so one index fits both.
int TProcBuilder::AddLocal(TCellType type) {
  if (P.Registers.size() >= static_cast<size_t>(ScriptLimits::MaxRegisters)) G.Error("Too many variables");
  P.Registers.push_back(type);
  FBusy.push_back(true);
  return static_cast<int>(P.Registers.size() - 1);
}

// Looks at the most recently freed register first. The type must match exactly, because a register
// keeps the type it was made with; if none fits, the register file grows.
int TProcBuilder::Temp(TCellType type) {
  for (size_t i = FFree.size(); i-- > 0;) {
    const int r = FFree[i];
    if (P.Registers[r] == type) {
      FFree.erase(FFree.begin() + static_cast<long>(i));
      FBusy[r] = true;
      return r;
    }
  }
  return AddLocal(type);
}

// Repeated calls for one global return the same register, even once the limit is reached. With -1
// no register has been made, and the caller must reach the global in another way.
int TProcBuilder::Home(int global, TCellType type) {
  auto it = FHomes.find(global);
  if (it != FHomes.end()) return it->second;
  if (P.Homes.size() >= static_cast<size_t>(ScriptLimits::MaxHomes)) return -1;
  const int reg = Pin(type);
  P.Homes.push_back(THome{static_cast<uint16_t>(reg), static_cast<uint16_t>(global)});
  FHomes.emplace(global, reg);
  return reg;
}

int TProcBuilder::Pin(TCellType type) {
  const int reg = AddLocal(type);
  // FPinned is extended only here, so it may be shorter than the register file. Readers check its
  // size first; a register beyond its end is not pinned.
  FPinned.resize(P.Registers.size());
  FPinned[reg] = true;
  return reg;
}

// Pinned like a home, and also listed so that Finish can renumber it.
int TProcBuilder::Spill(TCellType type) {
  const int reg = Pin(type);
  FSpills.push_back(reg);
  return reg;
}

// A jump to a return is the return itself (the base case of a recursive function leaves at once). The
// jump tables after finally blocks keep their jumps.
void TProcBuilder::ReturnsForJumpsToReturns() {
  // Marks the C instructions after each OP_ENDFIN: with C = 2 at position 10, positions 11 and 12
  // are table entries and must remain jumps.
  std::vector<bool> table(P.Code.size(), false);
  for (size_t pc = 0; pc < P.Code.size(); ++pc)
    if (P.Code[pc].Op == OP_ENDFIN)
      for (size_t k = 1; k <= P.Code[pc].C && pc + k < P.Code.size(); ++k) table[pc + k] = true;
  for (size_t pc = 0; pc < P.Code.size(); ++pc) {
    TInstr& in = P.Code[pc];
    if (in.Op != OP_JMP || table[pc]) continue;
    // Offsets count from the instruction after the jump: a jump at 5 with offset 3 lands on 9. The
    // jump is replaced in place, so other offsets and the line table stay right.
    const int64_t target = static_cast<int64_t>(pc) + 1 + in.Jump();
    if (target >= 0 && target < static_cast<int64_t>(P.Code.size()) && P.Code[target].Op == OP_RET) {
      in = TInstr{};
      in.Op = OP_RET;
    }
  }
}

// Once registers have been renumbered here, FBusy, FFree, FPinned and FHomes still hold the old
// numbers, so nothing more may be emitted with this builder.
void TProcBuilder::Finish() {
  ReturnsForJumpsToReturns();
  if (FSpills.empty()) return;
  // New order: named variables, the spills, the other temporaries. A call window holds no spill
  // (spills are never free), so each window moves as a whole and stays above the named variables.
  const size_t count = P.Registers.size();
  std::vector<bool> spill(count, false);
  for (int r : FSpills) spill[r] = true;
  // Maps old numbers to new ones. With 2 named variables, 6 registers and a spill in 4, the spill
  // becomes 2, registers 2 and 3 become 3 and 4, and 5 stays 5. A window in 2 and 3 is still
  // consecutive.
  std::vector<uint16_t> to(count);
  uint16_t next = 0;
  for (size_t r = 0; r < P.LocalCount; ++r) to[r] = next++;
  for (int r : FSpills) to[r] = next++;
  for (size_t r = P.LocalCount; r < count; ++r)
    if (!spill[r]) to[r] = next++;
  std::vector<TCellType> registers(count);
  for (size_t r = 0; r < count; ++r) registers[to[r]] = P.Registers[r];
  P.Registers = std::move(registers);
  for (TInstr& in : P.Code) {
    const char* fmt = OpcodeFormats[in.Op];
    uint16_t* fields[3] = {&in.A, &in.B, &in.C};
    // Only operands whose format letter is in this set are register numbers; the rest, such as
    // constants and offsets, must not be mapped. The test of fmt[f] is needed because strchr also
    // finds the terminating zero.
    for (int f = 0; f < 3 && fmt[f]; ++f)
      if (std::strchr("IFSOAVRx", fmt[f])) *fields[f] = to[*fields[f]];
  }
  for (THandler& h : P.Handlers) {
    h.ExcReg = to[h.ExcReg];
    // Only a finally handler has a register in ActionReg, so for other kinds it is left as it is.
    if (h.Kind == THandler::Finally) h.ActionReg = to[h.ActionReg];
  }
  for (THome& h : P.Homes) h.Reg = to[h.Reg];
  // From here on the spills count as named variables.
  P.LocalCount = static_cast<uint16_t>(P.LocalCount + FSpills.size());
  FSpills.clear();
}

void TProcBuilder::Free(int reg) {
  // Named variables, pinned registers, free registers and negative numbers are ignored, so callers
  // may pass whatever register an operand came in.
  if (reg < P.LocalCount || (reg < static_cast<int>(FPinned.size()) && FPinned[reg]) || reg >= static_cast<int>(FBusy.size()) || !FBusy[reg]) return;
  for (int r : FPending)
    if (r == reg) return;
  // The register stays busy until Flush, so neither Temp nor Window can hand it out while the next
  // instruction may still read it.
  FPending.push_back(reg);
}

// Skips the pending list: with nothing left to clear, the register can be reused at once and no
// OP_CLR is emitted.
void TProcBuilder::FreeCleared(int reg) {
  if (reg < P.LocalCount || (reg < static_cast<int>(FPinned.size()) && FPinned[reg]) || reg >= static_cast<int>(FBusy.size()) || !FBusy[reg]) return;
  FBusy[reg] = false;
  FFree.push_back(reg);
}

// The mark should come from Mark, which flushes first, so that clearing instructions for earlier
// temporaries are not among those dropped. Registers added since the mark stay in the register
// file.
void TProcBuilder::Rewind(size_t mark) {
  P.Code.resize(mark);
  while (!P.Lines.empty() && P.Lines.back().Pc >= mark) P.Lines.pop_back();
  // A target past the mark no longer exists. One exactly at the mark is still the end of the code
  // and must be kept.
  if (FLastTarget != SIZE_MAX && FLastTarget > mark) FLastTarget = SIZE_MAX;
}

void TProcBuilder::Flush() {
  std::vector<int> pending;
  pending.swap(FPending);
  for (int reg : pending) {
    if (IsManagedKind(P.Registers[reg].Kind)) {
      TInstr in;
      in.Op = OP_CLR;
      in.A = static_cast<uint16_t>(reg);
      // Appended directly and not through Emit, which would call Flush again.
      P.Code.push_back(in);
    }
    FBusy[reg] = false;
    FFree.push_back(reg);
  }
}

int TProcBuilder::Window(const std::vector<TCellType>& types) {
  // Reuse the free tail of the register file where the types agree, then grow.
  int base = static_cast<int>(P.Registers.size());
  while (base > P.LocalCount && !FBusy[base - 1]) --base;
  // With 8 registers, the last two free and three types wanted, the window starts at 6, reuses 6
  // and 7 and adds 8. If either type differs, the whole window starts at 8 instead, since its
  // cells must be consecutive.
  for (size_t k = 0; k < types.size(); ++k) {
    const size_t r = base + k;
    if (r < P.Registers.size() && P.Registers[r] != types[k]) {
      base = static_cast<int>(P.Registers.size());
      break;
    }
  }
  for (size_t k = 0; k < types.size(); ++k) {
    const int r = base + static_cast<int>(k);
    if (r < static_cast<int>(P.Registers.size())) {
      FBusy[r] = true;
      // A register taken for the window must leave the free list too, or Temp could hand it out a
      // second time.
      for (size_t i = 0; i < FFree.size(); ++i)
        if (FFree[i] == r) {
          FFree.erase(FFree.begin() + static_cast<long>(i));
          break;
        }
    } else {
      // The loop runs upwards from the old end, so the register added here is exactly number r.
      AddLocal(types[k]);
    }
  }
  return base;
}

// Returns the position of the instruction itself, which need not be the last one: clearing
// instructions may stand before or after it.
size_t TProcBuilder::Emit(uint8_t op, int a, int b, int c) {
  if (P.Code.size() >= static_cast<size_t>(ScriptLimits::MaxProcInstructions)) G.Error("Procedure too large");
  TInstr in;
  in.Op = op;
  in.A = static_cast<uint16_t>(a);
  in.B = static_cast<uint16_t>(b);
  in.C = static_cast<uint16_t>(c);
  // Temporaries freed before a call are cleared before it too: the callee's frame reuses their cells.
  // The end of a finally block too: the jump table that follows it must stay next to it.
  const bool jump = OpcodeFormats[op][2] == 'j' || op == OP_RET || op == OP_RAISE || op == OP_RERAISE ||
                    op == OP_CALL || op == OP_CALLH || op == OP_CALLN || op == OP_CALLI || op == OP_ENDFIN;
  // Clearing placed after a jump or return would be skipped whenever control leaves, so these
  // flush first.
  if (jump) Flush();
  P.Code.push_back(in);
  const size_t at = P.Code.size() - 1;
  // An entry is made only when the position changes; it holds for the instructions up to the next
  // entry.
  if (FLine > 0 && FCol > 0 &&
      (P.Lines.empty() || P.Lines.back().Line != static_cast<uint32_t>(FLine) ||
       P.Lines.back().Col != static_cast<uint32_t>(FCol)))
    P.Lines.push_back({static_cast<uint32_t>(at), static_cast<uint32_t>(FLine), static_cast<uint32_t>(FCol)});
  if (!jump) Flush();
  // Checked again because Flush may have added instructions since the first test.
  if (P.Code.size() > static_cast<size_t>(ScriptLimits::MaxProcInstructions)) G.Error("Procedure too large");
  return at;
}

// The constant is split into B (low half) and C (high half): 70000 gives 4464 and 1, and -2 gives
// 0xFFFE and 0xFFFF.
size_t TProcBuilder::EmitImm(uint8_t op, int a, int32_t imm) {
  const uint32_t u = static_cast<uint32_t>(imm);
  return Emit(op, a, static_cast<int>(u & 0xFFFF), static_cast<int>(u >> 16));
}

size_t TProcBuilder::EmitImm24(uint8_t op, int a, int b, int32_t imm) {
  const size_t at = Emit(op, a, b);
  // Written through the saved position, because Emit may have put OP_CLR instructions behind this
  // one.
  P.Code[at].SetJump(imm);
  return at;
}

void TProcBuilder::PatchTo(size_t jump, size_t target) {
  // Relative to the instruction after the jump: from 10 to 14 is 3, from 10 back to 4 is -7.
  const int64_t off = static_cast<int64_t>(target) - static_cast<int64_t>(jump) - 1;
  if (off < ScriptLimits::MinJump || off > ScriptLimits::MaxJump) G.Error("Procedure too large");
  P.Code[jump].SetJump(static_cast<int32_t>(off));
  // Notes that another path joins at the current end of the code. Retarget and Narrow32At rely on
  // this and leave the instruction before such a point alone.
  if (target == P.Code.size()) FLastTarget = target;
}

// The list is emptied, so the caller can collect jumps in it again.
void TProcBuilder::PatchListHere(std::vector<size_t>& jumps) {
  for (size_t j : jumps) PatchHere(j);
  jumps.clear();
}

void TProcBuilder::JumpTo(uint8_t op, int a, int b, size_t target) {
  const size_t j = EmitJump(op, a, b);
  PatchTo(j, target);
}

// Saves a move: a result computed into a temporary and then stored in a variable is written to the
// variable directly. On false nothing has changed and the caller must emit the move.
bool TProcBuilder::Retarget(int reg, int dest) {
  // The producing instruction may be followed by the clearing of the temporaries it read.
  size_t at = P.Code.size();
  while (at > 0 && P.Code[at - 1].Op == OP_CLR && P.Code[at - 1].A != reg && P.Code[at - 1].A != dest) --at;
  // If a jump lands behind the producing instruction, the other path may have left its value in
  // reg by other means. Redirecting this one instruction would lose that value.
  if (at == 0 || (FLastTarget != SIZE_MAX && FLastTarget >= at)) return false;
  TInstr& in = P.Code[at - 1];
  // The types must be equal too, because dest keeps its own register type.
  if (in.A != reg || P.Registers[reg] != P.Registers[dest]) return false;
  const char* fmt = OpcodeFormats[in.Op];
  // For these, A is an operand or names something to change, not a plain result, so replacing it
  // would make them work on the wrong register.
  switch (in.Op) {
    case OP_SSETC: case OP_ASET: case OP_ASETK: case OP_ASETF: case OP_RSET: case OP_GSET: case OP_SETLEN: case OP_CLR:
    case OP_CALL: case OP_CALLH: case OP_CALLN: case OP_CALLI: case OP_RAISE: case OP_RERAISE: case OP_ENDFIN:
    case OP_FORI: case OP_FORD: case OP_JT: case OP_JF: case OP_REFR: case OP_REFG: case OP_REFA:
    case OP_REFAK: case OP_OFREE: case OP_NEWARR: case OP_WRANGE: case OP_RADDK: case OP_RADDLK: case OP_ACUT: case OP_ADEL:
    case OP_RCHK: case OP_HALTC:  // they only read A
      return false;
    default: break;
  }
  if (fmt[2] == 'j' || fmt[0] == '-') return false;
  // Reads of the destination stay correct: every instruction reads its operands before writing A.
  in.A = static_cast<uint16_t>(dest);
  return true;
}

bool TProcBuilder::Narrow32(int reg) { return Narrow32At(reg, P.Code.size()); }

// The position is a parameter so that the search can continue further back, through the operand of
// a bitwise instruction.
bool TProcBuilder::Narrow32At(int reg, size_t at) {
  while (at > 0 && P.Code[at - 1].Op == OP_CLR && P.Code[at - 1].A != reg) --at;
  if (at == 0 || (FLastTarget != SIZE_MAX && FLastTarget >= at)) return false;
  TInstr& in = P.Code[at - 1];
  if (in.A != reg) return false;
  // Each 32-bit form computes the 64-bit one and keeps its low 32 bits, sign-extended.
  switch (in.Op) {
    // The low 32 bits of and, or, xor with a 32-bit constant come from the operand's low 32 bits.
    // (Only a temporary's: a variable or a global's home keeps what it holds.)
    case OP_ANDK: case OP_ORK: case OP_XORK:
      // For (a + b) and 255 the OP_ANDK stays as it is and the OP_ADDL that produced its operand
      // becomes OP_ADD. The search starts again just before the bitwise instruction, and true
      // means that some instruction further back was changed.
      return IsTemp(in.B) && !(in.B < FPinned.size() && FPinned[in.B]) && Narrow32At(in.B, at - 1);
    // Only the opcode changes; operands and code length stay the same, so no jump needs patching.
    case OP_ADDL: in.Op = OP_ADD; return true;
    case OP_SUBL: in.Op = OP_SUB; return true;
    case OP_MULL: in.Op = OP_MUL; return true;
    case OP_DIVL: in.Op = OP_DIV; return true;
    case OP_ADDLK: in.Op = OP_ADDK; return true;
    case OP_MULLK: in.Op = OP_MULK; return true;
    case OP_DIVLK: in.Op = OP_DIVK; return true;
    case OP_NEGL: in.Op = OP_NEG; return true;
    default: return false;
  }
}
