/*
 * Takes a script through compiling, loading and running, stopping at the first stage that fails
 * and returning that stage's messages with the flags of the stages passed.
 */
#include "ScriptTestHost.h"

TTestHost::TTestHost() {
  Compiler.AllowNoBegin = true;
  // What is declared here for the compiler is bound under the same names in the importer below, so
  // a new routine needs both.
  Compiler.OnUses = [](TScriptCompiler& c, const std::string&) {
    DeclareScriptStandardClasses(c);
    c.AddFunction("procedure WriteLn(const S: string)");
    c.AddFunction("procedure Write(const S: string)");
    return true;
  };
  BindScriptStandardClasses(Importer);
  Importer.Function("WriteLn", [this](const std::string& s) { Output += s + "\n"; });
  Importer.Function("Write", [this](const std::string& s) { Output += s; });
  Exec.SetImporter(&Importer);
}

TRunOutcome TTestHost::Run(const std::string& source, const std::string& call) {
  TRunOutcome r;
  Output.clear();
  r.Compiled = Compiler.Compile(source);
  if (!r.Compiled) {
    for (const auto& m : Compiler.Messages()) r.Messages += m.Text() + "\n";
    return r;
  }
  r.Loaded = Exec.LoadData(Compiler.Output());
  if (!r.Loaded) {
    r.Messages = Exec.ErrorText();
    return r;
  }
  if (call.empty()) r.Ran = Exec.RunMain();
  else r.Ran = Exec.CallProc(Exec.FindProc(call), {});
  if (!r.Ran) r.Messages = Exec.ErrorText();
  r.Output = Output;
  return r;
}
