/*
 * Turns a TProgram into one byte string and back, and finds the source position of an instruction.
 * Serialize writes the tables in a fixed order through TWriter, and Deserialize reads them in the
 * same order and widths through TReader, so a change to the layout has to be made on both sides.
 * The reader keeps one sticky error flag, which lets the loading code read on and test it late
 * instead of after every field. What the loader computes, such as a procedure's handle lists and
 * frame size, is not stored.
 */
#include "ScriptProgram.h"

#include <algorithm>
#include <cstring>

#include "ScriptLimits.h"

// Both tables expand the list that also makes the TOpcode enum, so an opcode's number indexes its
// name and its format. Stored code holds these numbers: an opcode put in the middle of the list
// renumbers those after it and gives existing byte code another meaning.
#define SCRIPT_OP_NAME(name, fmt) #name,
#define SCRIPT_OP_FMT(name, fmt) fmt,
const char* const OpcodeNames[OP_COUNT] = {SCRIPT_OPCODES(SCRIPT_OP_NAME)};
const char* const OpcodeFormats[OP_COUNT] = {SCRIPT_OPCODES(SCRIPT_OP_FMT)};
#undef SCRIPT_OP_NAME
#undef SCRIPT_OP_FMT

namespace {

// Fields are laid end to end without padding, and numbers go out in the machine's own byte order;
// TReader copies them back the same way.
class TWriter {
public:
  std::string Out;
  void U8(uint8_t v) { Out.push_back(static_cast<char>(v)); }
  void U16(uint16_t v) { Raw(&v, 2); }
  void U32(uint32_t v) { Raw(&v, 4); }
  void I32(int32_t v) { Raw(&v, 4); }
  void I64(int64_t v) { Raw(&v, 8); }
  void F64(double v) { Raw(&v, 8); }
  void Str(const std::string& s) {
    U32(static_cast<uint32_t>(s.size()));
    Out.append(s);
  }
  void Cell(const TCellType& t) {
    U8(static_cast<uint8_t>(t.Kind));
    U8(static_cast<uint8_t>(t.RefKind));
    I32(t.Sub);
  }
  void Raw(const void* p, size_t n) { Out.append(static_cast<const char*>(p), n); }
  // Seven bits a byte, low first; the high bit says another byte follows.
  void Var(uint64_t v) {
    // The cast keeps the low eight bits, so 300 (0x12C) goes out as 0xAC and then 0x02. Zero still
    // takes one byte.
    for (; v >= 0x80; v >>= 7) U8(static_cast<uint8_t>(v | 0x80));
    U8(static_cast<uint8_t>(v));
  }
};

// Every read checks the remaining length; a failed read sets Bad and yields zeros from then on.
class TReader {
public:
  // The reader points into the string and keeps no copy, so the string has to outlive it.
  TReader(const std::string& s) : P(s.data()), End(s.data() + s.size()) {}
  bool Bad = false;
  bool Raw(void* out, size_t n) {
    // The length is compared with the bytes left, not by moving P first, so a huge n cannot carry
    // the pointer past End. The zero fill matters because the readers below pass in uninitialised
    // variables.
    if (Bad || static_cast<size_t>(End - P) < n) {
      Bad = true;
      std::memset(out, 0, n);
      return false;
    }
    std::memcpy(out, P, n);
    P += n;
    return true;
  }
  uint8_t U8() { uint8_t v; Raw(&v, 1); return v; }
  uint16_t U16() { uint16_t v; Raw(&v, 2); return v; }
  uint32_t U32() { uint32_t v; Raw(&v, 4); return v; }
  int32_t I32() { int32_t v; Raw(&v, 4); return v; }
  int64_t I64() { int64_t v; Raw(&v, 8); return v; }
  double F64() { double v; Raw(&v, 8); return v; }
  std::string Str() {
    uint32_t n = U32();
    // Tested before the string is built, so a false length cannot ask for a huge allocation.
    if (Bad || static_cast<size_t>(End - P) < n) {
      Bad = true;
      return {};
    }
    std::string s(P, n);
    P += n;
    return s;
  }
  // A count that cannot exceed Limit and must fit in the bytes left, at MinBytes per entry.
  uint32_t Count(uint32_t limit, size_t minBytes) {
    // With 20 bytes left and 8 per entry at least, a count of 3 is refused because 20 / 8 is 2.
    // The 0 returned on failure makes the caller's resize and loop do nothing.
    uint32_t n = U32();
    if (n > limit || (minBytes && n > static_cast<size_t>(End - P) / minBytes)) Bad = true;
    return Bad ? 0 : n;
  }
  // A number written by TWriter::Var; more than 64 bits or a cut-off number is malformed.
  uint64_t Var() {
    uint64_t v = 0;
    // The shift runs 0, 7, up to 63, so ten bytes are read at the most. 0xAC 0x02 gives 44 + (2 <<
    // 7) = 300.
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t b = U8();
      if (Bad) return 0;
      v |= static_cast<uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    Bad = true;
    return 0;
  }
  TCellType Cell() {
    TCellType t;
    uint8_t k = U8(), r = U8();
    if (k > static_cast<uint8_t>(TValueKind::Ptr) || r > static_cast<uint8_t>(TValueKind::Ptr)) Bad = true;
    t.Kind = static_cast<TValueKind>(k);
    t.RefKind = static_cast<TValueKind>(r);
    t.Sub = I32();
    // RefKind has a meaning for references alone; for other kinds the stored byte is dropped in
    // favour of the default.
    if (t.Kind != TValueKind::Ref) t.RefKind = TValueKind::Int;
    return t;
  }
  bool AtEnd() const { return P == End; }

private:
  const char* P;
  const char* End;
};

}  // namespace

const TSourcePos* TProc::PositionOf(size_t pc) const {
  // Finds the first entry that starts after pc; the one before it covers pc. With entries at 2 and
  // 5, pc 4 gives the entry at 2 and pc 1 gives null. This needs Lines sorted by Pc, and the
  // result points into Lines, so it lasts only until that vector changes.
  auto after =
      std::upper_bound(Lines.begin(), Lines.end(), pc, [](size_t at, const TSourcePos& l) { return at < l.Pc; });
  return after == Lines.begin() ? nullptr : &*(after - 1);
}

std::string TProgram::Serialize() const {
  TWriter w;
  w.U32(ScriptLimits::ByteCodeMagic);
  w.U16(ScriptLimits::ByteCodeVersion);
  w.U32(static_cast<uint32_t>(Ints.size()));
  for (int64_t v : Ints) w.I64(v);
  w.U32(static_cast<uint32_t>(Floats.size()));
  for (double v : Floats) w.F64(v);
  w.U32(static_cast<uint32_t>(Strings.size()));
  for (const auto& s : Strings) w.Str(s);
  w.U32(static_cast<uint32_t>(Types.size()));
  for (const auto& t : Types) {
    w.U8(t.Kind);
    w.U8(t.Bytes ? 1 : 0);
    w.U32(t.Length);
    w.U32(static_cast<uint32_t>(t.Items.size()));
    for (const auto& c : t.Items) w.Cell(c);
  }
  w.U32(static_cast<uint32_t>(Classes.size()));
  for (const auto& c : Classes) w.Str(c);
  w.U32(static_cast<uint32_t>(ClassDefs.size()));
  for (const auto& d : ClassDefs) {
    w.I32(d.Class);
    w.I32(d.Ancestor);
    w.I32(d.Fields);
    w.U32(static_cast<uint32_t>(d.Methods.size()));
    for (int32_t m : d.Methods) w.I32(m);
  }
  w.U32(static_cast<uint32_t>(Imports.size()));
  for (const auto& im : Imports) {
    w.U8(im.Kind);
    w.I32(im.Class);
    w.Str(im.Name);
    w.Str(im.Signature);
  }
  w.U32(static_cast<uint32_t>(Globals.size()));
  for (const auto& g : Globals) w.Cell(g);
  w.U32(static_cast<uint32_t>(Procs.size()));
  for (const auto& p : Procs) {
    w.Str(p.Name);
    w.U16(p.ParamCount);
    w.U8(p.HasResult ? 1 : 0);
    w.U16(p.LocalCount);
    w.U32(static_cast<uint32_t>(p.Registers.size()));
    for (const auto& r : p.Registers) w.Cell(r);
    w.U32(static_cast<uint32_t>(p.Code.size()));
    for (const auto& in : p.Code) {
      w.U8(in.Op);
      w.U8(in.Pad);
      w.U16(in.A);
      w.U16(in.B);
      w.U16(in.C);
    }
    w.U32(static_cast<uint32_t>(p.Handlers.size()));
    for (const auto& h : p.Handlers) {
      w.U8(h.Kind);
      w.U32(h.Start);
      w.U32(h.End);
      w.U32(h.Target);
      w.U16(h.ExcReg);
      w.U16(h.ActionReg);
    }
    w.U32(static_cast<uint32_t>(p.Homes.size()));
    for (const auto& h : p.Homes) {
      w.U16(h.Reg);
      w.U16(h.Global);
    }
    // The line table as differences from the entry before: instructions, lines (either way), columns.
    w.U32(static_cast<uint32_t>(p.Lines.size()));
    TSourcePos last;
    for (const auto& l : p.Lines) {
      // Widened before subtracting, because a later instruction may come from an earlier line. The
      // sign then goes into the lowest bit: 3 lines on is written as 6, 3 lines back as 5, so
      // small steps either way stay one byte. The column is written whole.
      const int64_t lines = static_cast<int64_t>(l.Line) - last.Line;
      w.Var(l.Pc - last.Pc);
      w.Var(lines < 0 ? (static_cast<uint64_t>(-lines) << 1) - 1 : static_cast<uint64_t>(lines) << 1);
      w.Var(l.Col);
      last = l;
    }
  }
  w.I32(MainProc);
  w.I32(InitProc);
  return w.Out;
}

// Empties the program first, then fills it in the order Serialize wrote. After a false return it
// may hold a partly read program that must not be used.
bool TProgram::Deserialize(const std::string& bytes, std::string& error) {
  using namespace ScriptLimits;
  *this = TProgram();
  if (bytes.size() > MaxByteCodeBytes) {
    error = "byte code too large";
    return false;
  }
  TReader r(bytes);
  if (r.U32() != ByteCodeMagic) {
    error = "not script byte code";
    return false;
  }
  if (r.U16() != ByteCodeVersion) {
    error = "unsupported byte code version";
    return false;
  }
  // The second argument of Count is a lower bound on an entry's stored size, here 8 bytes for an
  // integer and below 4 for a string's length word. It ties each resize to the input really
  // present.
  Ints.resize(r.Count(MaxConstants, 8));
  for (auto& v : Ints) v = r.I64();
  Floats.resize(r.Count(MaxConstants, 8));
  for (auto& v : Floats) v = r.F64();
  Strings.resize(r.Count(MaxConstants, 4));
  for (auto& s : Strings) s = r.Str();
  Types.resize(r.Count(MaxTypes, 10));
  for (auto& t : Types) {
    uint8_t k = r.U8();
    // A bad value is just noted; reading goes on with zeros, and the test of Bad near the end
    // turns the program down.
    if (k > TArrayType::Record) r.Bad = true;
    t.Kind = static_cast<TArrayType::TKind>(k);
    const uint8_t bytes = r.U8();
    if (bytes > 1) r.Bad = true;
    t.Bytes = bytes != 0;
    t.Length = r.U32();
    t.Items.resize(r.Count(MaxStaticArrayCells, 6));
    for (auto& c : t.Items) c = r.Cell();
  }
  Classes.resize(r.Count(MaxImports, 4));
  for (auto& c : Classes) c = r.Str();
  ClassDefs.resize(r.Count(MaxImports, 16));
  for (auto& d : ClassDefs) {
    d.Class = r.I32();
    d.Ancestor = r.I32();
    d.Fields = r.I32();
    d.Methods.resize(r.Count(MaxProcs, 4));
    for (auto& m : d.Methods) m = r.I32();
    // From here on every count would be 0, so going through the remaining entries is pointless.
    if (r.Bad) break;
  }
  Imports.resize(r.Count(MaxImports, 13));
  for (auto& im : Imports) {
    uint8_t k = r.U8();
    if (k > TImport::PropWrite) r.Bad = true;
    im.Kind = static_cast<TImport::TKind>(k);
    im.Class = r.I32();
    im.Name = r.Str();
    im.Signature = r.Str();
  }
  Globals.resize(r.Count(MaxGlobals, 6));
  for (auto& g : Globals) g = r.Cell();
  Procs.resize(r.Count(MaxProcs, 25));
  for (auto& p : Procs) {
    p.Name = r.Str();
    p.ParamCount = r.U16();
    p.HasResult = r.U8() != 0;
    p.LocalCount = r.U16();
    p.Registers.resize(r.Count(MaxRegisters, 6));
    for (auto& c : p.Registers) c = r.Cell();
    p.Code.resize(r.Count(MaxProcInstructions, 8));
    for (auto& in : p.Code) {
      // Opcodes and operands are taken as they come: success here means that the bytes have the
      // right shape, not that the code makes sense.
      in.Op = r.U8();
      in.Pad = r.U8();
      in.A = r.U16();
      in.B = r.U16();
      in.C = r.U16();
    }
    p.Handlers.resize(r.Count(MaxProcInstructions, 17));
    for (auto& h : p.Handlers) {
      uint8_t k = r.U8();
      if (k > THandler::Finally) r.Bad = true;
      h.Kind = static_cast<THandler::TKind>(k);
      h.Start = r.U32();
      h.End = r.U32();
      h.Target = r.U32();
      h.ExcReg = r.U16();
      h.ActionReg = r.U16();
    }
    p.Homes.resize(r.Count(MaxHomes, 4));
    for (auto& h : p.Homes) {
      h.Reg = r.U16();
      h.Global = r.U16();
    }
    p.Lines.resize(r.Count(MaxProcInstructions, 3));
    // The running totals are 64 bits wide so that a sum beyond 32 bits shows up instead of
    // wrapping. A line taken below zero becomes a huge unsigned number, which the same test
    // refuses.
    uint64_t pc = 0, line = 0;
    for (auto& l : p.Lines) {
      pc += r.Var();
      const uint64_t lines = r.Var();
      line = lines & 1 ? line - ((lines + 1) >> 1) : line + (lines >> 1);
      const uint64_t col = r.Var();
      if (pc > UINT32_MAX || line > UINT32_MAX || col > UINT32_MAX) r.Bad = true;
      l.Pc = static_cast<uint32_t>(pc);
      l.Line = static_cast<uint32_t>(line);
      l.Col = static_cast<uint32_t>(col);
    }
    if (r.Bad) break;
  }
  MainProc = r.I32();
  InitProc = r.I32();
  if (r.Bad) {
    error = "byte code truncated or malformed";
    return false;
  }
  // A well-formed program uses up its input exactly.
  if (!r.AtEnd()) {
    error = "trailing bytes after the byte code";
    return false;
  }
  return true;
}
