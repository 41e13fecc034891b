#pragma once
// The host both script fuzz targets use: the standard classes and a WriteLn that discards.
#include "ScriptHost.h"

// A script may leak the objects it constructs, as in Delphi; the engine itself must not leak.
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
