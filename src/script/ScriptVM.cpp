// The interpreter loop: a register machine with typed instructions over one register stack per thread.
// Runtime errors become script exceptions (catchable); the runaway limits end the run outright.
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "Errors.h"
#include "Format.h"
#include "ScriptClasses.h"
#include "ScriptLimits.h"
#include "ScriptNatives.h"
#include "ScriptPointers.h"
#include "ScriptSets.h"
#include "ScriptVM.h"

namespace {

// What an index outside a string or array raises, in Free Pascal's words (the report adds the place).
const char* const RangeCheckError = "Range check error";

struct TFrame {
  const TProc* Proc;
  const TInstr* Ret;
  TValue* Base;
  uint64_t Serial;  // tells a pointer to one of its registers from one to an earlier frame's
};

// The register stack of a thread: reserved once, touched as it grows; shared by every executor, so
// a script that calls the host which calls another script simply stacks above it.
struct TThreadStack {
  TValue* Cells = nullptr;
  TValue* End = nullptr;
  TValue* Top = nullptr;
  // Frames of every run on this thread; each run may nest MaxCallDepth deep, all runs together twice that.
  std::vector<TFrame> Frames = std::vector<TFrame>(2 * ScriptLimits::MaxCallDepth + 2);
  size_t FrameCount = 0;
  uint64_t Serials = 0;  // the last frame serial given
  int Reentry = 0;
  TThreadStack() {
    const size_t bytes = sizeof(TValue) * ScriptLimits::StackCells;
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p != MAP_FAILED) {
      Cells = Top = static_cast<TValue*>(p);
      End = Cells + ScriptLimits::StackCells;
    }
  }
  ~TThreadStack() {
    if (Cells) munmap(Cells, sizeof(TValue) * ScriptLimits::StackCells);
  }
};
thread_local TThreadStack Stack;

// Objects a script freed. Freeing one again or calling it is an error, not a crash; an address handed
// to a script again (a new object at the same place) is taken off the list. Every call with an object
// asks: a one-word filter of the addresses remembered answers most of them without the hash look-up.
class TFreedObjects {
public:
  bool Contains(void* o) const { return (Filter & Bit(o)) != 0 && Set.count(o) != 0; }
  void Insert(void* o) {
    if (Set.size() >= ScriptLimits::MaxFreedRemembered) Clear();  // bounded memory over long runs
    Set.insert(o);
    Filter |= Bit(o);
  }
  void Erase(void* o) {
    if (Filter == 0) return;
    Set.erase(o);
    if (Set.empty()) Filter = 0;
  }

private:
  void Clear() {
    Set.clear();
    Filter = 0;
  }
  static uint64_t Bit(void* o) {
    const auto a = reinterpret_cast<uintptr_t>(o);
    return uint64_t{1} << (((a >> 4) ^ (a >> 10)) & 63);
  }
  std::unordered_set<void*> Set;
  uint64_t Filter = 0;
};
thread_local TFreedObjects Freed;

inline bool IsFreed(void* o) { return Freed.Contains(o); }

// Appends Extra to the string in Cell: in place when nobody else holds it (the string's amortised
// growth), else into a copy that replaces it. The bytes copied, for the instruction charge.
inline size_t AppendTo(TStrObj*& cell, std::string_view extra) {
  TStrObj* s = cell;
  if (!s) {
    cell = extra.empty() ? nullptr : new TStrObj(std::string(extra));
    return extra.size();
  }
  if (s->RefCount == 1) {
    const size_t capacity = s->Text.capacity();
    s->Text.append(extra);
    if (s->Text.capacity() != capacity) s->Recharge();
    return extra.size();
  }
  std::string t;
  t.reserve(s->Text.size() + extra.size());
  t.append(s->Text).append(extra);  // Extra may lie in S: read before S is released
  const size_t copied = t.size();
  ReleaseStr(s);
  cell = new TStrObj(std::move(t));
  return copied;
}

inline ScriptSets::TBits BitsOf(const TValue& cell) {
  return cell.S ? ScriptSets::TBits::FromText(cell.S->Text) : ScriptSets::TBits{};
}
inline void SetBits(TValue& cell, const ScriptSets::TBits& b) {
  TStrObj* s = NewStr(b.Text());
  ReleaseStr(cell.S);
  cell.S = s;
}

// The bytes a string comparison reads at most.
inline size_t StrCompareBytes(const TStrObj* a, const TStrObj* b) {
  return std::min(StrText(a).size(), StrText(b).size());
}

// Whether Callee takes exactly the cells of Caller's call window at Base: result and Count parameters.
inline bool SameWindow(const TProc& callee, const TProc& caller, uint16_t base, uint16_t count) {
  if (callee.ParamCount != count) return false;
  for (size_t k = 0; k <= count; ++k)
    if (callee.Registers[k] != caller.Registers[base + k]) return false;
  return true;
}

// Empties N cells: the few a call clears inline, more by memset.
inline void ClearCells(TValue* cells, size_t n) {
  switch (n) {
    case 3: cells[2] = TValue{{0}, nullptr}; [[fallthrough]];
    case 2: cells[1] = TValue{{0}, nullptr}; [[fallthrough]];
    case 1: cells[0] = TValue{{0}, nullptr}; [[fallthrough]];
    case 0: break;
    default: std::memset(static_cast<void*>(cells), 0, sizeof(TValue) * n); break;
  }
}

// Releases a leaving frame's managed registers (leaving them null). Its references go too, so none
// outlives the cells it points at.
inline void ReleaseManaged(const TProc* p, TValue* base) {
  for (const TProc::THandleReg& r : p->Managed) {
    TValue& v = base[r.Reg];
    if (r.Kind == TValueKind::Ref) {  // a var parameter's reference: it holds an array only when it points into one
      if (v.X) ReleaseArr(static_cast<TArrObj*>(v.X));
    } else if (r.Kind == TValueKind::Str) {
      ReleaseStr(v.S);
    } else if (v.O) {
      ReleaseCell(v, r.Kind);
    }
    v = TValue{{0}, nullptr};
  }
}

// A callee's frame starts at a caller's call window and may reach over the caller's registers above
// the window: the caller releases its values there before the call, and clears what the callee left
// there when control comes back (by a return or an exception).
inline void ReleaseAboveWindow(const TProc* p, TValue* base, size_t keep) {
  if (p->TopHandle <= keep) return;
  for (auto r = p->Handles.rbegin(); r != p->Handles.rend() && r->Reg > keep; ++r) {
    TValue& v = base[r->Reg];  // compiled code has cleared its temporaries: mostly nothing to do
    if (r->Kind == TValueKind::Ref ? v.X != nullptr : v.O != nullptr) ReleaseCell(v, r->Kind);
  }
}
inline void ClearAboveWindow(const TProc* p, TValue* base, size_t keep) {
  if (p->TopHandle <= keep) return;
  for (auto r = p->Handles.rbegin(); r != p->Handles.rend() && r->Reg > keep; ++r)
    base[r->Reg] = TValue{{0}, nullptr};
}

// A frame's globals kept in its registers (THome): written back before it calls or leaves, read again
// when it is entered or a call returns to it.
inline void StoreHomes(const TProc* p, const TValue* base, TValue* globals) {
  for (const THome& h : p->Homes)
    if (h.Numeric) globals[h.Global].I = base[h.Reg].I;
    else globals[h.Global] = base[h.Reg];
}
inline void LoadHomes(const TProc* p, TValue* base, const TValue* globals) {
  for (const THome& h : p->Homes)
    if (h.Numeric) base[h.Reg].I = globals[h.Global].I;
    else base[h.Reg] = globals[h.Global];
}

// Dst := Src for cells of Kind, keeping the reference counts.
inline void AssignCell(TValue& dst, const TValue& src, TValueKind kind) {
  switch (kind) {
    case TValueKind::Str: RetainStr(src.S); ReleaseStr(dst.S); dst.S = src.S; break;
    case TValueKind::Arr: if (src.A) ++src.A->RefCount; ReleaseArr(dst.A); dst.A = src.A; break;
    case TValueKind::Var: if (src.V) ++src.V->RefCount; ReleaseVar(dst.V); dst.V = src.V; break;
    default: dst = src; break;
  }
}

// Where a pointer leads: a cell (its type, and the array holding it), a byte of an array of bytes, or
// a character of a string (the one past the end reads as #0).
struct TPtrTarget {
  TValue* Cell = nullptr;
  TValue* Home = nullptr;  // a global the running frame keeps in a register: that register
  const TCellType* Type = nullptr;
  TArrObj* Owner = nullptr;
  uint8_t* Byte = nullptr;
  bool Chars = false;
  TStrObj* Str = nullptr;  // Chars: null for the empty string
  size_t Offset = 0;
};

// The characters from where a PChar points up to #0 or the end of its object (null: none). Ok false:
// the pointer leads to something else.
TStrObj* ReadChars(const TPtrTarget& t, bool& ok) {
  std::string text;
  if (t.Chars) {
    if (t.Str) {
      const std::string& from = t.Str->Text;
      const size_t end = from.find('\0', t.Offset);
      text.assign(from, t.Offset, end == std::string::npos ? std::string::npos : end - t.Offset);
    }
  } else if (t.Byte) {
    const std::vector<uint8_t>& from = t.Owner->Bytes;
    for (size_t i = t.Offset; i < from.size() && from[i]; ++i) text += static_cast<char>(from[i]);
  } else if (t.Type->Kind == TValueKind::Int) {  // Char cells: one, or a row of them in an array
    const size_t n = t.Owner ? t.Owner->Items.size() : t.Offset + 1;
    for (size_t i = t.Offset; i < n; ++i) {
      if (t.Owner && t.Owner->Type->Item(i).Kind != TValueKind::Int) break;
      const TValue& c = t.Owner ? t.Owner->Items[i] : *t.Cell;
      if (!(c.I & 0xFF)) break;
      text += static_cast<char>(c.I);
    }
  } else {
    ok = false;
  }
  return NewStr(std::move(text));
}

class TInterpreter {
public:
  TInterpreter(TScriptExec& exec) : Exec(exec), S(exec.State()), Importer(exec.Importer()) {}
  // Runs Proc whose register 0 is at Base; parameters are already in place.
  bool Run(int proc, TValue* base, TRunResult& result);

private:
  TScriptException* MakeError(TScriptError code, const std::string& message);
  // A real divided by zero: EZeroDivide, or EInvalidOp for 0 / 0 (both the run's division error).
  TScriptException* MakeRealDivisionError(double dividend);
  TScriptException* FromCpp();
  void Tag(TValue& v, void* object) {
    v.O = object;
    v.X = object && Importer ? ScriptBind::ClassOfObject(*Importer, object, typeid(*static_cast<TObject*>(object))) : nullptr;
  }
  bool Convert(TValue& out, TValueKind to, const TVarObj* v);
  // False when the pointer leads nowhere: nil, gone, out of its object, or a frame that has returned.
  // Want (when given) is the cell type the code reads or writes: a pointer to a static array or record
  // whose type is not that is one to its elements or fields.
  bool Locate(const TValue& v, const TProc* proc, TValue* R, uint64_t serial, size_t depth, const TCellType* want,
              TPtrTarget& t) const;
  // A pointer made by another executor's program on this thread never names this one's cells.
  bool OwnType(const TArrayType* t) const {
    return t >= S.Prog.Types.data() && t < S.Prog.Types.data() + S.Prog.Types.size();
  }
  bool OwnProc(const TProc* p) const { return p >= S.Prog.Procs.data() && p < S.Prog.Procs.data() + S.Prog.Procs.size(); }
  bool Place(const TPtr& p, const TProc* proc, TValue* R, uint64_t serial, size_t depth, TPtrTarget& t) const;
  // A pointer to the cell a reference register refers to (the inverse of PREF).
  TValue PointerThrough(const TValue& ref, const TProc* proc, TValue* R, uint64_t serial, size_t depth) const;
  void SettleOwnership(const TBoundImport& b, const TScriptBinding& binding, const TValue* args, const TValue* made);

  // Exceptions handed to handlers: freed by the handler's end, raised again, or freed when the run ends
  // (a handler left by a jump keeps its exception otherwise).
  std::vector<TValue> Delivered;
  void Undeliver(void* o) {
    for (size_t i = 0; i < Delivered.size(); ++i)
      if (Delivered[i].O == o) {
        Delivered.erase(Delivered.begin() + static_cast<long>(i));
        return;
      }
  }
  void FreeDelivered() {
    for (const TValue& v : Delivered)
      if (!IsFreed(v.O)) DestroyOwned(v);
    Delivered.clear();
  }
  // A new object of a class the script declares, the script's until it frees it.
  void MakeObject(TValue& out, TDeclaredClass* c) {
    void* o = NewInstance(c, S.Prog.Types);
    ForgetFreed(o);  // the address of an object freed before is a new object's now
    S.Owned[o] = c;
    out.O = o;
    out.X = c;
  }
  // An exception the executor frees: remembered as freed, since the script may have kept it in a
  // variable (a global outlives the run).
  void DestroyOwned(const TValue& v) {
    TScriptClass* c = ActualClass(Importer, v);
    Freed.Insert(v.O);
    if (c && c->Destroy) c->Destroy(v.O);
  }

  TScriptExec& Exec;
  TExecState& S;
  const TScriptImporter* Importer;
};

TScriptException* TInterpreter::MakeError(TScriptError code, const std::string& message) {
  ScriptHeapBytes += ScriptLimits::ObjectBytes;  // freed by its handler like any object
  TScriptException* e;
  switch (code) {
    case TScriptError::DivisionByZero: e = new TScriptDivByZero(message); break;
    case TScriptError::RangeError: e = new TScriptRangeError(message); break;
    case TScriptError::NilObject: e = new TScriptAccessViolation(message); break;
    case TScriptError::InvalidCast: e = new TScriptInvalidCast(message); break;
    default: e = new TScriptException(message); break;
  }
  e->Code = code;
  return e;
}

TScriptException* TInterpreter::MakeRealDivisionError(double dividend) {
  ScriptHeapBytes += ScriptLimits::ObjectBytes;
  TScriptException* e = dividend == 0 || std::isnan(dividend)
                            ? static_cast<TScriptException*>(new TScriptInvalidOp("Invalid floating point operation"))
                            : new TScriptZeroDivide("Floating point division by zero");
  e->Code = TScriptError::DivisionByZero;
  return e;
}

// Called inside a catch block: the C++ exception in flight as a script exception.
TScriptException* TInterpreter::FromCpp() {
  ScriptHeapBytes += ScriptLimits::ObjectBytes;
  try {
    throw;
  } catch (const EConvertError& e) {
    return new TScriptConvertError(e.what());
  } catch (const EListError& e) {
    return new TScriptListError(e.what());
  } catch (const EInvalidCast& e) {
    auto* x = new TScriptInvalidCast(e.what());
    x->Code = TScriptError::InvalidCast;
    return x;
  } catch (const std::bad_alloc&) {
    auto* x = new TScriptException("Out of memory");
    x->Code = TScriptError::OutOfMemory;
    return x;
  } catch (const std::exception& e) {
    return new TScriptException(e.what());
  } catch (...) {
    return new TScriptException("Unknown exception in bound code");
  }
}

// Who owns the objects of a host call from now on. A constructed object (Made) is the script's unless a
// non-nil object went into a constructor that may keep it (an owner). An object handed to bound code
// that may keep it is the host's (a list's Add); after a property write so is Self, which may have
// moved into the object given (an item's Collection). Code that keeps no objects borrows them, unless
// it is a method of an object the script does not own, which could hold on to them past the executor.
void TInterpreter::SettleOwnership(const TBoundImport& b, const TScriptBinding& binding, const TValue* args,
                                   const TValue* made) {
  auto& owned = S.Owned;
  const std::string& sig = binding.Signature;
  const size_t first = b.HasSelf ? 1 : 0;
  bool gave = false;
  for (size_t k = 1; k < sig.size() && !gave; ++k) gave = sig[k] == 'O' && args[k - 1 + first].O;
  if (gave && (binding.KeepsObjects || (b.HasSelf && !owned.count(args[0].O)))) {
    for (size_t k = 1; k < sig.size(); ++k)
      if (sig[k] == 'O') owned.erase(args[k - 1 + first].O);
    if (b.SetsProperty && binding.KeepsObjects) owned.erase(args[0].O);
  }
  if (made && made->O && !(gave && binding.KeepsObjects)) owned[made->O] = static_cast<TScriptClass*>(made->X);
}

bool TInterpreter::Convert(TValue& out, TValueKind to, const TVarObj* v) {
  if (!v || v->Empty) return false;
  const TValue& x = v->Value;
  switch (to) {
    case TValueKind::Int:
      if (v->Kind == TValueKind::Int) out.I = x.I;
      else if (v->Kind == TValueKind::Float) {
        if (!std::isfinite(x.F) || std::fabs(x.F) > 9.2e18) return false;
        out.I = static_cast<int64_t>(std::nearbyint(x.F));
      } else if (v->Kind == TValueKind::Str) {
        const std::string& t = StrText(x.S);
        char* end = nullptr;
        errno = 0;
        long long n = std::strtoll(t.c_str(), &end, 10);
        if (t.empty() || *end || errno) return false;
        out.I = n;
      } else return false;
      return true;
    case TValueKind::Float:
      if (v->Kind == TValueKind::Int) out.F = static_cast<double>(x.I);
      else if (v->Kind == TValueKind::Float) out.F = x.F;
      else return false;
      return true;
    case TValueKind::Str: {
      std::string t;
      if (v->Kind == TValueKind::Str) t = StrText(x.S);
      else if (v->Kind == TValueKind::Int) t = std::to_string(x.I);
      else if (v->Kind == TValueKind::Float) t = Format("%g", x.F);
      else return false;
      ReleaseStr(out.S);
      out.S = NewStr(std::move(t));
      return true;
    }
    case TValueKind::Obj:
      if (v->Kind != TValueKind::Obj) return false;
      out = x;
      return true;
    default: return false;
  }
}

bool TInterpreter::Locate(const TValue& v, const TProc* proc, TValue* R, uint64_t serial, size_t depth,
                          const TCellType* want, TPtrTarget& t) const {
  const TPtr p = DecodePtr(v);
  if (!Place(p, proc, R, serial, depth, t)) return false;
  // @A of a static array (or record) read as a pointer to its elements (fields), as Delphi lays them
  // out: an address with an offset (Inc(P)) is an element's, the first one's without.
  int64_t offset = p.Tag == TPtrTag::Global || p.Tag == TPtrTag::Frame ? p.Offset : 0;
  for (int nested = 0; want && t.Cell && *t.Type != *want && t.Type->Kind == TValueKind::Arr && nested < 8; ++nested) {
    TArrObj* a = t.Cell->A;
    if (!a || a->Type->Kind == TArrayType::Dynamic) break;
    if (offset < 0 || static_cast<uint64_t>(offset) >= a->Length()) return false;
    t.Owner = a;
    t.Offset = static_cast<size_t>(offset);
    t.Type = &a->Type->Item(t.Offset);
    t.Cell = a->Packed ? nullptr : &a->Items[t.Offset];
    t.Byte = a->Packed ? &a->Bytes[t.Offset] : nullptr;
    offset = 0;
  }
  return offset == 0;
}

bool TInterpreter::Place(const TPtr& p, const TProc* proc, TValue* R, uint64_t serial, size_t depth, TPtrTarget& t) const {
  switch (p.Tag) {
    case TPtrTag::Heap: {
      TArrObj* a = PointedArray(p.Id);
      if (!a || p.Offset < 0 || static_cast<size_t>(p.Offset) >= a->Length() || !OwnType(a->Type)) return false;
      t.Owner = a;
      t.Offset = static_cast<size_t>(p.Offset);
      t.Type = &a->Type->Item(t.Offset);
      if (a->Packed) t.Byte = &a->Bytes[static_cast<size_t>(p.Offset)];
      else t.Cell = &a->Items[static_cast<size_t>(p.Offset)];
      return true;
    }
    case TPtrTag::Global: {
      if (p.Id >= S.Globals.size()) return false;
      t.Type = &S.Prog.Globals[p.Id];
      t.Cell = &S.Globals[p.Id];
      for (const THome& h : proc->Homes)  // while this frame runs, the global lives in its register
        if (h.Global == p.Id) t.Home = &R[h.Reg];
      return true;
    }
    case TPtrTag::Frame: {
      if (p.Aux > depth) return false;
      const bool current = p.Aux == depth;
      const TFrame* f = current ? nullptr : &Stack.Frames[p.Aux];
      const TProc* owner = current ? proc : f->Proc;
      const uint16_t reg = FrameReg(p.Id);
      // Only named variables: the cells above them are a callee's frame while it runs.
      if (FrameSerial(p.Id) != FrameSerial(current ? serial : f->Serial) || !OwnProc(owner) ||
          reg >= owner->LocalCount || owner->Registers[reg].Kind == TValueKind::Ref)
        return false;
      t.Type = &owner->Registers[reg];
      t.Cell = (current ? R : f->Base) + reg;
      return true;
    }
    case TPtrTag::Chars: {
      TStrObj* s = p.Id ? PointedString(p.Id) : nullptr;
      if (p.Id && !s) return false;
      if (p.Offset < 0 || static_cast<size_t>(p.Offset) > (s ? s->Text.size() : 0)) return false;
      t.Chars = true;
      t.Str = s;
      t.Offset = static_cast<size_t>(p.Offset);
      return true;
    }
    default: return false;
  }
}

TValue TInterpreter::PointerThrough(const TValue& ref, const TProc* proc, TValue* R, uint64_t serial, size_t depth) const {
  TPtr p;
  const TValue* cell = ref.R;
  if (!cell) return EncodePtr(p);
  if (auto* a = static_cast<TArrObj*>(ref.X)) return PointerInto(a, static_cast<int32_t>(cell - a->Items.data()));
  if (cell >= S.Globals.data() && cell < S.Globals.data() + S.Globals.size()) {
    p.Tag = TPtrTag::Global;
    p.Id = static_cast<uint64_t>(cell - S.Globals.data());
    return EncodePtr(p);
  }
  // A register: of this frame or of one below it.
  for (size_t d = depth + 1; d-- > 0;) {
    const bool current = d == depth;
    const TProc* owner = current ? proc : Stack.Frames[d].Proc;
    const TValue* base = current ? R : Stack.Frames[d].Base;
    if (cell >= base && cell < base + owner->LocalCount) {
      p.Tag = TPtrTag::Frame;
      p.Aux = static_cast<uint32_t>(d);
      p.Id = FrameId(current ? serial : Stack.Frames[d].Serial, static_cast<uint16_t>(cell - base));
      return EncodePtr(p);
    }
  }
  return EncodePtr(p);
}

bool TInterpreter::Run(int procIndex, TValue* base, TRunResult& result) {
#define SCRIPT_LABEL(name, fmt) &&L_##name,
#define SCRIPT_ILABEL(name) &&L_##name,
  static void* const labels[256] = {SCRIPT_OPCODES(SCRIPT_LABEL) SCRIPT_INTERNAL_OPCODES(SCRIPT_ILABEL)};
#undef SCRIPT_LABEL
#undef SCRIPT_ILABEL
  const TProgram& P = S.Prog;
  const TFormatSettingsScope settings(S.Settings);
  TThreadStack& stack = Stack;  // one look-up of the thread's stack, not one per call
  // The frames of this run go from FrameBase up to Fp (kept here, and written to the thread's count
  // only when the host may run a script of its own, and when the run ends). Each run may nest
  // MaxCallDepth deep, within the frames of the whole thread.
  TFrame* const frameBase = stack.Frames.data() + stack.FrameCount;
  TFrame* const frameLimit =
      std::min(frameBase + ScriptLimits::MaxCallDepth, stack.Frames.data() + stack.Frames.size() - 1);
  TFrame* fp = frameBase;
#define SYNC_FRAMES stack.FrameCount = static_cast<size_t>(fp - stack.Frames.data())
  const TProc* proc = &P.Procs[procIndex];
  TValue* R = base;
  uint64_t serial = ++stack.Serials;  // of the running frame
  const TInstr* ip = proc->Code.data();
  const TInstr* in = nullptr;
  // Zero limits mean none (a pipeline's long run).
  int64_t budget = Exec.InstructionLimit() > 0 ? Exec.InstructionLimit() : INT64_MAX;
  const int64_t heapCeiling =
      Exec.MemoryLimit() > 0 ? ScriptHeapBytes + Exec.MemoryLimit() : INT64_MAX;
  TValue exc{{0}, nullptr};  // the exception being raised
  const TProc* callee = nullptr;
  TScriptError fatal = TScriptError::None;
  std::string fatalMessage;
#define STORE_HOMES \
  if (proc->HasHomes) StoreHomes(proc, R, S.Globals.data())
#define LOAD_HOMES \
  if (proc->HasHomes) LoadHomes(proc, R, S.Globals.data())
  LOAD_HOMES;

#define NEXT              \
  do {                    \
    --budget;             \
    in = ip++;            \
    goto* labels[in->Op]; \
  } while (0)
#define JUMP(off)                    \
  do {                               \
    ip += (off);                     \
    if (budget < 0) goto L_LIMIT;    \
    HEAP_CHECK;                      \
  } while (0)
// After an instruction that allocates: the memory budget ends the run.
#define HEAP_CHECK \
  if (ScriptHeapBytes > heapCeiling) goto L_MEMORY
// Instructions that copy, compare or scan pay for the bytes they touch.
#define CHARGE(bytes) budget -= static_cast<int64_t>(bytes) / ScriptLimits::BytesPerInstruction
#define RA R[in->A]
#define RB R[in->B]
#define RC R[in->C]
#define DEREF(cell) \
  if (!(cell).R) THROW(TScriptError::NilObject, "Access violation: nil reference"); \
  TValue& e = *(cell).R;
#define THROW(code, msg)                       \
  do {                                         \
    Tag(exc, MakeError(code, msg));            \
    goto L_RAISE_PENDING;                      \
  } while (0)

  NEXT;

L_MOV: L_CLR: L_AGET: L_ASET: L_AGETK: L_ASETK: L_RGET: L_RSET: L_GGET: L_GSET:
  // Generic forms never run: the loader replaced each with its kind-specific form.
  fatal = TScriptError::InvalidByteCode;
  fatalMessage = "unprepared instruction";
  goto L_FATAL;

L_MOV_P: RA = RB; NEXT;
L_MOV_N: RA.I = RB.I; NEXT;
L_MOV_S: RetainStr(RB.S); ReleaseStr(RA.S); RA.S = RB.S; NEXT;
L_MOV_A: if (RB.A) ++RB.A->RefCount; ReleaseArr(RA.A); RA.A = RB.A; NEXT;
L_MOV_V: if (RB.V) ++RB.V->RefCount; ReleaseVar(RA.V); RA.V = RB.V; NEXT;
L_MOV_R: if (RB.X) ++static_cast<TArrObj*>(RB.X)->RefCount; ReleaseArr(static_cast<TArrObj*>(RA.X)); RA = RB; NEXT;
L_CLR_P: RA = TValue{{0}, nullptr}; NEXT;
L_CLR_S: ReleaseCell(RA, TValueKind::Str); NEXT;
L_CLR_A: ReleaseCell(RA, TValueKind::Arr); NEXT;
L_CLR_V: ReleaseCell(RA, TValueKind::Var); NEXT;
L_CLR_R: ReleaseCell(RA, TValueKind::Ref); NEXT;
L_CLONE: {
  TArrObj* c = CloneArray(RB.A);
  ReleaseArr(RA.A);
  RA.A = c;
  if (c) CHARGE(c->DataBytes());
  HEAP_CHECK;
  NEXT;
}
L_LOADI: RA.I = in->Imm32(); NEXT;
L_LOADK: RA.I = P.Ints[in->B]; NEXT;
L_LOADF: RA.F = P.Floats[in->B]; NEXT;
L_LOADS: RetainStr(S.StrConsts[in->B]); ReleaseStr(RA.S); RA.S = S.StrConsts[in->B]; NEXT;
L_LOADNIL: RA = TValue{{0}, nullptr}; NEXT;
L_NEWARR: {
  TArrObj* a = NewArray(P.Types, in->B, P.Types[in->B].Count());
  ReleaseArr(RA.A);
  RA.A = a;
  CHARGE(a->DataBytes());
  HEAP_CHECK;
  NEXT;
}
#define I32(x) static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(x)))
L_ADD: RA.I = I32(static_cast<uint64_t>(RB.I) + static_cast<uint64_t>(RC.I)); NEXT;
L_SUB: RA.I = I32(static_cast<uint64_t>(RB.I) - static_cast<uint64_t>(RC.I)); NEXT;
L_MUL: RA.I = I32(static_cast<uint64_t>(RB.I) * static_cast<uint64_t>(RC.I)); NEXT;
L_ADDL: RA.I = static_cast<int64_t>(static_cast<uint64_t>(RB.I) + static_cast<uint64_t>(RC.I)); NEXT;
L_SUBL: RA.I = static_cast<int64_t>(static_cast<uint64_t>(RB.I) - static_cast<uint64_t>(RC.I)); NEXT;
L_MULL: RA.I = static_cast<int64_t>(static_cast<uint64_t>(RB.I) * static_cast<uint64_t>(RC.I)); NEXT;
// A register of a 32-bit type may hold any 64-bit value in damaged byte code: -1 never divides.
L_DIV:
  if (RC.I == 0) THROW(TScriptError::DivisionByZero, "Division by zero");
  RA.I = RC.I == -1 ? I32(0 - static_cast<uint64_t>(RB.I)) : I32(RB.I / RC.I);
  NEXT;
L_MOD:
  if (RC.I == 0) THROW(TScriptError::DivisionByZero, "Division by zero");
  RA.I = RC.I == -1 ? 0 : I32(RB.I % RC.I);
  NEXT;
L_DIVL:
  if (RC.I == 0) THROW(TScriptError::DivisionByZero, "Division by zero");
  RA.I = (RC.I == -1) ? static_cast<int64_t>(0 - static_cast<uint64_t>(RB.I)) : RB.I / RC.I;
  NEXT;
L_MODL:
  if (RC.I == 0) THROW(TScriptError::DivisionByZero, "Division by zero");
  RA.I = (RC.I == -1) ? 0 : RB.I % RC.I;
  NEXT;
L_AND: RA.I = RB.I & RC.I; NEXT;
L_OR: RA.I = RB.I | RC.I; NEXT;
L_XOR: RA.I = RB.I ^ RC.I; NEXT;
L_ANDN: RA.I = RB.I & ~RC.I; NEXT;
L_SHL: RA.I = I32(static_cast<uint32_t>(RB.I) << (RC.I & 31)); NEXT;
L_SHR: RA.I = I32(static_cast<uint32_t>(RB.I) >> (RC.I & 31)); NEXT;
L_SHLL: RA.I = static_cast<int64_t>(static_cast<uint64_t>(RB.I) << (RC.I & 63)); NEXT;
L_SHRL: RA.I = static_cast<int64_t>(static_cast<uint64_t>(RB.I) >> (RC.I & 63)); NEXT;
L_ADDK: RA.I = I32(static_cast<uint64_t>(RB.I) + static_cast<uint64_t>(static_cast<int64_t>(in->SC()))); NEXT;
L_ADDLK: RA.I = static_cast<int64_t>(static_cast<uint64_t>(RB.I) + static_cast<uint64_t>(static_cast<int64_t>(in->SC()))); NEXT;
// Constant operands; the loader refused divisors 0 and -1.
#define IMM static_cast<int64_t>(in->Imm24())
L_MULK: RA.I = I32(static_cast<uint64_t>(RB.I) * static_cast<uint64_t>(IMM)); NEXT;
L_MULLK: RA.I = static_cast<int64_t>(static_cast<uint64_t>(RB.I) * static_cast<uint64_t>(IMM)); NEXT;
L_DIVK: RA.I = I32(RB.I / IMM); NEXT;
L_DIVLK: RA.I = RB.I / IMM; NEXT;
L_MODK: RA.I = I32(RB.I % IMM); NEXT;
L_MODLK: RA.I = RB.I % IMM; NEXT;
L_ANDK: RA.I = RB.I & IMM; NEXT;
L_ORK: RA.I = RB.I | IMM; NEXT;
L_XORK: RA.I = RB.I ^ IMM; NEXT;
L_SHLK: RA.I = I32(static_cast<uint32_t>(RB.I) << (IMM & 31)); NEXT;
L_SHRK: RA.I = I32(static_cast<uint32_t>(RB.I) >> (IMM & 31)); NEXT;
L_SHLLK: RA.I = static_cast<int64_t>(static_cast<uint64_t>(RB.I) << (IMM & 63)); NEXT;
L_SHRLK: RA.I = static_cast<int64_t>(static_cast<uint64_t>(RB.I) >> (IMM & 63)); NEXT;
#undef IMM
// Masks beyond the immediate's range come from the constant table.
L_ANDC: RA.I = RB.I & P.Ints[in->C]; NEXT;
L_ORC: RA.I = RB.I | P.Ints[in->C]; NEXT;
L_XORC: RA.I = RB.I ^ P.Ints[in->C]; NEXT;
L_NEG: RA.I = I32(0 - static_cast<uint64_t>(RB.I)); NEXT;
L_NEGL: RA.I = static_cast<int64_t>(0 - static_cast<uint64_t>(RB.I)); NEXT;
L_NOT: RA.I = ~RB.I; NEXT;
L_BNOT: RA.I = RB.I ? 0 : 1; NEXT;
L_CVT:
  switch (in->C) {
    case cvInt32: RA.I = static_cast<int32_t>(RB.I); break;
    case cvUInt32: RA.I = static_cast<uint32_t>(RB.I); break;
    case cvInt16: RA.I = static_cast<int16_t>(RB.I); break;
    case cvUInt16: RA.I = static_cast<uint16_t>(RB.I); break;
    case cvInt8: RA.I = static_cast<int8_t>(RB.I); break;
    case cvUInt8: RA.I = static_cast<uint8_t>(RB.I); break;
    default: RA.I = (RB.I & 0xFF) != 0; break;  // cvBool: the low byte, as Delphi's cast
  }
  NEXT;
L_BIT: RA.I = (RB.I >= 0 && RB.I <= 63) ? static_cast<int64_t>(uint64_t{1} << RB.I) : 0; NEXT;
L_INSET: RA.I = (RB.I >= 0 && RB.I <= 63) ? ((static_cast<uint64_t>(RC.I) >> RB.I) & 1) : 0; NEXT;
L_BITS: RA.I = ScriptSets::RangeMask(RB.I, RC.I); NEXT;
// Wide sets (Str cells of 32 bytes, null when empty): each result is a new string, except that adding
// to or removing from a set nobody shares changes it where it is.
L_SETW: SetBits(RA, ScriptSets::TBits::FromMask(RB.I)); HEAP_CHECK; NEXT;
L_SETN: RA.I = BitsOf(RB).Mask(); NEXT;
L_WUNI: SetBits(RA, BitsOf(RB) | BitsOf(RC)); HEAP_CHECK; NEXT;
L_WDIF: SetBits(RA, BitsOf(RB).Minus(BitsOf(RC))); HEAP_CHECK; NEXT;
L_WMUL: SetBits(RA, BitsOf(RB) & BitsOf(RC)); HEAP_CHECK; NEXT;
L_WEQ: RA.I = BitsOf(RB) == BitsOf(RC); NEXT;
L_WLE: RA.I = BitsOf(RB).SubsetOf(BitsOf(RC)); NEXT;
L_WIN: RA.I = RC.S && RB.I >= 0 && static_cast<uint64_t>(RB.I) < RC.S->Text.size() * 8 &&
              ((static_cast<uint8_t>(RC.S->Text[static_cast<size_t>(RB.I) >> 3]) >> (RB.I & 7)) & 1);
  NEXT;
L_WINCL:
L_WEXCL: {
  const bool include = in->Op == OP_WINCL;
  TStrObj* s = RB.S;
  if (in->A == in->B && s && s->RefCount == 1 && s->Text.size() == ScriptSets::Bytes) {
    if (RC.I >= 0 && RC.I <= ScriptSets::MaxOrdinal) {
      char& byte = s->Text[static_cast<size_t>(RC.I) >> 3];
      const char bit = static_cast<char>(1 << (RC.I & 7));
      byte = include ? static_cast<char>(byte | bit) : static_cast<char>(byte & ~bit);
    }
    NEXT;
  }
  ScriptSets::TBits b = BitsOf(RB);
  if (include) b.Add(RC.I);
  else b.Remove(RC.I);
  SetBits(RA, b);
  HEAP_CHECK;
  NEXT;
}
L_WRANGE: {
  ScriptSets::TBits b = BitsOf(RA);
  b.AddRange(RB.I, RC.I);
  SetBits(RA, b);
  HEAP_CHECK;
  NEXT;
}
L_EQ: RA.I = RB.I == RC.I; NEXT;
L_NE: RA.I = RB.I != RC.I; NEXT;
L_LT: RA.I = RB.I < RC.I; NEXT;
L_LE: RA.I = RB.I <= RC.I; NEXT;
L_GT: RA.I = RB.I > RC.I; NEXT;
L_GE: RA.I = RB.I >= RC.I; NEXT;
L_JEQ: if (RA.I == RB.I) JUMP(in->Jump()); NEXT;
L_JNE: if (RA.I != RB.I) JUMP(in->Jump()); NEXT;
L_JLT: if (RA.I < RB.I) JUMP(in->Jump()); NEXT;
L_JLE: if (RA.I <= RB.I) JUMP(in->Jump()); NEXT;
L_JGT: if (RA.I > RB.I) JUMP(in->Jump()); NEXT;
L_JGE: if (RA.I >= RB.I) JUMP(in->Jump()); NEXT;
L_JEQK: if (RA.I == in->SB()) JUMP(in->Jump()); NEXT;
L_JNEK: if (RA.I != in->SB()) JUMP(in->Jump()); NEXT;
L_JLTK: if (RA.I < in->SB()) JUMP(in->Jump()); NEXT;
L_JLEK: if (RA.I <= in->SB()) JUMP(in->Jump()); NEXT;
L_JGTK: if (RA.I > in->SB()) JUMP(in->Jump()); NEXT;
L_JGEK: if (RA.I >= in->SB()) JUMP(in->Jump()); NEXT;
L_JT: if (RA.I) JUMP(in->Jump()); NEXT;
L_JF: if (!RA.I) JUMP(in->Jump()); NEXT;
L_JMP: JUMP(in->Jump()); NEXT;
L_FORI:
  RA.I = static_cast<int64_t>(static_cast<uint64_t>(RA.I) + 1);
  if (RA.I <= RB.I) JUMP(in->Jump());
  NEXT;
L_FORD:
  RA.I = static_cast<int64_t>(static_cast<uint64_t>(RA.I) - 1);
  if (RA.I >= RB.I) JUMP(in->Jump());
  NEXT;
L_FADD: RA.F = RB.F + RC.F; NEXT;
L_FSUB: RA.F = RB.F - RC.F; NEXT;
L_FMUL: RA.F = RB.F * RC.F; NEXT;
L_FDIV:
  if (RC.F == 0) {
    Tag(exc, MakeRealDivisionError(RB.F));
    goto L_RAISE_PENDING;
  }
  RA.F = RB.F / RC.F;
  NEXT;
L_FNEG: RA.F = -RB.F; NEXT;
L_I2F: RA.F = static_cast<double>(RB.I); NEXT;
L_F2SGL: RA.F = static_cast<double>(static_cast<float>(RB.F)); NEXT;
L_FEQ: RA.I = RB.F == RC.F; NEXT;
L_FNE: RA.I = RB.F != RC.F; NEXT;
L_FLT: RA.I = RB.F < RC.F; NEXT;
L_FLE: RA.I = RB.F <= RC.F; NEXT;
L_FGT: RA.I = RB.F > RC.F; NEXT;
L_FGE: RA.I = RB.F >= RC.F; NEXT;
L_SCAT: {
  TStrObj* b = RB.S;
  TStrObj* c = RC.S;
  if (!c) {
    if (in->A != in->B) { RetainStr(b); ReleaseStr(RA.S); RA.S = b; }
  } else if (!b) {
    RetainStr(c);
    ReleaseStr(RA.S);
    RA.S = c;
  } else {
    if (b->Text.size() + c->Text.size() > static_cast<size_t>(ScriptLimits::MaxStringLength))
      THROW(TScriptError::OutOfMemory, "String too long");
    if (in->A == in->B) {
      CHARGE(AppendTo(RA.S, c->Text));
    } else {
      TStrObj* d = b;
      RetainStr(d);  // shared now: the append makes the new string
      CHARGE(AppendTo(d, c->Text));
      ReleaseStr(RA.S);
      RA.S = d;
    }
    HEAP_CHECK;
  }
  NEXT;
}
// S := S + X through a reference to S's cell.
L_SAPPS: {
  DEREF(RA)
  TStrObj* c = RB.S;
  if (!c) NEXT;
  if (!e.S) {
    RetainStr(c);
    e.S = c;
    NEXT;
  }
  if (e.S->Text.size() + c->Text.size() > static_cast<size_t>(ScriptLimits::MaxStringLength))
    THROW(TScriptError::OutOfMemory, "String too long");
  CHARGE(AppendTo(e.S, c->Text));
  HEAP_CHECK;
  NEXT;
}
L_SAPPC: {
  DEREF(RA)
  if (e.S && e.S->Text.size() >= static_cast<size_t>(ScriptLimits::MaxStringLength))
    THROW(TScriptError::OutOfMemory, "String too long");
  const char ch = static_cast<char>(RB.I);
  CHARGE(AppendTo(e.S, std::string_view(&ch, 1)));
  HEAP_CHECK;
  NEXT;
}
L_SEQ: CHARGE(StrCompareBytes(RB.S, RC.S)); RA.I = StrText(RB.S) == StrText(RC.S); NEXT;
L_SNE: CHARGE(StrCompareBytes(RB.S, RC.S)); RA.I = StrText(RB.S) != StrText(RC.S); NEXT;
L_SLT: CHARGE(StrCompareBytes(RB.S, RC.S)); RA.I = StrText(RB.S) < StrText(RC.S); NEXT;
L_SLE: CHARGE(StrCompareBytes(RB.S, RC.S)); RA.I = StrText(RB.S) <= StrText(RC.S); NEXT;
L_SGT: CHARGE(StrCompareBytes(RB.S, RC.S)); RA.I = StrText(RB.S) > StrText(RC.S); NEXT;
L_SGE: CHARGE(StrCompareBytes(RB.S, RC.S)); RA.I = StrText(RB.S) >= StrText(RC.S); NEXT;
L_SLEN: RA.I = RB.S ? static_cast<int64_t>(RB.S->Text.size()) : 0; NEXT;
L_SGETC: {
  const TStrObj* s = RB.S;
  const int64_t i = RC.I;
  if (!s || i < 1 || i > static_cast<int64_t>(s->Text.size()))
    THROW(TScriptError::RangeError, RangeCheckError);
  RA.I = static_cast<uint8_t>(s->Text[i - 1]);
  NEXT;
}
L_SSETC: {
  TStrObj* s = RA.S;
  const int64_t i = RB.I;
  if (!s || i < 1 || i > static_cast<int64_t>(s->Text.size()))
    THROW(TScriptError::RangeError, RangeCheckError);
  if (s->RefCount > 1) {  // copy on write
    TStrObj* n = new TStrObj(s->Text);
    ReleaseStr(s);
    RA.S = s = n;
    CHARGE(n->Text.size());
    HEAP_CHECK;
  }
  s->Text[i - 1] = static_cast<char>(RC.I);
  NEXT;
}
L_CH2S: {
  TStrObj* n = new TStrObj(std::string(1, static_cast<char>(RB.I)));
  ReleaseStr(RA.S);
  RA.S = n;
  NEXT;
}
L_OEQ: RA.I = RB.O == RC.O; NEXT;
L_ONE: RA.I = RB.O != RC.O; NEXT;
L_OASSIGNED: RA.I = RB.O != nullptr; NEXT;
L_OIS: {
  TScriptClass* c = RB.O ? ActualClass(Importer, RB) : nullptr;
  RA.I = c && c->InheritsFrom(S.Classes[in->C]);
  NEXT;
}
L_OAS: {
  if (!RB.O) {
    RA = TValue{{0}, nullptr};
    NEXT;
  }
  TScriptClass* c = ActualClass(Importer, RB);
  if (!c || !c->InheritsFrom(S.Classes[in->C])) THROW(TScriptError::InvalidCast, "Invalid class typecast");
  RA.O = RB.O;
  RA.X = c;
  NEXT;
}
L_ONEWC: {
  const int64_t ref = RB.I;
  if (ref < 1 || ref > static_cast<int64_t>(S.Classes.size())) THROW(TScriptError::NilObject, "Access violation");
  TScriptClass* made = S.Classes[ref - 1];
  if (!DeclaredClass(made) || !made->InheritsFrom(S.Classes[in->C])) THROW(TScriptError::InvalidCast, "Invalid class typecast");
  MakeObject(RA, static_cast<TDeclaredClass*>(made));
  HEAP_CHECK;
  NEXT;
}
L_CLSNAME: {
  const int64_t ref = RB.I;
  if (ref < 1 || ref > static_cast<int64_t>(S.Classes.size())) THROW(TScriptError::NilObject, "Access violation");
  TStrObj* n = NewStr(S.Classes[ref - 1]->Name);
  ReleaseStr(RA.S);
  RA.S = n;
  NEXT;
}
L_OCLASS: {
  if (!RB.O || IsFreed(RB.O)) THROW(TScriptError::NilObject, "Access violation: nil object");
  const TScriptClass* c = ActualClass(Importer, RB);
  int64_t ref = 0;
  if (const TDeclaredClass* d = DeclaredClass(c)) ref = d->ProgramIndex + 1;
  for (size_t k = 0; k < S.Classes.size() && !ref; ++k)
    if (S.Classes[k] == c) ref = static_cast<int64_t>(k) + 1;
  RA.I = ref;  // 0 for a class the program never names
  NEXT;
}
L_ONEW:
  MakeObject(RA, static_cast<TDeclaredClass*>(S.Classes[in->B]));  // the loader saw that it is one
  HEAP_CHECK;
  NEXT;
L_OFIELDS: {
  const TDeclaredClass* c = DeclaredClass(RB.X);
  if (!RB.O && in->Pad) {  // a method called for nil: it sees blank fields
    const int32_t type = proc->Registers[in->A].Sub;
    TArrObj* blank = NewArray(P.Types, type, P.Types[type].Count());
    ReleaseArr(RA.A);
    RA.A = blank;
    HEAP_CHECK;
    NEXT;
  }
  if (!RB.O) THROW(TScriptError::NilObject, "Access violation: nil object");
  if (!c) THROW(TScriptError::InvalidCast, "Invalid class typecast");
  TInstanceData& d = InstanceData(RB.O, c);
  if (d.Dead) THROW(TScriptError::NilObject, "Access violation: object was freed");
  const int32_t want = proc->Registers[in->A].Sub;
  while (c && c->FieldsType != want) c = DeclaredClass(c->Ancestor);
  if (!c) THROW(TScriptError::InvalidCast, "Invalid class typecast");
  ++d.Fields->RefCount;
  ReleaseArr(RA.A);
  RA.A = d.Fields;
  NEXT;
}
L_OFREE: {
  void* o = RA.O;
  if (!o) NEXT;
  if (IsFreed(o)) THROW(TScriptError::InvalidCast, "Invalid pointer operation");
  if (const TDeclaredClass* d = DeclaredClass(RA.X); d && InstanceData(o, d).Dead)
    THROW(TScriptError::InvalidCast, "Invalid pointer operation");
  TScriptClass* c = ActualClass(Importer, RA);
  if (!c || !c->Destroy) THROW(TScriptError::InvalidCast, "Invalid class typecast");
  Freed.Insert(o);
  S.Owned.erase(o);
  ScriptHeapBytes -= ScriptLimits::ObjectBytes;
  if (!Delivered.empty()) Undeliver(o);
  try {
    c->Destroy(o);
  } catch (...) {
    Tag(exc, FromCpp());
    goto L_RAISE_PENDING;
  }
  NEXT;
}
L_OCLASSNAME: {
  if (!RB.O || IsFreed(RB.O)) THROW(TScriptError::NilObject, "Access violation: nil object");
  TScriptClass* c = ActualClass(Importer, RB);
  TStrObj* n = NewStr(c ? c->Name : std::string("TObject"));
  ReleaseStr(RA.S);
  RA.S = n;
  NEXT;
}
L_AVIEW: if (RB.A) ++RB.A->RefCount; ReleaseArr(RA.A); RA.A = RB.A; NEXT;
L_ACOPY: {
  TArrObj* c = JoinArrays(P.Types, proc->Registers[in->A].Sub, {RB.A});
  if (c) CHARGE(c->DataBytes());
  ReleaseArr(RA.A);
  RA.A = c;
  HEAP_CHECK;
  NEXT;
}
// Keeps Count elements from Start of a dynamic array nobody else holds (a copy just made).
L_ACUT: {
  TArrObj* a = RA.A;
  if (!a) NEXT;
  const int64_t size = static_cast<int64_t>(a->Length());
  const int64_t start = std::clamp<int64_t>(RB.I, 0, size);
  const int64_t count = std::clamp<int64_t>(RC.I, 0, size - start);
  const TValueKind kind = a->Type->Items[0].Kind;
  if (IsManagedKind(kind))
    for (int64_t i = 0; i < size; ++i)
      if (i < start || i >= start + count) ReleaseCell(a->Items[i], kind);
  CHARGE(a->DataBytes());
  if (a->Packed) {
    a->Bytes.erase(a->Bytes.begin() + start + count, a->Bytes.end());
    a->Bytes.erase(a->Bytes.begin(), a->Bytes.begin() + start);
  } else {
    a->Items.erase(a->Items.begin() + start + count, a->Items.end());
    a->Items.erase(a->Items.begin(), a->Items.begin() + start);
  }
  a->Recharge();
  if (a->Length() == 0) {
    ReleaseArr(a);
    RA.A = nullptr;
  }
  NEXT;
}
L_ACAT: {
  const size_t n = (RB.A ? RB.A->Length() : 0) + (RC.A ? RC.A->Length() : 0);
  if (n > static_cast<size_t>(ScriptLimits::MaxArrayLength))
    THROW(TScriptError::RangeError, Format("Invalid array length (%d)", static_cast<int64_t>(n)));
  TArrObj* c = JoinArrays(P.Types, proc->Registers[in->A].Sub, {RB.A, RC.A});
  if (c) CHARGE(c->DataBytes());
  ReleaseArr(RA.A);
  RA.A = c;
  HEAP_CHECK;
  NEXT;
}
L_ADEL: {
  TArrObj* a = RA.A;
  const int64_t size = a ? static_cast<int64_t>(a->Length()) : 0;
  const int64_t start = RB.I;
  if (start < 0 || start >= size || RC.I <= 0) NEXT;
  const int64_t count = std::min<int64_t>(RC.I, size - start);
  const TValueKind kind = a->Type->Items[0].Kind;
  CHARGE(a->DataBytes());
  if (a->Packed) {
    a->Bytes.erase(a->Bytes.begin() + start, a->Bytes.begin() + start + count);
  } else {
    if (IsManagedKind(kind))
      for (int64_t i = start; i < start + count; ++i) ReleaseCell(a->Items[i], kind);
    a->Items.erase(a->Items.begin() + start, a->Items.begin() + start + count);
  }
  a->Recharge();
  if (a->Length() == 0) {
    ReleaseArr(a);
    RA.A = nullptr;
  }
  NEXT;
}
L_ALEN: RA.I = RB.A ? static_cast<int64_t>(RB.A->Length()) : 0; NEXT;
L_SETLEN: {
  const int64_t n = RB.I;
  if (n < 0 || n > ScriptLimits::MaxArrayLength) THROW(TScriptError::RangeError, Format("Invalid array length (%d)", n));
  TArrObj* a = RA.A;
  const int type = proc->Registers[in->A].Sub;
  const TCellType& item = P.Types[type].Items[0];
  if (n == 0) {
    ReleaseArr(a);
    RA.A = nullptr;
    NEXT;
  }
  if (!a || a->RefCount > 1) {
    TArrObj* c = NewArray(P.Types, type, 0);
    const size_t keep = a ? std::min<size_t>(a->Length(), n) : 0;
    if (c->Packed) {
      if (keep) c->Bytes.assign(a->Bytes.begin(), a->Bytes.begin() + static_cast<long>(keep));
    } else {
      c->Items.resize(keep);
      for (size_t i = 0; i < keep; ++i) CopyCellInto(c->Items[i], a->Items[i], item);
    }
    ReleaseArr(a);
    RA.A = a = c;
  }
  if (a->Packed) {
    a->Bytes.resize(static_cast<size_t>(n));
    a->Recharge();
    CHARGE(static_cast<size_t>(n));
    HEAP_CHECK;
    NEXT;
  }
  const size_t old = a->Items.size();
  if (static_cast<size_t>(n) < old) {
    if (IsManagedKind(item.Kind))
      for (size_t i = n; i < old; ++i) ReleaseCell(a->Items[i], item.Kind);
    a->Items.resize(n);
  } else {
    if (ScriptHeapBytes + static_cast<int64_t>((n - old) * sizeof(TValue)) > heapCeiling) goto L_MEMORY;
    a->Items.resize(n, TValue{{0}, nullptr});
    for (size_t i = old; i < static_cast<size_t>(n); ++i) {
      InitCell(a->Items[i], item, P.Types);
      // Elements that are static arrays or records are allocations of their own: the budget may run
      // out among them, and the array is then left as it was.
      if (ScriptHeapBytes > heapCeiling) {
        for (size_t j = old; j <= i; ++j) ReleaseCell(a->Items[j], item.Kind);
        a->Items.resize(old);
        a->Items.shrink_to_fit();
        a->Recharge();
        goto L_MEMORY;
      }
    }
  }
  a->Recharge();
  CHARGE(static_cast<size_t>(n) * sizeof(TValue));
  HEAP_CHECK;
  NEXT;
}
#define ELEM(arr, index)                                                                          \
  TArrObj* a = (arr);                                                                             \
  const int64_t ix = (index);                                                                     \
  if (!a || static_cast<uint64_t>(ix) >= a->Items.size())                                         \
    THROW(TScriptError::RangeError, RangeCheckError);                                            \
  TValue& e = a->Items[ix];
#define BYTE_ELEM(arr, index)                                                                     \
  TArrObj* a = (arr);                                                                             \
  const int64_t ix = (index);                                                                     \
  if (!a || static_cast<uint64_t>(ix) >= a->Bytes.size())                                         \
    THROW(TScriptError::RangeError, RangeCheckError);                                            \
  uint8_t& e = a->Bytes[ix];
L_AGET_B: { BYTE_ELEM(RB.A, RC.I) RA.I = e; NEXT; }
L_ASET_B: { BYTE_ELEM(RA.A, RB.I) e = static_cast<uint8_t>(RC.I); NEXT; }
L_AGETK_B: { BYTE_ELEM(RB.A, in->SC()) RA.I = e; NEXT; }
L_ASETK_B: { BYTE_ELEM(RA.A, in->SB()) e = static_cast<uint8_t>(RC.I); NEXT; }
#undef BYTE_ELEM
L_AGETF: {
  ELEM(RB.A, RC.I)
  if (!e.A) THROW(TScriptError::NilObject, "Access violation: nil reference");
  RA = e.A->Items[in->Pad];
  NEXT;
}
L_ASETF: {
  ELEM(RA.A, RB.I)
  if (!e.A) THROW(TScriptError::NilObject, "Access violation: nil reference");
  e.A->Items[in->Pad] = RC;
  NEXT;
}
L_AGETF_N: {
  ELEM(RB.A, RC.I)
  if (!e.A) THROW(TScriptError::NilObject, "Access violation: nil reference");
  RA.I = e.A->Items[in->Pad].I;
  NEXT;
}
L_ASETF_N: {
  ELEM(RA.A, RB.I)
  if (!e.A) THROW(TScriptError::NilObject, "Access violation: nil reference");
  e.A->Items[in->Pad].I = RC.I;
  NEXT;
}
L_AGET_P: { ELEM(RB.A, RC.I) RA = e; NEXT; }
L_AGET_N: { ELEM(RB.A, RC.I) RA.I = e.I; NEXT; }
L_AGET_S: { ELEM(RB.A, RC.I) RetainStr(e.S); ReleaseStr(RA.S); RA.S = e.S; NEXT; }
L_AGET_A: { ELEM(RB.A, RC.I) if (e.A) ++e.A->RefCount; ReleaseArr(RA.A); RA.A = e.A; NEXT; }
L_AGET_V: { ELEM(RB.A, RC.I) if (e.V) ++e.V->RefCount; ReleaseVar(RA.V); RA.V = e.V; NEXT; }
L_ASET_P: { ELEM(RA.A, RB.I) e = RC; NEXT; }
L_ASET_N: { ELEM(RA.A, RB.I) e.I = RC.I; NEXT; }
L_ASET_S: { ELEM(RA.A, RB.I) RetainStr(RC.S); ReleaseStr(e.S); e.S = RC.S; NEXT; }
L_ASET_A: { ELEM(RA.A, RB.I) if (RC.A) ++RC.A->RefCount; ReleaseArr(e.A); e.A = RC.A; NEXT; }
L_ASET_V: { ELEM(RA.A, RB.I) if (RC.V) ++RC.V->RefCount; ReleaseVar(e.V); e.V = RC.V; NEXT; }
L_AGETK_P: { ELEM(RB.A, in->SC()) RA = e; NEXT; }
L_AGETK_N: { ELEM(RB.A, in->SC()) RA.I = e.I; NEXT; }
L_AGETK_S: { ELEM(RB.A, in->SC()) RetainStr(e.S); ReleaseStr(RA.S); RA.S = e.S; NEXT; }
L_AGETK_A: { ELEM(RB.A, in->SC()) if (e.A) ++e.A->RefCount; ReleaseArr(RA.A); RA.A = e.A; NEXT; }
L_AGETK_V: { ELEM(RB.A, in->SC()) if (e.V) ++e.V->RefCount; ReleaseVar(RA.V); RA.V = e.V; NEXT; }
L_ASETK_P: { ELEM(RA.A, in->SB()) e = RC; NEXT; }
L_ASETK_N: { ELEM(RA.A, in->SB()) e.I = RC.I; NEXT; }
L_ASETK_S: { ELEM(RA.A, in->SB()) RetainStr(RC.S); ReleaseStr(e.S); e.S = RC.S; NEXT; }
L_ASETK_A: { ELEM(RA.A, in->SB()) if (RC.A) ++RC.A->RefCount; ReleaseArr(e.A); e.A = RC.A; NEXT; }
L_ASETK_V: { ELEM(RA.A, in->SB()) if (RC.V) ++RC.V->RefCount; ReleaseVar(e.V); e.V = RC.V; NEXT; }
L_REFR: if (RA.X) ReleaseArr(static_cast<TArrObj*>(RA.X)); RA.R = &RB; RA.X = nullptr; NEXT;
L_REFG: if (RA.X) ReleaseArr(static_cast<TArrObj*>(RA.X)); RA.R = &S.Globals[in->B]; RA.X = nullptr; NEXT;
L_REFA: {
  ELEM(RB.A, RC.I)
  ++a->RefCount;  // the reference keeps its array alive
  ReleaseCell(RA, TValueKind::Ref);
  RA.R = &e;
  RA.X = a;
  NEXT;
}
L_REFAK: {
  ELEM(RB.A, in->SC())
  ++a->RefCount;
  ReleaseCell(RA, TValueKind::Ref);
  RA.R = &e;
  RA.X = a;
  NEXT;
}
L_RGET_P: { DEREF(RB) RA = e; NEXT; }
L_RGET_N: { DEREF(RB) RA.I = e.I; NEXT; }
L_RGET_S: { DEREF(RB) RetainStr(e.S); ReleaseStr(RA.S); RA.S = e.S; NEXT; }
L_RGET_A: { DEREF(RB) if (e.A) ++e.A->RefCount; ReleaseArr(RA.A); RA.A = e.A; NEXT; }
L_RGET_V: { DEREF(RB) if (e.V) ++e.V->RefCount; ReleaseVar(RA.V); RA.V = e.V; NEXT; }
L_RSET_P: { DEREF(RA) e = RB; NEXT; }
L_RSET_N: { DEREF(RA) e.I = RB.I; NEXT; }
L_RADDK: { DEREF(RA) e.I = I32(static_cast<uint64_t>(e.I) + static_cast<uint64_t>(static_cast<int64_t>(in->SB()))); NEXT; }
L_RADDLK: { DEREF(RA) e.I = static_cast<int64_t>(static_cast<uint64_t>(e.I) + static_cast<uint64_t>(static_cast<int64_t>(in->SB()))); NEXT; }
L_RSET_S: { DEREF(RA) RetainStr(RB.S); ReleaseStr(e.S); e.S = RB.S; NEXT; }
L_RSET_A: { DEREF(RA) if (RB.A) ++RB.A->RefCount; ReleaseArr(e.A); e.A = RB.A; NEXT; }
L_RSET_V: { DEREF(RA) if (RB.V) ++RB.V->RefCount; ReleaseVar(e.V); e.V = RB.V; NEXT; }
L_GGET_P: RA = S.Globals[in->B]; NEXT;
L_GGET_N: RA.I = S.Globals[in->B].I; NEXT;
L_GGET_S: { TValue& g = S.Globals[in->B]; RetainStr(g.S); ReleaseStr(RA.S); RA.S = g.S; NEXT; }
L_GGET_A: { TValue& g = S.Globals[in->B]; if (g.A) ++g.A->RefCount; ReleaseArr(RA.A); RA.A = g.A; NEXT; }
L_GGET_V: { TValue& g = S.Globals[in->B]; if (g.V) ++g.V->RefCount; ReleaseVar(RA.V); RA.V = g.V; NEXT; }
L_GSET_P: S.Globals[in->B] = RA; NEXT;
L_GSET_N: S.Globals[in->B].I = RA.I; NEXT;
L_GSET_S: { TValue& g = S.Globals[in->B]; RetainStr(RA.S); ReleaseStr(g.S); g.S = RA.S; NEXT; }
L_GSET_A: { TValue& g = S.Globals[in->B]; if (RA.A) ++RA.A->RefCount; ReleaseArr(g.A); g.A = RA.A; NEXT; }
L_GSET_V: { TValue& g = S.Globals[in->B]; if (RA.V) ++RA.V->RefCount; ReleaseVar(g.V); g.V = RA.V; NEXT; }
L_VBOX: {
  auto* v = new TVarObj(static_cast<TValueKind>(in->Pad), RB);
  if (v->Kind == TValueKind::Str) RetainStr(v->Value.S);
  ReleaseVar(RA.V);
  RA.V = v;
  NEXT;
}
L_VUNBOX:
  if (!Convert(RA, static_cast<TValueKind>(in->Pad), RB.V)) THROW(TScriptError::Exception, "Could not convert variant");
  NEXT;

// ---- pointers (ScriptPointers.h) ----
#define DEPTH static_cast<size_t>(fp - stack.Frames.data())  // of the running frame
#define PTR_TARGET(cell, want, t)                                           \
  TPtrTarget t;                                                             \
  if (!Locate(cell, proc, R, serial, DEPTH, want, t)) THROW(TScriptError::NilObject, "Access violation");
#define PTR_MISMATCH THROW(TScriptError::NilObject, "Access violation: pointer to a value of another type")
L_PNEW: L_PNEWN: {  // New's box of one value, GetMem's of RC
  if (in->Op == OP_PNEWN && (RC.I < 0 || RC.I > ScriptLimits::MaxArrayLength))
    THROW(TScriptError::OutOfMemory, "Out of memory");
  TArrObj* box = NewArray(P.Types, in->B, in->Op == OP_PNEWN ? static_cast<size_t>(RC.I) : P.Types[in->B].Count());
  S.Boxes.insert(box);
  RA = PointerInto(box, 0);
  CHARGE(box->DataBytes());
  HEAP_CHECK;
  NEXT;
}
L_PFREE: {
  if (!RA.I && !RA.X) NEXT;  // Dispose(nil) does nothing
  const TPtr p = DecodePtr(RA);
  TArrObj* box = p.Tag == TPtrTag::Heap && p.Offset == 0 ? PointedArray(p.Id) : nullptr;
  auto it = box ? S.Boxes.find(box) : S.Boxes.end();
  if (it == S.Boxes.end()) THROW(TScriptError::InvalidCast, "Invalid pointer operation");
  S.Boxes.erase(it);
  RetirePointerSlot(box->PointerSlot);  // every pointer to it dangles now, even while a reference holds it
  box->PointerSlot = 0;
  ReleaseArr(box);
  NEXT;
}
L_PADR: {
  if (proc->Registers[in->B].Kind == TValueKind::Ref) {
    RA = PointerThrough(RB, proc, R, serial, DEPTH);
    NEXT;
  }
  TPtr p;
  p.Tag = TPtrTag::Frame;
  p.Aux = static_cast<uint32_t>(DEPTH);
  p.Id = FrameId(serial, in->B);
  RA = EncodePtr(p);
  NEXT;
}
L_PADRG: {
  TPtr p;
  p.Tag = TPtrTag::Global;
  p.Id = in->B;
  RA = EncodePtr(p);
  NEXT;
}
L_PADRA: L_PADRAK: {
  const int64_t ix = in->Op == OP_PADRA ? RC.I : in->SC();
  if (!RB.A || ix < 0 || static_cast<uint64_t>(ix) > RB.A->Length())  // one past the end may be taken
    THROW(TScriptError::RangeError, Format("Index out of range (%d)", ix));
  RA = PointerInto(RB.A, static_cast<int32_t>(ix));
  NEXT;
}
L_PSTR: {
  TPtr p;
  p.Tag = TPtrTag::Chars;
  p.Id = RB.S ? PointerIdOf(RB.S) : 0;
  RA = EncodePtr(p);
  NEXT;
}
L_PREF: {  // a global's own cell even where a home register stands for it: calls store and reload homes
  const TCellType want = proc->Registers[in->A].Target();
  PTR_TARGET(RB, &want, t)
  if (!t.Cell || *t.Type != want) PTR_MISMATCH;
  if (t.Owner) ++t.Owner->RefCount;  // the reference keeps the array alive, as REFA's does
  ReleaseCell(RA, TValueKind::Ref);
  RA.R = t.Cell;
  RA.X = t.Owner;
  NEXT;
}
L_PGET: {
  const TCellType& want = proc->Registers[in->A];
  PTR_TARGET(RB, &want, t)
  if (t.Cell) {
    if (*t.Type != want) PTR_MISMATCH;
    AssignCell(RA, t.Home ? *t.Home : *t.Cell, want.Kind);
  } else {
    if (want.Kind != TValueKind::Int) PTR_MISMATCH;
    RA.I = t.Byte ? *t.Byte : t.Str && t.Offset < t.Str->Text.size() ? static_cast<uint8_t>(t.Str->Text[t.Offset]) : 0;
  }
  NEXT;
}
L_PSET: {
  const TCellType& have = proc->Registers[in->B];
  PTR_TARGET(RA, &have, t)
  if (t.Cell) {
    if (*t.Type != have) PTR_MISMATCH;
    AssignCell(t.Home ? *t.Home : *t.Cell, RB, have.Kind);
  } else if (have.Kind != TValueKind::Int) {
    PTR_MISMATCH;
  } else if (t.Byte) {
    *t.Byte = static_cast<uint8_t>(RB.I);
  } else {
    // In place only into a string that one variable holds alone (a constant or a shared value stays
    // as it is, as Delphi's literals do).
    TStrObj* s = t.Str;
    const bool constant = s && std::find(S.StrConsts.begin(), S.StrConsts.end(), s) != S.StrConsts.end();
    CHARGE(S.StrConsts.size() * sizeof(void*));
    if (!s || t.Offset >= s->Text.size() || s->RefCount != 1 || constant)
      THROW(TScriptError::NilObject, "Access violation: writing to a constant or shared string");
    s->Text[t.Offset] = static_cast<char>(RB.I);
  }
  NEXT;
}
L_PEQ: RA.I = RB.I == RC.I && RB.X == RC.X; NEXT;
L_PNE: RA.I = RB.I != RC.I || RB.X != RC.X; NEXT;
L_PADD: {
  TPtr p = DecodePtr(RB);
  const int64_t to = static_cast<int64_t>(p.Offset) + (RC.I < INT32_MIN ? INT32_MIN : RC.I > INT32_MAX ? INT32_MAX : RC.I);
  if (to < INT32_MIN || to > INT32_MAX) THROW(TScriptError::RangeError, "Range check error");
  p.Offset = static_cast<int32_t>(to);
  RA = EncodePtr(p);
  NEXT;
}
L_PSUB: {
  const TPtr a = DecodePtr(RB), b = DecodePtr(RC);
  if (a.Tag != b.Tag || a.Id != b.Id || a.Aux != b.Aux) THROW(TScriptError::InvalidCast, "Invalid pointer operation");
  RA.I = static_cast<int64_t>(a.Offset) - b.Offset;
  NEXT;
}
L_P2S: {
  TStrObj* text = nullptr;
  if (RB.I || RB.X) {
    const TCellType chars;  // characters: ordinal cells or bytes
    PTR_TARGET(RB, &chars, t)
    bool ok = true;
    text = ReadChars(t, ok);
    if (!ok) PTR_MISMATCH;
  }
  if (text) CHARGE(text->Text.size());
  ReleaseStr(RA.S);
  RA.S = text;
  HEAP_CHECK;
  NEXT;
}
#undef PTR_TARGET
#undef PTR_MISMATCH
#undef DEPTH

L_CALLI: {
  const int64_t routine = RB.I;
  if (routine == 0) THROW(TScriptError::NilObject, "Access violation");
  if (routine < 1 || routine > static_cast<int64_t>(P.Procs.size()) ||
      !SameWindow(P.Procs[routine - 1], *proc, in->A, in->C)) {
    fatal = TScriptError::InvalidByteCode;
    fatalMessage = "call through a value that is no routine of its type";
    goto L_FATAL;
  }
  callee = &P.Procs[routine - 1];
  goto L_ENTER;
}
L_VCALL: {
  const TValue& self = R[in->A + 1];
  const TDeclaredClass* c = DeclaredClass(self.X);
  if (!self.O) THROW(TScriptError::NilObject, "Access violation: method called on nil");
  if (!c || !c->InheritsFrom(S.Classes[in->B])) THROW(TScriptError::InvalidCast, "Invalid class typecast");
  if (InstanceData(self.O, c).Dead) THROW(TScriptError::NilObject, "Access violation: object was freed");
  callee = &P.Procs[c->VTable[in->C]];  // the loader saw that every descendant has the slot
  goto L_ENTER;
}
L_ODTOR: {
  const TValue& self = R[in->A + 1];
  const TDeclaredClass* c = DeclaredClass(self.X);
  if (!self.O || !c) NEXT;
  if (IsFreed(self.O) || InstanceData(self.O, c).Dead) THROW(TScriptError::InvalidCast, "Invalid pointer operation");
  if (c->VTable[0] < 0) NEXT;
  callee = &P.Procs[c->VTable[0]];
  goto L_ENTER;
}
L_CALL:
  callee = &P.Procs[in->B];
L_ENTER: {
  TValue* nb = R + in->A;
  if (fp >= frameLimit) {
    fatal = TScriptError::CallDepth;
    fatalMessage = "Call depth limit exceeded";
    goto L_FATAL;
  }
  if (nb + callee->FrameSize > stack.End) {
    fatal = TScriptError::StackOverflow;
    fatalMessage = "Stack overflow";
    goto L_FATAL;
  }
  if (budget < 0) goto L_LIMIT;
  STORE_HOMES;
  ReleaseAboveWindow(proc, R, static_cast<size_t>(in->A) + callee->ParamCount);
  *fp++ = TFrame{proc, ip, R, serial};
  serial = ++stack.Serials;
  proc = callee;
  R = nb;
  // The result cell starts empty; a value damaged byte code left in it is released, not lost.
  if (callee->ManagedResult) ReleaseCell(R[0], callee->Registers[0].Kind);
  R[0] = TValue{{0}, nullptr};
  if (callee->ClearTo) ClearCells(R + callee->ClearFrom, callee->ClearTo - callee->ClearFrom);
  LOAD_HOMES;
  ip = callee->Code.data();
  NEXT;
}
L_RET: {
  STORE_HOMES;
  if (proc->HasManaged) ReleaseManaged(proc, R);
  if (fp == frameBase) {
    SYNC_FRAMES;
    FreeDelivered();
    result.Code = TScriptError::None;
    return true;
  }
  const TFrame& f = *--fp;
  const size_t keep = static_cast<size_t>(f.Ret[-1].A) + proc->ParamCount;
  serial = f.Serial;
  proc = f.Proc;
  ip = f.Ret;
  R = f.Base;
  ClearAboveWindow(proc, R, keep);
  LOAD_HOMES;
  NEXT;
}

L_CALLH:
L_CALLV: {
  const TBoundImport& b = S.Imports[in->B];
  TValue* args = R + in->A + 1;
  const TScriptBinding* binding = b.Binding;
  if (b.HasSelf && !args[0].O) THROW(TScriptError::NilObject, "Access violation: method called on nil");
  for (uint16_t k = 0; k < b.ArgCount; ++k)
    if (b.ParamClasses[k] && IsFreed(args[k].O)) THROW(TScriptError::NilObject, "Access violation: object was freed");
  if (in->Op == IOP_CALLV) {
    TScriptClass* actual = ActualClass(Importer, args[0]);
    if (actual != b.CacheClass) {
      const TScriptBinding* found = actual ? actual->FindMethod(binding->Name) : nullptr;
      b.CacheClass = actual;
      b.CacheBinding = found && found->Signature == binding->Signature ? found : binding;
    }
    binding = b.CacheBinding;
  }
  for (size_t k = 0; k < b.ParamClasses.size(); ++k) {
    const TScriptClass* need = b.ParamClasses[k];
    const auto* have = static_cast<const TScriptClass*>(args[k].X);
    if (need && args[k].O && have != need && !(have && have->InheritsFrom(need)))
      THROW(TScriptError::InvalidCast, "Invalid class typecast");
  }
  TValue* out = R + in->A;
  const std::string& sig = binding->Signature;
  stack.Top = R + proc->Registers.size();
  SYNC_FRAMES;
  if (sig[0] == 'S') {  // bound code writes its result over the cell: what the cell held goes first
    ReleaseStr(out->S);
    out->S = nullptr;
  }
  bool ok = true;
  STORE_HOMES;  // the host may run script code that reads or changes them
  try {
    binding->Thunk(*binding, *Importer, args, out);
  } catch (...) {
    Tag(exc, FromCpp());
    ok = false;
  }
  LOAD_HOMES;
  if (ok && b.Class && !b.HasSelf) ScriptHeapBytes += ScriptLimits::ObjectBytes;  // a constructed object
  if (b.TakesObjects || (ok && b.Class && !b.HasSelf)) SettleOwnership(b, *binding, args, ok ? out : nullptr);
  for (size_t k = 1; k < sig.size(); ++k) {
    TValue& a = args[k - 1 + (b.HasSelf ? 1 : 0)];
    if (sig[k] == 'S') {
      CHARGE(StrText(a.S).size());
      ReleaseStr(a.S);
    }
  }
  if (ok && sig[0] == 'S') CHARGE(StrText(out->S).size());
  ClearCells(args, b.ArgCount);
  if (!ok) goto L_RAISE_PENDING;
  HEAP_CHECK;
  NEXT;
}
L_CALLN: {
  const TNative& n = Natives[in->B];
  const char* sig = n.Signature;
  TValue* args = R + in->A + 1;
  stack.Top = R + proc->Registers.size();
  SYNC_FRAMES;
  // A var parameter's reference is set by the caller's code; damaged byte code may leave it unset.
  bool ok = true;
  for (size_t k = 1; ok && sig[k]; ++k)
    if (sig[k] >= 'a' && sig[k] <= 'z' && !args[k - 1].R) {
      Tag(exc, MakeError(TScriptError::NilObject, "Access violation: nil reference"));
      ok = false;
    }
  if (ok) {
    STORE_HOMES;  // a var argument may be one of them
    try {
      n.Fn(args, R + in->A);
    } catch (...) {
      Tag(exc, FromCpp());
      ok = false;
    }
    LOAD_HOMES;
  }
  for (size_t k = 1; sig[k]; ++k) {
    TValue& a = args[k - 1];
    if (sig[k] == 'S') {
      CHARGE(StrText(a.S).size());
      ReleaseStr(a.S);
    } else if (sig[k] == 'W') {
      // The routine read every element, and the text of every string among them.
      if (a.A) {
        size_t bytes = a.A->Items.size() * sizeof(TValue);
        for (const TValue& item : a.A->Items)
          if (item.V && !item.V->Empty && item.V->Kind == TValueKind::Str) bytes += StrText(item.V->Value.S).size();
        CHARGE(bytes);
      }
      ReleaseArr(a.A);
    } else if (sig[k] >= 'a' && sig[k] <= 'z') {
      if (sig[k] == 's' && a.R) CHARGE(StrText(a.R->S).size());
      ReleaseArr(static_cast<TArrObj*>(a.X));
    }
    a = TValue{{0}, nullptr};
  }
  if (ok && sig[0] == 'S') CHARGE(StrText(R[in->A].S).size());
  if (!ok) goto L_RAISE_PENDING;
  HEAP_CHECK;
  NEXT;
}

L_RAISE:
L_RERAISE: {
  if (!RA.O) THROW(TScriptError::NilObject, "Access violation: raise of nil");
  if (IsFreed(RA.O)) THROW(TScriptError::NilObject, "Access violation: object was freed");
  exc = RA;
  exc.X = ActualClass(Importer, RA);
  {
    TScriptClass* base = Importer ? Importer->FindClass("Exception") : nullptr;
    if (!base || !exc.X || !static_cast<TScriptClass*>(exc.X)->InheritsFrom(base)) {
      exc = TValue{{0}, nullptr};
      THROW(TScriptError::InvalidCast, "Invalid class typecast");
    }
  }
  RA = TValue{{0}, nullptr};
  S.Owned.erase(exc.O);  // a raised exception is the executor's until a handler ends
  if (!Delivered.empty()) Undeliver(exc.O);
  if (in->Op == OP_RERAISE) goto L_UNWIND;
  goto L_RAISE_PENDING;
}
L_ENDFIN: {
  const int64_t action = RA.I;
  if (action == faRaising) {
    exc = RB;
    RB = TValue{{0}, nullptr};
    if (exc.O && IsFreed(exc.O)) {  // the finally block freed the exception it was running for
      exc = TValue{{0}, nullptr};
      THROW(TScriptError::NilObject, "Access violation: object was freed");
    }
    if (!Delivered.empty() && exc.O) Undeliver(exc.O);
    goto L_UNWIND;
  }
  if (action >= faFirstLeave && action - faFirstLeave < in->C) {
    ip += action - faFirstLeave;  // the table entry: a jump to where the leaving statement was going
  } else {
    ip += in->C;       // normal completion: skip the table
  }
  NEXT;
}

L_RAISE_PENDING:
  // A fresh exception: note where it was raised.
  if (exc.O && exc.X && Importer) {
    TScriptClass* base = Importer->FindClass("Exception");
    if (base && static_cast<TScriptClass*>(exc.X)->InheritsFrom(base)) {
      auto* e = static_cast<TScriptException*>(static_cast<TObject*>(exc.O));
      if (e->Pos < 0) {
        e->Proc = static_cast<int>(proc - P.Procs.data());
        e->Pos = static_cast<int>(in - proc->Code.data());
      }
    }
  }
L_UNWIND:
  // Raising pays for the unwinding; a handler that raises again never reaches a jump's check.
  budget -= ScriptLimits::RaiseInstructions;
  if (budget < 0) goto L_LIMIT;
  HEAP_CHECK;
  for (;;) {
    const size_t pc = static_cast<size_t>(in - proc->Code.data());
    for (const THandler& h : proc->Handlers) {
      if (pc >= h.Start && pc < h.End) {
        R[h.ExcReg] = exc;
        if (exc.O) Delivered.push_back(exc);
        if (h.Kind == THandler::Finally) R[h.ActionReg].I = faRaising;
        exc = TValue{{0}, nullptr};
        ip = proc->Code.data() + h.Target;
        NEXT;
      }
    }
    // An unwound frame: released, and what it left over its caller's registers cleared.
    STORE_HOMES;
    ReleaseManaged(proc, R);
    if (fp == frameBase) break;
    const TFrame& f = *--fp;
    const size_t keep = static_cast<size_t>(f.Ret[-1].A) + proc->ParamCount;
    serial = f.Serial;
    proc = f.Proc;
    R = f.Base;
    in = f.Ret - 1;  // the call instruction
    ClearAboveWindow(proc, R, keep);
    LOAD_HOMES;
  }
  {
    // Unhandled: the run fails with the exception's description.
    TScriptClass* base = Importer ? Importer->FindClass("Exception") : nullptr;
    result.Code = TScriptError::Exception;
    result.Message = "Exception";
    if (exc.O && !IsFreed(exc.O) && base && exc.X && static_cast<TScriptClass*>(exc.X)->InheritsFrom(base)) {
      auto* e = static_cast<TScriptException*>(static_cast<TObject*>(exc.O));
      result.Code = e->Code;
      result.Message = e->Message();
      result.Proc = e->Proc;
      result.Pos = e->Pos;
    }
    if (exc.O && !IsFreed(exc.O)) {  // the executor owns a raised exception object
      Undeliver(exc.O);
      DestroyOwned(exc);
    }
    SYNC_FRAMES;
    FreeDelivered();
    return false;
  }

// QWord's unsigned division and conversion (rare: kept out of the hot handlers).
L_DIVQ:
  if (RC.I == 0) THROW(TScriptError::DivisionByZero, "Division by zero");
  RA.I = static_cast<int64_t>(static_cast<uint64_t>(RB.I) / static_cast<uint64_t>(RC.I));
  NEXT;
L_MODQ:
  if (RC.I == 0) THROW(TScriptError::DivisionByZero, "Division by zero");
  RA.I = static_cast<int64_t>(static_cast<uint64_t>(RB.I) % static_cast<uint64_t>(RC.I));
  NEXT;
L_U2F: RA.F = static_cast<double>(static_cast<uint64_t>(RB.I)); NEXT;
L_RCHK:
  if (RA.I < P.Ints[in->B] || RA.I > P.Ints[in->C]) THROW(TScriptError::RangeError, RangeCheckError);
  NEXT;
L_HALTC:
  result.ExitCode = static_cast<int32_t>(RA.I);
  goto L_HALT;
L_HALT:  // Halt: the run ends here, without error and without running the finally blocks on the way
  fatal = TScriptError::None;
  goto L_FATAL;
L_LIMIT:
  fatal = TScriptError::InstructionLimit;
  fatalMessage = Format("Instruction limit of %d exceeded", Exec.InstructionLimit());
  goto L_FATAL;
L_MEMORY:
  fatal = TScriptError::OutOfMemory;
  fatalMessage = Format("Memory limit of %d bytes exceeded", Exec.MemoryLimit());
L_FATAL:
  if (exc.O && !IsFreed(exc.O)) {  // an exception on its way to a handler goes with the run
    DestroyOwned(exc);
    exc = TValue{{0}, nullptr};
  }
  result.Code = fatal;
  result.Message = fatalMessage;
  result.Proc = static_cast<int>(proc - P.Procs.data());
  result.Pos = in ? static_cast<int>(in - proc->Code.data()) : 0;
  STORE_HOMES;  // the frames below stored theirs when they called
  for (;;) {
    ReleaseManaged(proc, R);
    if (fp == frameBase) break;
    const TFrame& f = *--fp;
    const size_t keep = static_cast<size_t>(f.Ret[-1].A) + proc->ParamCount;
    proc = f.Proc;
    R = f.Base;
    ClearAboveWindow(proc, R, keep);
  }
  SYNC_FRAMES;
  FreeDelivered();
  return fatal == TScriptError::None;
#undef NEXT
#undef SYNC_FRAMES
#undef JUMP
#undef STORE_HOMES
#undef LOAD_HOMES
#undef RA
#undef RB
#undef RC
#undef THROW
#undef I32
#undef ELEM
#undef DEREF
}

}  // namespace

void FreeOwnedObjects(TExecState& state) {
  std::unordered_map<void*, TScriptClass*> owned;
  owned.swap(state.Owned);
  for (const auto& [object, cls] : owned) {
    if (IsFreed(object)) continue;
    TValue v{{0}, cls};
    v.O = object;
    TScriptClass* c = ActualClass(nullptr, v);
    if (!c || !c->Destroy) continue;
    ScriptHeapBytes -= ScriptLimits::ObjectBytes;
    try {
      c->Destroy(object);
    } catch (...) {  // a destructor that throws: the object is gone all the same
    }
  }
}

void ForgetFreed(void* object) {
  Freed.Erase(object);
}

TScriptClass* ActualClass(const TScriptImporter* importer, const TValue& object) {
  auto* c = static_cast<TScriptClass*>(object.X);
  if (!c || !object.O || !c->DynamicType || !importer || IsFreed(object.O)) return c;
  const std::type_info& t = c->DynamicType(object.O);
  if (c->Type && t == *c->Type) return c;
  TScriptClass* actual = importer->FindClass(t);
  return actual && actual->InheritsFrom(c) ? actual : c;
}

bool RunProc(TScriptExec& exec, int proc, TValue* base, TRunResult& result) {
  const size_t frames = Stack.FrameCount;
  try {
    TInterpreter vm(exec);
    return vm.Run(proc, base, result);
  } catch (const std::bad_alloc&) {
    // The system refused memory inside the budget: the run ends; what it held leaks rather than the
    // whole program ending.
    Stack.FrameCount = frames;
    result.Code = TScriptError::OutOfMemory;
    result.Message = "Out of memory";
    return false;
  }
}

TValue* StackTop() { return Stack.Top; }
TValue* StackEnd() { return Stack.End; }
void SetStackTop(TValue* top) { Stack.Top = top; }
int& StackReentry() { return Stack.Reentry; }
