// The executor's interface: loading, calls from the host with converted arguments, error reports.
#include <cstring>
#include <strings.h>

#include "Format.h"
#include "ScriptExec.h"
#include "ScriptLimits.h"
#include "ScriptVM.h"

namespace {
// Ignores case, as Pascal names do. Equal sizes are required first, so a name that is merely the
// start of another does not match.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// What a parameter cell takes from the host, in the words of the argument table.
const char* ArgumentKindName(TValueKind k) {
  // Gives the wording for CallProc's mismatch messages; kinds the host has no argument for fall to
  // the default.
  switch (k) {
    case TValueKind::Int: return "an ordinal";
    case TValueKind::Float: return "a real";
    case TValueKind::Str: return "a string";
    case TValueKind::Obj: return "an object";
    default: return "a value the host cannot pass";
  }
}

// "P(an ordinal, a string)": a procedure and the arguments it expects.
std::string ExpectedCall(const TProc& p, const std::string& name) {
  std::string s = (name.empty() ? std::string("the procedure") : name) + "(";
  // Register 0 is kept for the result, so parameters occupy registers 1 to ParamCount.
  for (size_t i = 1; i <= p.ParamCount; ++i) {
    if (i > 1) s += ", ";
    s += p.Registers[i].Kind == TValueKind::Ref ? "a variable" : ArgumentKindName(p.Registers[i].Kind);
  }
  return s + ")";
}
}  // namespace

TScriptExec::TScriptExec()
    : FState(std::make_unique<TExecState>()),
      FInstructionLimit(ScriptLimits::MaxInstructions),
      FMemoryLimit(ScriptLimits::MaxScriptMemory) {}

TScriptExec::~TScriptExec() { Clear(); }

void TScriptExec::Clear() {
  // A host function called by the script can get here while the script runs; freeing its state
  // then would pull the cells from under it.
  if (FState->Running) return;
  TExecState& s = *FState;
  FreeOwnedObjects(s);
  FreeBoxes(s);
  // The kind that tells how to release a global is kept in Prog, so this must happen before the
  // state is replaced.
  for (size_t g = 0; g < s.Globals.size(); ++g) ReleaseCell(s.Globals[g], s.Prog.Globals[g].Kind);
  for (TStrObj* c : s.StrConsts) ReleaseStr(c);
  *FState = TExecState();
  FError = TScriptError::None;
  FErrorMessage.clear();
  FErrorProc = FErrorPos = 0;
  FErrorLine = FErrorCol = 0;
}

bool TScriptExec::Loaded() const { return FState->Loaded; }

// Also clears an earlier error when given None. Line and column go back to 0, so CallProc fills
// them in after this call, not before.
void TScriptExec::SetError(TScriptError code, std::string message, int proc, int pos) {
  FError = code;
  FErrorMessage = std::move(message);
  FErrorProc = proc;
  FErrorPos = pos;
  FErrorLine = FErrorCol = 0;
}

bool TScriptExec::LoadData(const std::string& byteCode) {
  // Refused while running, with the stored error left as it was.
  if (FState->Running) return false;
  Clear();
  std::string why;
  if (!FState->Prog.Deserialize(byteCode, why)) {
    SetError(TScriptError::InvalidByteCode, why, 0, 0);
    return false;
  }
  if (!PrepareProgram(*FState, FImporter, why)) {
    // The error code is derived from the message text, so rewording these messages in
    // PrepareProgram would change the code reported here.
    const bool import = why.rfind("unknown import", 0) == 0 || why.find("not registered") != std::string::npos;
    // Must come before SetError, because Clear wipes the error. WHY is a local string and survives
    // it.
    Clear();
    SetError(import ? TScriptError::UnknownImport : TScriptError::InvalidByteCode, why, 0, 0);
    return false;
  }
  // Set before the initialization runs, since CallProc refuses a program that is not loaded. If
  // initialization fails, the flag is taken back and the error from CallProc stays for the host to
  // read.
  FState->Loaded = true;
  if (FState->Prog.InitProc >= 0 && !CallProc(FState->Prog.InitProc, {})) {
    FState->Loaded = false;
    return false;
  }
  return true;
}

bool TScriptExec::RunMain() {
  if (!FState->Loaded) {
    SetError(TScriptError::NoMainBlock, "No program loaded", 0, 0);
    return false;
  }
  if (FState->Prog.MainProc < 0) {
    // Drops the error of an earlier call, as CallProc would have done.
    SetError(TScriptError::None, "", 0, 0);
    return true;  // a script of declarations only has nothing to run
  }
  return CallProc(FState->Prog.MainProc, {});
}

// The first match in program order wins, and procedures without a name are passed over. The -1 for
// "not found" can go straight to CallProc, which rejects it.
int TScriptExec::FindProc(const std::string& name) const {
  const auto& procs = FState->Prog.Procs;
  for (size_t i = 0; i < procs.size(); ++i)
    if (!procs[i].Name.empty() && SameName(procs[i].Name, name)) return static_cast<int>(i);
  return -1;
}

// Builds a frame on the shared value stack: base[0] for the result, base[1] onward for the
// arguments, then the other registers. Each check that fails sets the error and returns before the
// program runs. RESULT is written only after a successful call of a procedure that has one.
bool TScriptExec::CallProc(int procIndex, const std::vector<TScriptArg>& args, TScriptArg* result) {
  TExecState& s = *FState;
  SetError(TScriptError::None, "", 0, 0);
  FExitCode = 0;
  if (!s.Loaded || procIndex < 0 || static_cast<size_t>(procIndex) >= s.Prog.Procs.size()) {
    SetError(TScriptError::ParameterMismatch, "No such procedure", procIndex, 0);
    return false;
  }
  const TProc& p = s.Prog.Procs[procIndex];
  if (args.size() != p.ParamCount) {
    SetError(TScriptError::ParameterMismatch,
             Format("Invalid number of parameters: %s expects %d, %d given", ExpectedCall(p, p.Name).c_str(),
                    static_cast<int>(p.ParamCount), static_cast<int>(args.size())),
             procIndex, 0);
    return false;
  }
  // Counts script-to-host-to-script nesting, since each level also uses the native stack.
  if (StackReentry() >= ScriptLimits::MaxHostReentry || !StackTop()) {
    SetError(TScriptError::StackOverflow, "Stack overflow", procIndex, 0);
    return false;
  }
  // A nested call starts at the current top, above the frames of the calls still in progress.
  TValue* base = StackTop();
  if (base + p.Registers.size() > StackEnd()) {
    SetError(TScriptError::StackOverflow, "Stack overflow", procIndex, 0);
    return false;
  }
  // The stack holds leftovers of earlier calls. Cells no argument fills must read as zero, for the
  // program and for the ReleaseCell calls below.
  std::memset(static_cast<void*>(base), 0, sizeof(TValue) * p.Registers.size());
  // Arguments by the host's conversion table; a kind the parameter cannot take fails the call.
  for (size_t i = 0; i < args.size(); ++i) {
    TValue& cell = base[i + 1];
    const TValueKind want = p.Registers[i + 1].Kind;
    // Stays Ref when the visitor below converts nothing, which lets the comparison after it catch
    // that case too.
    TValueKind have = TValueKind::Ref;  // "no conversion"
    // Each host type maps to one kind and there is no widening: an integer given for a real
    // parameter is a mismatch. A char goes through uint8_t, so it arrives as 0 to 255 even where
    // char is signed.
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int32_t>) { cell.I = v; have = TValueKind::Int; }
          else if constexpr (std::is_same_v<T, int64_t>) { cell.I = v; have = TValueKind::Int; }
          else if constexpr (std::is_same_v<T, bool>) { cell.I = v ? 1 : 0; have = TValueKind::Int; }
          else if constexpr (std::is_same_v<T, char>) { cell.I = static_cast<uint8_t>(v); have = TValueKind::Int; }
          else if constexpr (std::is_same_v<T, double>) { cell.F = static_cast<float>(v); have = TValueKind::Float; }
          else if constexpr (std::is_same_v<T, std::string>) { cell.S = NewStr(v); have = TValueKind::Str; }
          else if constexpr (std::is_same_v<T, TScriptObjectArg>) {
            TScriptClass* c = v.Object && v.Type && FImporter ? FImporter->FindClass(*v.Type) : nullptr;
            ForgetFreed(v.Object);
            // A nil object passes without a class. Any other object needs one the importer knows,
            // or it counts as not converted.
            if (c || !v.Object) { cell.O = v.Object; cell.X = c; have = TValueKind::Obj; }
          }
        },
        args[i]);
    if (have != want) {
      // Released by the kind it was converted to, which is not the kind the parameter declares.
      if (have != TValueKind::Ref) ReleaseCell(cell, have);  // the converted value that does not fit
      for (size_t k = 1; k <= i; ++k) ReleaseCell(base[k], p.Registers[k].Kind);
      SetError(TScriptError::ParameterMismatch,
               Format("Invalid parameter %d: %s expects %s there", static_cast<int>(i + 1),
                      ExpectedCall(p, p.Name).c_str(), ArgumentKindName(want)),
               procIndex, 0);
      return false;
    }
  }
  TValue* savedTop = StackTop();
  // Moves the top past this frame, so that a call made from a host function during the run does
  // not overwrite it.
  SetStackTop(base + p.Registers.size());
  ++StackReentry();
  // While this is above zero, Clear and LoadData refuse to touch the state.
  ++s.Running;
  TRunResult r;
  const bool ok = RunProc(*this, procIndex, base, r);
  FExitCode = ok ? r.ExitCode : 0;
  --s.Running;
  --StackReentry();
  SetStackTop(savedTop);
  if (ok && result && p.HasResult) {
    // The top has been restored, but the cell keeps its value until another call uses the stack,
    // so the result is copied out now.
    TValue& out = base[0];
    switch (p.Registers[0].Kind) {
      case TValueKind::Int: *result = static_cast<int32_t>(out.I); break;
      case TValueKind::Float: *result = out.F; break;
      case TValueKind::Str: *result = StrText(out.S); break;
      case TValueKind::Obj:
        *result = TScriptObjectArg{out.O, out.X ? static_cast<TScriptClass*>(out.X)->Type : nullptr};
        // Without this, FreeOwnedObjects in Clear would still count the object as the script's.
        s.Owned.erase(out.O);  // handed to the host, which may keep it
        break;
      default: *result = std::monostate{}; break;
    }
  }
  // Done on success and failure alike, and after the copy above, which needs the cell's contents.
  ReleaseCell(base[0], p.Registers[0].Kind);
  if (!ok) {
    // The failing procedure may be one called deeper down, so its index comes from the run, not
    // from procIndex.
    SetError(r.Code, r.Message, r.Proc, r.Pos);
    const auto& procs = s.Prog.Procs;
    // Turns the instruction index into a source position. The bounds are tested first because the
    // run may report none; line and column then stay 0.
    const TSourcePos* at = r.Proc >= 0 && static_cast<size_t>(r.Proc) < procs.size() && r.Pos >= 0
                               ? procs[r.Proc].PositionOf(static_cast<size_t>(r.Pos))
                               : nullptr;
    if (at) {
      FErrorLine = static_cast<int>(at->Line);
      FErrorCol = static_cast<int>(at->Col);
    }
  }
  return ok;
}

// Adds a prefix according to the code. Some codes have a fixed text and ignore the stored message,
// and the limit errors return theirs unchanged.
std::string TScriptExec::ErrorText() const {
  switch (FError) {
    case TScriptError::None: return "";
    case TScriptError::InvalidByteCode: return "Invalid byte code: " + FErrorMessage;
    case TScriptError::UnknownImport: return "Cannot import " + FErrorMessage;
    case TScriptError::NoMainBlock: return "No main block";
    case TScriptError::ParameterMismatch: return "Type mismatch: " + FErrorMessage;
    case TScriptError::DivisionByZero: return "Division by zero";
    case TScriptError::RangeError: return "Out of range: " + FErrorMessage;
    case TScriptError::NilObject: return "Nil object: " + FErrorMessage;
    case TScriptError::InvalidCast: return "Exception: " + FErrorMessage;
    case TScriptError::Exception: return "Exception: " + FErrorMessage;
    case TScriptError::InstructionLimit: return FErrorMessage;
    case TScriptError::CallDepth: return FErrorMessage;
    case TScriptError::StackOverflow: return FErrorMessage;
    case TScriptError::OutOfMemory: return FErrorMessage.empty() ? "Out of memory" : "Out of memory: " + FErrorMessage;
  }
  return FErrorMessage;
}

// An estimate of the loaded program's tables, taken from capacity rather than size, as reserved
// space is held too. Objects, boxes and strings the script creates while running are not included.
size_t TScriptExec::MemoryUse() const {
  const TExecState& s = *FState;
  size_t n = sizeof(TScriptExec) + sizeof(TExecState);
  for (const auto& p : s.Prog.Procs)
    n += sizeof(TProc) + p.Name.capacity() + p.Code.capacity() * sizeof(TInstr) +
         p.Registers.capacity() * sizeof(TCellType) + p.Handlers.capacity() * sizeof(THandler) +
         p.Lines.capacity() * sizeof(TSourcePos) + (p.Handles.capacity() + p.Managed.capacity()) * sizeof(TProc::THandleReg);
  for (const auto& str : s.Prog.Strings) n += sizeof(std::string) + str.capacity() + sizeof(TStrObj);
  for (const auto& im : s.Prog.Imports) n += sizeof(TImport) + im.Name.capacity() + im.Signature.capacity();
  for (const auto& c : s.Prog.Classes) n += sizeof(std::string) + c.capacity();
  for (const auto& t : s.Prog.Types) n += sizeof(TArrayType) + t.Items.capacity() * sizeof(TCellType);
  n += s.Prog.Ints.capacity() * 8 + s.Prog.Floats.capacity() * 8 + s.Prog.Globals.capacity() * sizeof(TCellType);
  n += s.Imports.capacity() * sizeof(TBoundImport) + s.Classes.capacity() * sizeof(void*);
  n += s.Globals.capacity() * sizeof(TValue) + s.StrConsts.capacity() * sizeof(void*);
  return n;
}
