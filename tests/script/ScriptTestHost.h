#pragma once
// A small host for engine tests: the standard classes, WriteLn into a buffer, and one game-like class.
#include <string>

#include "ScriptHost.h"

struct TRunOutcome {
  bool Compiled = false, Loaded = false, Ran = false;
  std::string Output;    // what WriteLn wrote, one line each ending in "\n"
  std::string Messages;  // compiler messages or the executor's error text
};

class TTestHost {
public:
  TTestHost();
  // Compiles Source, loads it and runs the main block (or Call with no arguments).
  TRunOutcome Run(const std::string& source, const std::string& call = std::string());
  TScriptCompiler Compiler;
  TScriptImporter Importer;
  TScriptExec Exec;
  std::string Output;
};
