// tarnvale script run: compiles and runs a script file as the editor's "Try Compile" does, with a
// Write and WriteLn for output. The script's output goes to stdout, its messages to stderr.
#include <iostream>

#include "Commands.h"
#include "EngineStartup.h"
#include "GameHost.h"
#include "GameScripts.h"
#include "SafeFileRead.h"
#include "ScriptLimits.h"

namespace {

const char SScriptSuccess[] = "Execution successful ";

const char SUsage[] = "Usage: tarnvale script run FILE.pas [--call PROC] [--max-instructions N]\n";

// A count of instructions: digits only, 0 for no limit.
bool ParseInstructionCount(const std::string& text, int64_t& out) {
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::stoll(text);
  return true;
}

int ScriptRun(const std::vector<std::string>& Args) {
  std::string file, call;
  int64_t maxInstructions = ScriptLimits::MaxInstructions;
  for (size_t i = 0; i < Args.size(); ++i) {
    if (Args[i] == "--call" && i + 1 < Args.size()) {
      call = Args[++i];
    } else if (Args[i] == "--max-instructions" && i + 1 < Args.size()) {
      if (!ParseInstructionCount(Args[++i], maxInstructions)) {
        std::cerr << "tarnvale: --max-instructions needs a whole number (0 for no limit), not '" << Args[i] << "'\n";
        return 2;
      }
    } else if (file.empty() && Args[i].rfind("--", 0) != 0) {
      file = Args[i];
    } else {
      std::cerr << SUsage;
      return 2;
    }
  }
  if (file.empty()) {
    std::cerr << SUsage;
    return 2;
  }
  std::string source;
  try {
    source = ReadRegularFile(file);
  } catch (const EFOpenError& e) {
    std::cerr << "tarnvale: " << e.what() << "\n";
    return 1;
  }

  StartEngine();
  GameHost().ScriptEngine->FOnCompileImport = [](TScriptCompiler& Compiler) {
    Compiler.AddFunction("procedure WriteLn(S: string)");
    Compiler.AddFunction("procedure Write(S: string)");
  };
  GameHost().ScriptEngine->FOnExecuteImport = [](TScriptExec&, TScriptImporter& Importer) {
    Importer.Function("WriteLn", [](const std::string& S) { std::cout << S << "\n"; });
    Importer.Function("Write", [](const std::string& S) { std::cout << S; });
  };
  int code;
  {
    std::unique_ptr<TScript> script = GameHost().ScriptEngine->CreateScript("Test", source);
    if (auto* pascal = dynamic_cast<TPascalScript*>(script.get())) pascal->Exec().SetInstructionLimit(maxInstructions);
    if (call.empty()) script->Run();
    else script->CallProcedure(call, {});
    std::cout.flush();
    for (const auto& line : script->Messages()) std::cerr << line << "\n";
    code = script->Messages().size() == 1 && script->Messages()[0] == SScriptSuccess ? 0 : 1;
  }
  StopEngine();
  return code;
}

const TCommandRegistration Registration({"script run", "FILE.pas [--call PROC] [--max-instructions N]",
                                         "Compile and run a script as Try Compile does; Write and WriteLn print to stdout, "
                                         "the script's messages go to stderr. N instructions at most (default "
                                         "the game's 100000000; 0: no limit).",
                                         ScriptRun});

}  // namespace
