// The loader's verification: every index in range, every register of the kind its instruction needs,
// every jump inside its procedure, every import bound with a matching signature. A program that passes
// cannot make the interpreter read outside its cells or misread a cell's kind.
#include <algorithm>
#include <cstring>

#include "ScriptLimits.h"
#include "ScriptNatives.h"
#include "ScriptVM.h"

namespace {

using K = TValueKind;

// The order matters: pick adds a group's number to a base opcode, so the five forms of a move must
// follow one another as P, S, A, V, R.
enum TGroup { gP, gS, gA, gV, gR };
// Int, Float, Obj and Ptr end in gP through the default, so a kind added to TValueKind is moved as
// a plain cell until it gets a case here.
TGroup GroupOf(K k) {
  switch (k) {
    case K::Str: return gS;
    case K::Arr: return gA;
    case K::Var: return gV;
    case K::Ref: return gR;
    default: return gP;
  }
}

// The form of a plain move for an ordinal or real cell: it copies the 8 bytes of the value alone, as
// the arithmetic writes them (a whole-cell copy would read bytes the last write did not make, which
// defeats the processor's store forwarding on every such move).
uint8_t NumericForm(uint8_t op) {
  // An opcode without a numeric form comes back unchanged. pick relies on that for the clear
  // instructions, which are not listed here.
  switch (op) {
    case IOP_MOV_P: return IOP_MOV_N;
    case IOP_AGET_P: return IOP_AGET_N;
    case IOP_ASET_P: return IOP_ASET_N;
    case IOP_AGETK_P: return IOP_AGETK_N;
    case IOP_ASETK_P: return IOP_ASETK_N;
    case IOP_RGET_P: return IOP_RGET_N;
    case IOP_RSET_P: return IOP_RSET_N;
    case IOP_GGET_P: return IOP_GGET_N;
    case IOP_GSET_P: return IOP_GSET_N;
    default: return op;
  }
}

// Holds one verification run over a state under construction. BindImports fills S.Classes and
// S.Imports, and CheckInstr then reads them while it rewrites generic opcodes into kind-specific
// ones in place. A run that fails leaves what it filled and rewrote so far in the state.
class TVerifier {
public:
  TVerifier(TExecState& s, const TScriptImporter* importer, std::string& error)
      : S(s), P(s.Prog), Importer(importer), Error(error) {}

  bool Run();

private:
  // Returns false so that a check can end with return Fail(...). A text already in Error is kept,
  // so the first reason survives, and the caller must pass an empty string to receive it.
  bool Fail(const std::string& why) {
    if (Error.empty()) Error = why;
    return false;
  }
  // A reference may point at a plain cell or an array but not at another reference, because the
  // inner call passes allowRef as false. That also limits the recursion to one step. Only an array
  // cell carries an index in Sub; every other kind must hold -1 there.
  bool ValidCell(const TCellType& t, bool allowRef) const {
    if (t.Kind == K::Ref) {
      if (!allowRef) return false;
      return ValidCell(t.Target(), false);
    }
    if (t.Kind == K::Arr) return t.Sub >= 0 && static_cast<size_t>(t.Sub) < P.Types.size();
    return t.Sub == -1;
  }
  bool CheckTypes();
  bool DeclareClasses();
  bool BindImports();
  bool CheckProc(TProc& p);
  bool CheckInstr(TProc& p, size_t pc);
  // Indexes P.Types without a range test, so the cell must have passed ValidCell before. Null
  // means that the cell is no array; records and static arrays count as arrays here.
  const TArrayType* ArrayOf(const TCellType& t) const {
    return t.Kind == K::Arr ? &P.Types[t.Sub] : nullptr;
  }

  TExecState& S;
  // The program inside S, so an opcode rewritten through P is the one the state keeps.
  TProgram& P;
  // May be null. Then no host class or function is found, and a program that names one fails in
  // BindImports.
  const TScriptImporter* Importer;
  std::string& Error;
};

// Validates the type table in one forward pass and sizes each type in cells, so that nested static
// parts cannot multiply beyond the limit. The other checks index P.Types through cells, so this
// has to run first.
bool TVerifier::CheckTypes() {
  std::vector<int64_t> cells(P.Types.size(), 0);
  for (size_t i = 0; i < P.Types.size(); ++i) {
    auto& t = P.Types[i];
    if (t.Kind != TArrayType::Record && t.Items.size() != 1) return Fail("array type without element");
    // The Record test comes before Items[0] is read: a record may have no items at all, while the
    // check above guarantees one for the other types.
    if (t.Bytes && (t.Kind == TArrayType::Record || t.Items[0].Kind != K::Int)) return Fail("bad array of bytes");
    int64_t total = t.Kind == TArrayType::Record ? 0 : (t.Kind == TArrayType::Dynamic ? 1 : 0);
    for (auto& c : t.Items) {
      if (!ValidCell(c, false)) return Fail("invalid element type");
      // Nested types come first, so creating a static part never recurses without end.
      if (c.Kind == K::Arr && static_cast<size_t>(c.Sub) >= i) return Fail("type refers forward");
    }
    // A nested dynamic array takes one cell, its handle, whereas a static array or record inside
    // another type counts in full. Ten records of three plain fields make 10 * 3 = 30 cells. The
    // product is taken in 64 bits, and cells[] already holds the inner size because inner types
    // have lower indexes.
    if (t.Kind == TArrayType::Static) {
      int64_t inner = t.Items[0].Kind == K::Arr && P.Types[t.Items[0].Sub].Kind != TArrayType::Dynamic
                          ? cells[t.Items[0].Sub] : 1;
      total = static_cast<int64_t>(t.Length) * inner;
      if (t.Length > ScriptLimits::MaxStaticArrayCells) return Fail("static array too large");
    } else if (t.Kind == TArrayType::Record) {
      for (auto& c : t.Items)
        total += c.Kind == K::Arr && P.Types[c.Sub].Kind != TArrayType::Dynamic ? cells[c.Sub] : 1;
    }
    // Applies to records too, whose fields may each be within the limit while their sum is not.
    // Each total stored below is therefore bounded when an outer type multiplies it.
    if (total > ScriptLimits::MaxStaticArrayCells) return Fail("static array too large");
    cells[i] = total;
  }
  for (auto& g : P.Globals)
    if (!ValidCell(g, false)) return Fail("invalid global type");
  return true;
}

// Same registers for the parameters and the result: a method that overrides another.
bool SameCallShape(const TProc& a, const TProc& b) {
  if (a.ParamCount != b.ParamCount || a.HasResult != b.HasResult) return false;
  // Register 0 is the result and the parameters follow, so the loop includes ParamCount itself.
  // DeclareClasses checks that a method owns that many registers before it comes here, and did so
  // for the overridden one when its class was declared.
  for (size_t k = 0; k <= a.ParamCount; ++k)
    if (a.Registers[k] != b.Registers[k]) return false;
  return true;
}

// The classes the script declares, each after its ancestor: fields that extend the ancestor's, and a
// method table whose every method takes an object first and keeps the shape of the one it overrides.
bool TVerifier::DeclareClasses() {
  TScriptClass* root = Importer ? Importer->FindClass("TObject") : nullptr;
  TScriptClass* exception = Importer ? Importer->FindClass("Exception") : nullptr;
  for (const TClassDef& d : P.ClassDefs) {
    // S.Classes still holds null for a declared class that has not been reached yet, so this test
    // also enforces the order of ClassDefs and rules out a cycle of ancestors.
    if (d.Ancestor < 0 || static_cast<size_t>(d.Ancestor) >= S.Classes.size() || !S.Classes[d.Ancestor])
      return Fail("class declared before its ancestor");
    TScriptClass* ancestor = S.Classes[d.Ancestor];
    const TDeclaredClass* base = DeclaredClass(ancestor);
    const bool fromException = exception && ancestor->InheritsFrom(exception);
    // Without a script class as its base, a class may derive from TObject itself or from the
    // Exception line. Other host classes are refused.
    if (!base && ancestor != root && !fromException) return Fail("class derives from a host class");
    if (d.Fields < 0 || static_cast<size_t>(d.Fields) >= P.Types.size() || P.Types[d.Fields].Kind != TArrayType::Record)
      return Fail("bad class fields");
    const auto& items = P.Types[d.Fields].Items;
    if (base) {
      // The inherited fields must be an exact prefix, so that a field index used by the ancestor's
      // methods names the same field in an object of the derived class.
      const auto& inherited = P.Types[base->FieldsType].Items;
      if (inherited.size() > items.size() || !std::equal(inherited.begin(), inherited.end(), items.begin()))
        return Fail("class fields do not extend its ancestor's");
    }
    // A class without a script ancestor still starts with one slot, slot 0, which has rules of its
    // own below.
    const size_t inheritedSlots = base ? base->VTable.size() : 1;
    if (d.Methods.size() < inheritedSlots) return Fail("class method table shorter than its ancestor's");
    for (size_t k = 0; k < d.Methods.size(); ++k) {
      const int32_t m = d.Methods[k];
      // Slot 0 is the one slot that may stay empty (-1), and only while the ancestor's is empty
      // too: once an ancestor fills it, a derived class has to supply a procedure.
      if (m == -1 && k == 0 && !(base && base->VTable[0] >= 0)) continue;
      if (m < 0 || static_cast<size_t>(m) >= P.Procs.size()) return Fail("bad class method");
      const TProc& q = P.Procs[m];
      // CheckProc has not run yet, so the register count is tested here before Registers[1], the
      // object, is read. Slot 0 takes that object alone and returns nothing.
      if (q.ParamCount < 1 || q.Registers.size() <= q.ParamCount || q.Registers[1].Kind != K::Obj ||
          (k == 0 && (q.ParamCount != 1 || q.HasResult)))
        return Fail("bad class method");
      if (k < inheritedSlots && base && base->VTable[k] >= 0 && !SameCallShape(q, P.Procs[base->VTable[k]]))
        return Fail("class method differs from the one it overrides");
    }
    auto c = std::make_unique<TDeclaredClass>();
    c->Name = P.Classes[d.Class];
    c->Ancestor = ancestor;
    c->Depth = ancestor->Depth + 1;
    c->Declared = true;
    c->ExceptionBased = base ? base->ExceptionBased : fromException;
    c->FieldsType = d.Fields;
    c->ProgramIndex = d.Class;
    c->VTable = d.Methods;
    c->Graveyard = &S.Graveyard;
    c->Destroy = InstanceKiller(c->ExceptionBased);
    // S.Classes keeps a plain pointer while DeclaredClasses owns the object, so the two must be
    // cleared together. Setting the entry here is what lets later definitions find this class as
    // their ancestor.
    S.Classes[d.Class] = c.get();
    S.DeclaredClasses.push_back(std::move(c));
  }
  return true;
}

// Resolves names to host objects in three steps whose order counts: host classes, then the
// script's own classes, which look up their ancestors among the first, then the imports, which may
// belong to either kind.
bool TVerifier::BindImports() {
  S.Classes.assign(P.Classes.size(), nullptr);
  S.DeclaredClasses.clear();
  std::vector<int> defOf(P.Classes.size(), -1);
  for (size_t d = 0; d < P.ClassDefs.size(); ++d) {
    const int32_t c = P.ClassDefs[d].Class;
    // Each class index may have one definition. A second one for the same index fails here, before
    // it could replace the first in S.Classes.
    if (c < 0 || static_cast<size_t>(c) >= P.Classes.size() || defOf[c] >= 0) return Fail("bad class declaration");
    defOf[c] = static_cast<int>(d);
  }
  for (size_t i = 0; i < P.Classes.size(); ++i) {
    if (defOf[i] >= 0) continue;
    TScriptClass* c = Importer ? Importer->FindClass(P.Classes[i]) : nullptr;
    if (!c) return Fail("class not registered: " + P.Classes[i]);
    S.Classes[i] = c;
  }
  if (!DeclareClasses()) return false;
  S.Imports.clear();
  S.Imports.resize(P.Imports.size());
  for (size_t i = 0; i < P.Imports.size(); ++i) {
    const TImport& im = P.Imports[i];
    TBoundImport& b = S.Imports[i];
    // The import's name for a failure message; built only on failure.
    auto what = [&] { return b.Class ? b.Class->Name + "." + im.Name : im.Name; };
    if (im.Kind == TImport::Function) {
      b.Binding = Importer ? Importer->FindFunction(im.Name) : nullptr;
    } else {
      if (im.Class < 0 || static_cast<size_t>(im.Class) >= S.Classes.size()) return Fail("bad import class");
      b.Class = S.Classes[im.Class];
      if (im.Kind == TImport::Method) {
        // The lookup goes through the class object, so a script class with a host ancestor is
        // asked in the same way as a host class.
        b.Binding = b.Class->FindMethod(im.Name);
      } else if (im.Kind == TImport::Constructor) {
        // Only the class's own constructors: an ancestor's would build an object of the wrong class.
        for (auto& c : b.Class->Constructors)
          if (c->Name.size() == im.Name.size() && strncasecmp(c->Name.c_str(), im.Name.c_str(), im.Name.size()) == 0)
            b.Binding = c.get();
      } else {
        const TScriptProperty* prop = b.Class->FindProperty(im.Name);
        if (prop) b.Binding = im.Kind == TImport::PropRead ? prop->Read.get() : prop->Write.get();
      }
      b.HasSelf = im.Kind != TImport::Constructor;
      b.SetsProperty = im.Kind == TImport::PropWrite;
    }
    // A property that lacks the wanted accessor ends here as well, since its Read or Write pointer
    // is then null.
    if (!b.Binding) return Fail("unknown import " + what());
    if (b.Binding->Signature != im.Signature) return Fail("import signature mismatch: " + what());
    // The signature's first letter is the result and does not count as an argument, while the
    // object of a method or property does. A method with signature "vSI" gets 3 - 1 + 1 = 3
    // arguments.
    b.ArgCount = static_cast<uint16_t>(im.Signature.size() - 1 + (b.HasSelf ? 1 : 0));
    b.ResultManaged = im.Signature[0] == 'S';
    // ObjectTypes lists class names for the O letters in order, the result's included. With "OOI"
    // the result uses entry 0, so the first parameter has to start at entry 1.
    size_t obj = im.Signature[0] == 'O' ? 1 : 0;
    // ParamClasses runs parallel to the arguments, the object first. Parameters that are no
    // objects get a null entry below, which keeps the positions aligned.
    if (b.HasSelf) b.ParamClasses.push_back(b.Class);
    for (size_t k = 1; k < im.Signature.size(); ++k) {
      TScriptClass* pc = nullptr;
      if (im.Signature[k] == 'O') {
        b.TakesObjects = true;
        pc = Importer->FindClass(b.Binding->ObjectTypes[obj++]);
        if (!pc) return Fail("parameter class not registered: " + what());
      }
      b.ParamClasses.push_back(pc);
    }
  }
  return true;
}

// The letters I, L, B and C all mean an integer cell and share the default. A lower-case letter
// gives the kind behind a reference; the caller tests separately that the cell is a reference.
K KindOfLetter(char c) {
  switch (c) {
    case 'F': case 'f': return K::Float;
    case 'S': case 's': return K::Str;
    case 'O': case 'o': return K::Obj;
    case 'W': return K::Arr;
    default: return K::Int;
  }
}

// Works in two stages. The format string of the opcode first checks each operand's range and
// register kind, then the switch checks how the operands fit together. The second stage indexes
// tables with those operands unchecked, so a new opcode needs a correct format entry. Where cells
// of several kinds share an opcode, it is replaced by the kind's own form.
bool TVerifier::CheckInstr(TProc& p, size_t pc) {
  TInstr& in = p.Code[pc];
  if (in.Op >= OP_COUNT) return Fail("invalid opcode");
  const char* fmt = OpcodeFormats[in.Op];
  const uint16_t fields[3] = {in.A, in.B, in.C};
  const size_t nregs = p.Registers.size();
  auto reg = [&](uint16_t r) -> const TCellType& { return p.Registers[r]; };
  for (int f = 0; f < 3; ++f) {
    const char c = fmt[f];
    const uint16_t v = fields[f];
    switch (c) {
      case 'I': case 'F': case 'S': case 'O': case 'A': case 'V': case 'R': case 'P': case 'x': {
        if (v >= nregs) return Fail("register out of range");
        static const char letters[] = "IFSOAVRP";
        // A letter's position in the string is taken as the number of its TValueKind, so 'A' at
        // position 4 stands for K::Arr. The string and the enumeration must keep the same order.
        // The letter x accepts a register of any kind.
        if (c != 'x' && reg(v).Kind != static_cast<K>(std::strchr(letters, c) - letters))
          return Fail(std::string("register kind mismatch in ") + OpcodeNames[in.Op]);
        break;
      }
      case 'j': {
        // Jumps count from the following instruction: at pc 10 a jump of -3 lands on 10 + 1 - 3 =
        // 8. A target equal to the code size is refused, as no instruction stands there.
        const int64_t target = static_cast<int64_t>(pc) + 1 + in.Jump();
        if (target < 0 || target >= static_cast<int64_t>(p.Code.size())) return Fail("jump out of range");
        break;
      }
      case 'n':
        // Division by 0 traps, and the lowest integer divided by -1 overflows. Refusing both
        // constants here means that these instructions need no test when they run.
        if ((in.Op == OP_DIVK || in.Op == OP_DIVLK || in.Op == OP_MODK || in.Op == OP_MODLK) &&
            (in.Imm24() == 0 || in.Imm24() == -1))
          return Fail("bad constant divisor");
        break;
      case 'K': if (v >= P.Ints.size()) return Fail("constant out of range"); break;
      case 'D': if (v >= P.Floats.size()) return Fail("constant out of range"); break;
      case 'T': if (v >= P.Strings.size()) return Fail("constant out of range"); break;
      case 'g': if (v >= P.Globals.size()) return Fail("global out of range"); break;
      case 'Y': if (v >= P.Types.size()) return Fail("type out of range"); break;
      case 'L': if (v >= S.Classes.size()) return Fail("class out of range"); break;
      case 'c':
        if (in.Op == OP_CVT && v >= cvCount) return Fail("bad conversion");
        // The C instructions after this one form its jump table, so the last of them, at pc + C,
        // must still lie in the code. CheckProc tests later that they are jumps.
        if (in.Op == OP_ENDFIN && pc + v >= p.Code.size()) return Fail("bad finally table");
        break;
      default: break;
    }
  }
  // Gives the type of an element, or null if the access is not allowed. A record's fields differ
  // in type, so it needs a constant index. The elements of an array share one type, which makes a
  // variable index acceptable; a constant one is tested here against a static array's length.
  auto elemOf = [&](uint16_t r, int64_t index, bool constant) -> const TCellType* {
    const TArrayType* t = ArrayOf(reg(r));
    if (!t) return nullptr;
    if (t->Kind == TArrayType::Record) {
      if (!constant || index < 0 || static_cast<size_t>(index) >= t->Items.size()) return nullptr;
      return &t->Items[index];
    }
    if (constant && t->Kind == TArrayType::Static && (index < 0 || index >= t->Length)) return nullptr;
    return &t->Items[0];
  };
  auto group = [](const TCellType& t) { return GroupOf(t.Kind); };
  // The kind-specific form for cells of type T.
  auto pick = [&](int base, const TCellType& t) {
    // Adds the group to the base form: a Str cell turns IOP_MOV_P into IOP_MOV_P + 1. Int and
    // Float, which are in group 0, then change to the numeric form if there is one, while Obj and
    // Ptr keep the plain one.
    in.Op = static_cast<uint8_t>(base + GroupOf(t.Kind));
    if (t.Kind == K::Int || t.Kind == K::Float) in.Op = NumericForm(in.Op);
  };
  switch (in.Op) {
    case OP_MOV:
      if (reg(in.A) != reg(in.B)) return Fail("move between different types");
      pick(IOP_MOV_P, reg(in.A));
      break;
    case OP_CLR: pick(IOP_CLR_P, reg(in.A)); break;
    case OP_CLONE:
    // Both instructions need a static array or a record. For a new array the type operand must
    // equal the register's own type, as later checks trust the register's declared type.
    case OP_NEWARR: {
      const TArrayType* t = ArrayOf(reg(in.A));
      if (!t || t->Kind == TArrayType::Dynamic) return Fail("value array expected");
      if (in.Op == OP_CLONE && reg(in.A) != reg(in.B)) return Fail("clone between different types");
      if (in.Op == OP_NEWARR && reg(in.A).Sub != in.B) return Fail("array type mismatch");
      break;
    }
    case OP_AVIEW: {
      const TArrayType* to = ArrayOf(reg(in.A));
      const TArrayType* from = ArrayOf(reg(in.B));
      // The view gives a static array the type of a dynamic one, so element type and the Bytes
      // flag must both agree for later element accesses to fit.
      if (!to || !from || to->Kind != TArrayType::Dynamic || from->Kind != TArrayType::Static ||
          to->Items[0] != from->Items[0] || to->Bytes != from->Bytes)
        return Fail("open array of different element type");
      break;
    }
    case OP_ACOPY: {
      const TArrayType* to = ArrayOf(reg(in.A));
      const TArrayType* from = ArrayOf(reg(in.B));
      if (!to || !from || to->Kind != TArrayType::Dynamic || from->Kind == TArrayType::Record ||
          to->Items[0] != from->Items[0])
        return Fail("array copy between different element types");
      break;
    }
    case OP_ACAT: {
      const TArrayType* t = ArrayOf(reg(in.A));
      if (!t || t->Kind != TArrayType::Dynamic || reg(in.A) != reg(in.B) || reg(in.A) != reg(in.C))
        return Fail("array concatenation of different types");
      break;
    }
    case OP_ACUT:
    case OP_ADEL:
    case OP_SETLEN: {
      const TArrayType* t = ArrayOf(reg(in.A));
      if (!t || t->Kind != TArrayType::Dynamic) return Fail("dynamic array expected");
      break;
    }
    case OP_AGET: case OP_ASET: case OP_AGETK: case OP_ASETK: {
      const bool get = in.Op == OP_AGET || in.Op == OP_AGETK;
      const bool constant = in.Op == OP_AGETK || in.Op == OP_ASETK;
      // Reads and writes place their operands differently: a read has value, array, index in A, B,
      // C and a write has array, index, value. The constant index therefore comes from SC() for a
      // read and SB() for a write.
      const uint16_t arr = get ? in.B : in.A;
      const uint16_t val = get ? in.A : in.C;
      const TCellType* e = elemOf(arr, constant ? (get ? in.SC() : in.SB()) : 0, constant);
      if (!e || *e != reg(val)) return Fail("element type mismatch");
      // Arrays of bytes have access forms of their own, so they leave before pick would choose a
      // form for whole cells.
      if (ArrayOf(reg(arr))->Bytes) {
        in.Op = in.Op == OP_AGET ? IOP_AGET_B : in.Op == OP_ASET ? IOP_ASET_B : in.Op == OP_AGETK ? IOP_AGETK_B : IOP_ASETK_B;
        break;
      }
      const int base = in.Op == OP_AGET ? IOP_AGET_P : in.Op == OP_ASET ? IOP_ASET_P
                       : in.Op == OP_AGETK ? IOP_AGETK_P : IOP_ASETK_P;
      pick(base, *e);
      break;
    }
    // Reaches a field of a record inside an array in one instruction: elemOf finds the record
    // type, and Pad holds the field number. Managed values are refused, since there are no forms
    // here for strings, arrays or variants.
    case OP_AGETF: case OP_ASETF: {
      const bool get = in.Op == OP_AGETF;
      const TCellType* e = elemOf(get ? in.B : in.A, 0, false);
      const TArrayType* rec = e ? ArrayOf(*e) : nullptr;
      const TCellType& value = reg(get ? in.A : in.C);
      if (!rec || rec->Kind != TArrayType::Record || in.Pad >= rec->Items.size() || rec->Items[in.Pad] != value ||
          group(value) != gP)
        return Fail("field type mismatch");
      if (value.Kind == K::Int || value.Kind == K::Float) in.Op = get ? IOP_AGETF_N : IOP_ASETF_N;
      break;
    }
    case OP_REFR:
      // Only the procedure's result, parameters and locals can be referred to. Registers from
      // LocalCount on serve as call windows and are reused by calls.
      if (in.B >= p.LocalCount || reg(in.A).Target() != reg(in.B) || reg(in.B).Kind == K::Ref)
        return Fail("bad register reference");
      break;
    case OP_REFG:
      if (reg(in.A).Target() != P.Globals[in.B]) return Fail("bad global reference");
      break;
    // For a variable index elemOf ignores the number passed, so SC() matters for OP_REFAK alone.
    case OP_REFA: case OP_REFAK: {
      const TCellType* e = elemOf(in.B, in.SC(), in.Op == OP_REFAK);
      if (!e || reg(in.A).Target() != *e) return Fail("bad element reference");
      if (ArrayOf(reg(in.B))->Bytes) return Fail("reference into an array of bytes");
      break;
    }
    case OP_RADDK: case OP_RADDLK:
      if (reg(in.A).RefKind != K::Int) return Fail("increment through a reference to no integer");
      break;
    case OP_SAPPS: case OP_SAPPC:
      if (reg(in.A).RefKind != K::Str) return Fail("append to a cell that is no string");
      break;
    case OP_RGET:
      if (reg(in.B).Target() != reg(in.A)) return Fail("bad dereference");
      pick(IOP_RGET_P, reg(in.A));
      break;
    case OP_RSET:
      if (reg(in.A).Target() != reg(in.B)) return Fail("bad dereference");
      pick(IOP_RSET_P, reg(in.B));
      break;
    case OP_GGET: case OP_GSET:
      if (P.Globals[in.B] != reg(in.A)) return Fail("global type mismatch");
      pick(in.Op == OP_GGET ? IOP_GGET_P : IOP_GSET_P, reg(in.A));
      break;
    case OP_PNEW:
      if (P.Types[in.B].Kind == TArrayType::Dynamic || P.Types[in.B].Count() == 0) return Fail("bad New box type");
      break;
    case OP_PNEWN:
      if (P.Types[in.B].Kind != TArrayType::Dynamic) return Fail("bad GetMem box type");
      break;
    case OP_PADRA: case OP_PADRAK:
      if (!ArrayOf(reg(in.B))) return Fail("address of an element of no array");
      break;
    case OP_PGET: case OP_PSET:
      // The target's type is checked against the value register's where the pointer is read.
      if (reg(in.Op == OP_PGET ? in.A : in.B).Kind == K::Ref) return Fail("pointer access through a reference register");
      break;
    case OP_VBOX: case OP_VUNBOX: {
      const K k = reg(in.Op == OP_VBOX ? in.B : in.A).Kind;
      if (k != K::Int && k != K::Float && k != K::Str && k != K::Obj) return Fail("variant of this kind");
      // Pad now carries the kind of the plain register, so it is at hand when the instruction
      // runs.
      in.Pad = static_cast<uint8_t>(k);
      break;
    }
    case OP_CALL:
    case OP_VCALL: {
      int32_t target = in.B;
      // A virtual call is checked against the method of the class it names. Overrides have the
      // same registers, as DeclareClasses made sure, so the result holds for derived classes too.
      // Slot 0 cannot be called this way.
      if (in.Op == OP_VCALL) {
        const TDeclaredClass* c = DeclaredClass(S.Classes[in.B]);
        if (!c || in.C == 0 || in.C >= c->VTable.size()) return Fail("bad virtual call");
        target = c->VTable[in.C];
      }
      if (static_cast<size_t>(target) >= P.Procs.size()) return Fail("procedure out of range");
      const TProc& callee = P.Procs[target];
      // The window starts at A with the result and the parameters follow. With LocalCount 5, a
      // call of two parameters at A = 5 uses registers 5 to 7 and needs at least 8. The callee may
      // not have been verified yet, so its register count is tested before its registers are read.
      if (in.A < p.LocalCount || static_cast<size_t>(in.A) + callee.ParamCount >= nregs ||
          callee.Registers.size() <= callee.ParamCount)
        return Fail("bad call window");
      for (size_t k = 0; k <= callee.ParamCount; ++k)
        if (reg(static_cast<uint16_t>(in.A + k)) != callee.Registers[k]) return Fail("argument type mismatch");
      break;
    }
    case OP_ODTOR:
      if (in.A < p.LocalCount || static_cast<size_t>(in.A) + 1 >= nregs || reg(in.A).Kind != K::Int ||
          reg(static_cast<uint16_t>(in.A + 1)).Kind != K::Obj)
        return Fail("bad destructor call");
      break;
    case OP_ONEW:
      if (!DeclaredClass(S.Classes[in.B])) return Fail("construction of a class the script does not declare");
      break;
    case OP_OFIELDS: {
      bool known = false;
      // The register's record type must be the field layout of a class in this program; any other
      // record would not match an object's fields.
      for (const auto& c : S.DeclaredClasses) known = known || c->FieldsType == reg(in.A).Sub;
      if (!known || in.Pad > 1) return Fail("fields of no declared class");
      break;
    }
    case OP_CALLI:
      // The routine itself is known only when the call runs: the executor matches its registers then.
      if (in.A < p.LocalCount || static_cast<size_t>(in.A) + in.C >= nregs) return Fail("bad call window");
      break;
    case OP_CALLH: case OP_CALLN: {
      std::string sig;
      bool self = false;
      if (in.Op == OP_CALLH) {
        if (in.B >= S.Imports.size()) return Fail("import out of range");
        sig = P.Imports[in.B].Signature;
        self = S.Imports[in.B].HasSelf;
        // From here on the binding's Virtual flag is expressed by the opcode itself.
        if (S.Imports[in.B].Binding->Virtual) in.Op = IOP_CALLV;
      } else {
        if (in.B >= NativeCount) return Fail("native out of range");
        sig = Natives[in.B].Signature;
      }
      // The object goes in after the result letter, so that one loop covers it: "vS" becomes "vOS"
      // and needs three registers from A on.
      if (self) sig.insert(1, 1, 'O');
      if (in.A < p.LocalCount || static_cast<size_t>(in.A) + sig.size() > nregs) return Fail("bad call window");
      for (size_t k = 0; k < sig.size(); ++k) {
        const TCellType& t = reg(static_cast<uint16_t>(in.A + k));
        const char c = sig[k];
        // A routine without a result leaves the first register of the window unused, so its kind
        // does not matter. The test must come before the lower-case one, which would take v for a
        // reference.
        if (k == 0 && c == 'v') continue;
        const bool byRef = c >= 'a' && c <= 'z';
        const TCellType& cell = t;
        if (byRef) {
          if (t.Kind != K::Ref || t.RefKind != KindOfLetter(c)) return Fail("argument type mismatch");
        } else if (c == 'W') {
          const TArrayType* at = ArrayOf(cell);
          if (!at || at->Kind == TArrayType::Record || at->Items[0].Kind != K::Var) return Fail("argument type mismatch");
        } else if (cell.Kind != KindOfLetter(c)) {
          return Fail("argument type mismatch");
        }
      }
      break;
    }
    default: break;
  }
  return true;
}

// Checks a procedure's layout, then its code, then the tables that refer to the code, and last
// derives the lists that entering and leaving a frame needs. The registers are validated first
// because CheckInstr reads their types without further tests.
bool TVerifier::CheckProc(TProc& p) {
  if (p.Registers.empty() || p.ParamCount + 1u > p.Registers.size()) return Fail("bad register count");
  // Registers run as result, parameters, locals, then call windows from LocalCount on. A procedure
  // with 2 parameters thus has a LocalCount of at least 3.
  if (p.LocalCount < p.ParamCount + 1u || p.LocalCount > p.Registers.size()) return Fail("bad local count");
  for (auto& r : p.Registers)
    if (!ValidCell(r, true)) return Fail("invalid register type");
  if (p.Registers[0].Kind == K::Ref) return Fail("reference result");
  if (p.Code.empty()) return Fail("empty procedure");
  const uint8_t last = p.Code.back().Op;
  // Control must not pass the last instruction, so that one has to leave the procedure or jump.
  // CheckInstr takes care of the jump targets.
  if (last != OP_RET && last != OP_JMP && last != OP_RAISE && last != OP_RERAISE) return Fail("procedure runs off its end");
  for (size_t pc = 0; pc < p.Code.size(); ++pc)
    if (!CheckInstr(p, pc)) return false;
  // Needs a second pass, because the range of each table is known to be good only after CheckInstr
  // has seen the instruction. The entries are jumps whose targets have been checked by then.
  for (size_t pc = 0; pc < p.Code.size(); ++pc)
    if (p.Code[pc].Op == OP_ENDFIN)
      for (size_t k = 1; k <= p.Code[pc].C; ++k)
        if (p.Code[pc + k].Op != OP_JMP) return Fail("bad finally table");
  for (auto& h : p.Handlers) {
    // End may equal the code size, as it closes a range, while Target must name an existing
    // instruction.
    if (h.Start > h.End || h.End > p.Code.size() || h.Target >= p.Code.size()) return Fail("bad handler range");
    if (h.ExcReg >= p.Registers.size() || p.Registers[h.ExcReg].Kind != K::Obj) return Fail("bad handler register");
    if (h.Kind == THandler::Finally &&
        (h.ActionReg >= p.Registers.size() || p.Registers[h.ActionReg].Kind != K::Int))
      return Fail("bad handler register");
  }
  for (THome& h : p.Homes) {
    // Pairs a register with a global of exactly the same type. Parameters are excluded, and so are
    // managed kinds, for which a second copy would need its own count.
    if (h.Reg <= p.ParamCount || h.Reg >= p.Registers.size() || h.Global >= P.Globals.size() ||
        p.Registers[h.Reg] != P.Globals[h.Global] || GroupOf(p.Registers[h.Reg].Kind) != gP)
      return Fail("bad global register");
    h.Numeric = p.Registers[h.Reg].Kind == K::Int || p.Registers[h.Reg].Kind == K::Float;
  }
  for (size_t k = 0; k < p.Lines.size(); ++k) {
    const TSourcePos& l = p.Lines[k];
    // Pc must rise strictly, which keeps the table fit for a search by position. Lines and columns
    // count from 1.
    if (l.Pc >= p.Code.size() || (k > 0 && l.Pc <= p.Lines[k - 1].Pc) || l.Line == 0 || l.Col == 0 ||
        l.Line > INT32_MAX || l.Col > INT32_MAX)
      return Fail("bad line table");
  }
  static_assert(ScriptLimits::MaxRegisters < 65536, "register numbers and ClearTo fit 16 bits");
  p.Handles.clear();
  p.Managed.clear();
  p.ClearFrom = p.ClearTo = 0;
  // Example with one parameter and registers Int, Str, Int, Str, Float, Obj: Handles gets 1, 3 and
  // 5, Managed gets 1 and 3, and the range to clear is 3 up to but not including 6. Register 4
  // lies in that range although it holds no handle. Register 0 is left out and described by
  // ManagedResult.
  for (size_t r = 1; r < p.Registers.size(); ++r) {
    const K k = p.Registers[r].Kind;
    if (!IsManagedKind(k) && k != K::Obj && k != K::Ptr) continue;  // script pointers start nil too
    p.Handles.push_back({static_cast<uint16_t>(r), k});
    if (IsManagedKind(k)) p.Managed.push_back({static_cast<uint16_t>(r), k});
    if (r <= p.ParamCount) continue;
    // ClearTo is at least 2 once set, so 0 can mean that no register has been found yet.
    if (p.ClearTo == 0) p.ClearFrom = static_cast<uint16_t>(r);
    p.ClearTo = static_cast<uint16_t>(r + 1);
  }
  p.HasHomes = !p.Homes.empty();
  p.ManagedResult = IsManagedKind(p.Registers[0].Kind);
  p.HasManaged = p.ManagedResult || !p.Managed.empty();
  p.FrameSize = static_cast<uint32_t>(p.Registers.size());
  // The loop went upward, so the last entry is the highest register with a handle; 0 means there
  // is none.
  p.TopHandle = p.Handles.empty() ? 0 : p.Handles.back().Reg;
  return true;
}

// Types come first because class fields and registers index them, and procedures last because
// their instructions name classes and imports. The main and the initial procedure may be absent
// (-1) but take no parameters.
bool TVerifier::Run() {
  if (!CheckTypes() || !BindImports()) return false;
  for (int32_t special : {P.MainProc, P.InitProc}) {
    if (special < -1 || special >= static_cast<int64_t>(P.Procs.size())) return Fail("bad main procedure");
    if (special >= 0 && P.Procs[special].ParamCount != 0) return Fail("bad main procedure");
  }
  for (auto& p : P.Procs)
    if (!CheckProc(p)) return false;
  return true;
}

}  // namespace

// Verifies before it creates anything: InitCell follows the type table, which CheckTypes must have
// accepted. On false the constants and globals are not built.
bool PrepareProgram(TExecState& state, const TScriptImporter* importer, std::string& error) {
  TVerifier v(state, importer, error);
  if (!v.Run()) return false;
  // Keeps the order of Prog.Strings, since string operands are indexes into it. The entries are
  // appended, so the state must come with an empty list.
  for (auto& s : state.Prog.Strings) state.StrConsts.push_back(NewStr(s));
  // Every cell is zeroed before InitCell gives it the start value of its type.
  state.Globals.assign(state.Prog.Globals.size(), TValue{{0}, nullptr});
  for (size_t g = 0; g < state.Globals.size(); ++g) InitCell(state.Globals[g], state.Prog.Globals[g], state.Prog.Types);
  return true;
}
