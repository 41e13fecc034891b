/*
 * Keeps script source, compiles it on first use and runs it, leaving the outcome as message text
 * on the script. Setting a source drops the old bytecode; the next run compiles through the
 * engine's shared compiler, loads the result into the script's own executor and turns the
 * executor's error state into messages. The engine supplies declarations at compile time and
 * matching bindings at run time, so both sides come from the same interface list.
 */
#include "GameScripts.h"

#include "Errors.h"
#include "Format.h"

// ---- TScript ----

TScript::TScript(const std::string& AName, TScriptEngine* AEngine) : TNamedObject(AName), FEngine(AEngine) {}

TScript::~TScript() = default;

void TScript::SetSource(const std::string& Value) {
  FSource = Value;
  if (FEngine) FEngine->ScriptChanged(this);
}

void TScript::AddMessage(const std::string& Msg, bool ClearFirst) {
  if (ClearFirst) FMessages.clear();
  FMessages.push_back(Msg);
}

// Result is emptied before the virtual call, so a caller reusing a variable never sees the value
// of an earlier call after a failure.
bool TScript::CallFunction(const std::string& Name, const std::vector<TScriptValue>& Args, TScriptValue& Result) {
  Result = std::monostate{};
  return ExecuteFunction(Name, Args, Result);
}

bool TScript::CallProcedure(const std::string& Name, const std::vector<TScriptValue>& Args) {
  TScriptValue scratch;
  return CallFunction(Name, Args, scratch);
}

// ---- TPascalScript ----

TPascalScript::TPascalScript(const std::string& AName, TScriptEngine* AEngine)
    : TScript(AName, AEngine), FExec(std::make_unique<TScriptExec>()) {}

TPascalScript::~TPascalScript() = default;

void TPascalScript::SetSource(const std::string& Value) {
  TScript::SetSource(Value);
  // Empty bytecode is the mark for "not compiled", so clearing it makes the next Compile use the
  // new source.
  FByteCode.clear();
}

bool TPascalScript::Compile() {
  if (!FByteCode.empty()) return true;
  // The cast gives null both for a missing engine and for one of another kind; either way the
  // script ends with the same error message.
  auto* engine = dynamic_cast<TPascalScriptEngine*>(FEngine);
  if (!engine) {
    AddMessage("Compiler errors:", true);
    AddMessage("[Error] (1:1): No script engine", false);
    return false;
  }
  TScriptCompiler& compiler = engine->Compiler();
  if (!compiler.Compile(FSource)) {
    AddMessage("Compiler errors:", true);
    for (const auto& m : compiler.Messages()) AddMessage(m.Text(), false);
    return false;
  }
  AddMessage("Compiled successfully", true);
  // The compiler is shared by the engine's scripts, so this script keeps its own copy of the
  // output.
  FByteCode = compiler.Output();
  FExec->Clear();
  engine->RegisterRuntime(*FExec);
  if (FExec->LoadData(FByteCode)) return true;
  AddMessage("Loading bytecode to Exec failed:", true);
  ReportExec(false);
  return false;
}

bool TPascalScript::ReportExec(bool ClearFirst) {
  if (FExec->ErrorCode() != TScriptError::None) {
    AddMessage("Runtime error:", ClearFirst);
    std::string where = " in " + std::to_string(FExec->ErrorProc()) + " at " + std::to_string(FExec->ErrorPos());
    if (FExec->ErrorLine() > 0)
      where += " (line " + std::to_string(FExec->ErrorLine()) + ", column " + std::to_string(FExec->ErrorCol()) + ")";
    AddMessage(FExec->ErrorText() + where, false);
    return false;
  }
  AddMessage("Execution successful ", ClearFirst);
  return true;
}

bool TPascalScript::Execute() {
  if (!Compile() || FByteCode.empty()) return false;
  FExec->RunMain();
  return ReportExec(true);
}

bool TPascalScript::ExecuteFunction(const std::string& Name, const std::vector<TScriptValue>& Args,
                                    TScriptValue& Result) {
  Result = std::monostate{};
  if (!Compile() || FByteCode.empty()) return false;
  const int proc = FExec->FindProc(Name);
  // Index 0 is a valid procedure; only a negative one means the name was not found, and Result
  // then stays empty.
  if (proc < 0) {
    AddMessage("Runtime error: function \"" + Name + "\" not found in script", true);
    return false;
  }
  const bool completed = FExec->CallProc(proc, Args);
  // Result holds the completion flag as a bool, while the return value comes from the executor's
  // error code.
  Result = completed;
  return ReportExec(true);
}

// ---- engines ----

void TScriptEngine::ScriptChanged(TScript*) {}

std::unique_ptr<TScript> TScriptEngine::CreateScript(const std::string& AName, const std::string& ASource) {
  if (!FScriptClass) return nullptr;
  std::unique_ptr<TScript> script = FScriptClass(AName, this);
  script->SetSource(ASource);
  return script;
}

TPascalScriptEngine::TPascalScriptEngine()
    : FCompiler(std::make_unique<TScriptCompiler>()), FImporter(std::make_unique<TScriptImporter>()) {
  FScriptClass = [](const std::string& AName, TScriptEngine* AEngine) -> std::unique_ptr<TScript> {
    return std::make_unique<TPascalScript>(AName, AEngine);
  };
  FCompiler->AllowNoBegin = true;
  FCompiler->AllowNoEnd = true;
  FCompiler->ID = this;
  FCompiler->OnUses = [this](TScriptCompiler& compiler, const std::string& unit) { return UsesHandler(compiler, unit); };
  // Scripts draw from the game's one random source.
  SetScriptRandom([](int32_t range) { return Random(range); });
}

TPascalScriptEngine::~TPascalScriptEngine() = default;

void TPascalScriptEngine::ScriptChanged(TScript* Script) {
  if (!dynamic_cast<TPascalScript*>(Script)) throw EInvalidCast("Invalid class typecast");
}

// The unit name is ignored: each "uses" gets the same declarations, with the hook running after
// the interfaces.
bool TPascalScriptEngine::UsesHandler(TScriptCompiler& Compiler, const std::string&) {
  DeclareScriptStandardClasses(Compiler);
  for (const auto& i : FInterfaces)
    if (i.Declare) i.Declare(Compiler);
  if (FOnCompileImport) FOnCompileImport(Compiler);
  return true;
}

void TPascalScriptEngine::RegisterRuntime(TScriptExec& Exec) {
  // The shared importer is filled once, but the hook below runs for every executor.
  if (!FRuntimeReady) {
    FImporter->Clear();
    BindScriptStandardClasses(*FImporter);
    for (const auto& i : FInterfaces)
      if (i.Bind) i.Bind(*FImporter);
    FRuntimeReady = true;
  }
  if (FOnExecuteImport) FOnExecuteImport(Exec, *FImporter);
  Exec.SetImporter(FImporter.get());
}

void TPascalScriptEngine::AddInterface(TScriptInterface Interface) {
  // Once the importer is filled its loop does not run again, so a late interface is bound here,
  // before the move empties it.
  if (FRuntimeReady && Interface.Bind) Interface.Bind(*FImporter);  // registrations only add
  FInterfaces.push_back(std::move(Interface));
}
