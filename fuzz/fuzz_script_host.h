#pragma once
// The host both script fuzz targets use: the standard classes and a WriteLn that discards.
#include "ScriptHost.h"

// The executor frees what a script constructs and never frees, except objects handed to bound code that
// may keep them (an owner, a collection): those are the host's, and this host keeps none. The engine
// itself must not leak.
extern "C" const char* __lsan_default_suppressions() { return "leak:BindScriptStandardClasses\n"; }

struct TFuzzScriptHost {
  TScriptCompiler Compiler;
  TScriptImporter Importer;
  TScriptExec Exec;
  TFuzzScriptHost() {
    Compiler.AllowNoBegin = true;
    Compiler.OnUses = [](TScriptCompiler& c, const std::string&) {
      DeclareScriptStandardClasses(c);
      c.AddFunction("procedure WriteLn(const S: string)");
      return true;
    };
    BindScriptStandardClasses(Importer);
    Importer.Function("WriteLn", [](const std::string&) {});
    Exec.SetImporter(&Importer);
    Exec.SetInstructionLimit(200000);  // keep each input fast; the limit itself is tested elsewhere
  }
};
