#pragma once
// Script objects and the script engine: every piece's rules come from a script in the Pascal dialect,
// compiled on first use and run through its own executor. Script failures are never raised; they are
// recorded in the script's message list and answered with false.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameUtility.h"
#include "ScriptHost.h"

class TScriptEngine;

// A value handed to or returned from a script call: empty, Integer, Boolean, Char, floating point,
// string, or an object (see ScriptObject(T*)).
using TScriptValue = TScriptArg;

class TScript : public TNamedObject {
public:
  TScript(const std::string& AName, TScriptEngine* AEngine);
  ~TScript() override;

  virtual bool Execute() = 0;
  virtual bool ExecuteFunction(const std::string& Name, const std::vector<TScriptValue>& Args,
                               TScriptValue& Result) = 0;
  virtual void SetSource(const std::string& Value);

  const std::string& Source() const { return FSource; }
  const std::vector<std::string>& Messages() const { return FMessages; }
  TScriptEngine* Engine() const { return FEngine; }
  void AddMessage(const std::string& Msg, bool ClearFirst);

  bool Run() { return Execute(); }
  bool CallFunction(const std::string& Name, const std::vector<TScriptValue>& Args, TScriptValue& Result);
  bool CallProcedure(const std::string& Name, const std::vector<TScriptValue>& Args);

protected:
  TScriptEngine* FEngine;
  std::vector<std::string> FMessages;
  std::string FSource;
};

class TPascalScriptEngine;

class TPascalScript : public TScript {
public:
  TPascalScript(const std::string& AName, TScriptEngine* AEngine);
  ~TPascalScript() override;

  bool Compile();
  bool Execute() override;
  bool ExecuteFunction(const std::string& Name, const std::vector<TScriptValue>& Args,
                       TScriptValue& Result) override;
  void SetSource(const std::string& Value) override;

  const std::string& ByteCode() const { return FByteCode; }
  TScriptExec& Exec() { return *FExec; }

private:
  // Replaces (or, after a failed load, appends to) the messages with the executor's report.
  bool ReportExec(bool ClearFirst);

  std::string FByteCode;
  std::unique_ptr<TScriptExec> FExec;
};

class TScriptList : public TNamedObjectListOf<TScript> {
public:
  using TNamedObjectListOf<TScript>::TNamedObjectListOf;
};

class TScriptEngine {
public:
  using TScriptClass = std::unique_ptr<TScript> (*)(const std::string& AName, TScriptEngine* AEngine);

  TScriptEngine() = default;
  virtual ~TScriptEngine() = default;
  TScriptEngine(const TScriptEngine&) = delete;
  TScriptEngine& operator=(const TScriptEngine&) = delete;

  virtual void ScriptChanged(TScript* Script);
  // A new script of this engine's script class with the source set; the caller owns it.
  virtual std::unique_ptr<TScript> CreateScript(const std::string& AName, const std::string& ASource);

protected:
  TScriptClass FScriptClass = nullptr;
};

// One group of the game classes' script interface: its compile-time declarations and run-time bindings.
struct TScriptInterface {
  std::string Name;  // "GameUtility", "GameBase", "GameUnits"
  std::function<void(TScriptCompiler&)> Declare;
  std::function<void(TScriptImporter&)> Bind;
};

class TPascalScriptEngine : public TScriptEngine {
public:
  TPascalScriptEngine();
  ~TPascalScriptEngine() override;

  // Requires a TPascalScript: any other class raises EInvalidCast "Invalid class typecast".
  void ScriptChanged(TScript* Script) override;

  // Clears the importer, binds the standard classes, the interface groups and FOnExecuteImport, and hands
  // the importer to Exec.
  void RegisterRuntime(TScriptExec& Exec);

  // The game's interface groups, declared and bound in the order added (game utility, base, units).
  void AddInterface(TScriptInterface Interface);

  TScriptCompiler& Compiler() { return *FCompiler; }
  TScriptImporter& Importer() { return *FImporter; }

  // Host callbacks, run after the built-in declarations and registrations.
  std::function<void(TScriptCompiler& Compiler)> FOnCompileImport;
  std::function<void(TScriptExec& Exec, TScriptImporter& Importer)> FOnExecuteImport;

private:
  bool UsesHandler(TScriptCompiler& Compiler, const std::string& UnitName);

  std::unique_ptr<TScriptCompiler> FCompiler;
  std::unique_ptr<TScriptImporter> FImporter;
  std::vector<TScriptInterface> FInterfaces;
  // The run-time registrations are made once: loaded executors keep pointers into the importer.
  bool FRuntimeReady = false;
};
