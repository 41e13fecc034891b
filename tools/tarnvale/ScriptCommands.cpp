// tarnvale script run: compiles and runs a script file as the editor's "Try Compile" does, with Write and
// WriteLn for output, or calls one of its procedures with arguments typed by its declaration. The
// script's output goes to stdout, its messages to stderr.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <iostream>

#include "AsciiText.h"
#include "Commands.h"
#include "EngineStartup.h"
#include "GameHost.h"
#include "GameScripts.h"
#include "SafeFileRead.h"
#include "ScriptLimits.h"

namespace {

const char SUsage[] = "FILE.pas [--call PROC [ARG...]] [--max-instructions N]";

struct TRunOptions {
  std::string File;
  std::vector<std::string> Call;  // the procedure, then its arguments
  int64_t MaxInstructions = ScriptLimits::MaxInstructions;
};

// A count of instructions: digits only, 0 for no limit.
std::string CheckInstructionCount(const std::string& text) {
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
    return "needs a whole number (0 for no limit), not '" + text + "'";
  return "";
}

// "Grant(Amount: Integer; Why: string)": the routine as declared, for messages.
std::string Declaration(const std::string& proc, const std::vector<TScriptParamInfo>& params) {
  std::string s = proc + "(";
  for (size_t i = 0; i < params.size(); ++i) {
    const TScriptParamInfo& p = params[i];
    s += (i ? "; " : "") + std::string(p.ByReference ? "var " : "") + p.Name + ": " + p.TypeName;
  }
  return s + ")";
}

// Halt(N) as a process's exit status, as Free Pascal's programs give it: above 255 is 255, below 0 is
// the low byte.
int ProcessExitCode(int32_t code) { return code > 255 ? 255 : code & 0xFF; }

bool SameName(std::string_view a, std::string_view b) { return CompareAsciiBytes<true>(a, b) == 0; }

// A whole number in decimal or, as in the language, hexadecimal after '$'.
bool ParseWhole(const std::string& text, int64_t& out) {
  const bool negative = !text.empty() && text[0] == '-';
  std::string_view digits(text);
  if (negative || (!text.empty() && text[0] == '+')) digits.remove_prefix(1);
  const bool hex = !digits.empty() && digits[0] == '$';
  if (hex) digits.remove_prefix(1);
  uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, hex ? 16 : 10);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return false;
  if (magnitude > (negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX))) return false;
  out = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

// The names an enumeration parameter takes, by ordinal ("Mon, Tue or Wed"); values given no name are
// passed over.
std::vector<std::pair<int64_t, std::string>> EnumValues(const TScriptParamInfo& p) {
  std::vector<std::pair<int64_t, std::string>> values;
  const int64_t last = std::min<int64_t>(p.High, static_cast<int64_t>(p.EnumNames.size()) - 1);
  for (int64_t i = std::max<int64_t>(p.Low, 0); i <= last; ++i)
    if (!p.EnumNames[i].empty()) values.emplace_back(i, p.EnumNames[i]);
  return values;
}

std::string EnumChoice(const TScriptParamInfo& p) {
  const auto values = EnumValues(p);
  std::string s;
  for (size_t i = 0; i < values.size(); ++i)
    s += (i == 0 ? "" : i + 1 == values.size() ? " or " : ", ") + values[i].second;
  return s;
}

// Text as a value of parameter P; empty when it is one, else what the parameter expects.
std::string TypedArgument(const TScriptParamInfo& p, const std::string& text, TScriptValue& value) {
  const std::string range = " in " + std::to_string(p.Low) + ".." + std::to_string(p.High);
  switch (p.Kind) {
    case TScriptParamInfo::Ordinal: {
      int64_t n = 0;
      if (!ParseWhole(text, n) || n < p.Low || n > p.High) return "a whole number" + range;
      if (n >= INT32_MIN && n <= INT32_MAX) value = static_cast<int32_t>(n);
      else value = n;
      return "";
    }
    case TScriptParamInfo::Boolean:
      if (SameName(text, "True")) value = true;
      else if (SameName(text, "False")) value = false;
      else return "True or False";
      return "";
    case TScriptParamInfo::Char:
      if (text.size() != 1) return "one character";
      value = text[0];
      return "";
    case TScriptParamInfo::Real: {
      double d = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
      if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(d))
        return "a number such as 2.5";
      value = d;
      return "";
    }
    case TScriptParamInfo::String: value = text; return "";
    case TScriptParamInfo::Enumeration:
      for (const auto& [ordinal, name] : EnumValues(p))
        if (SameName(text, name)) {
          value = static_cast<int32_t>(ordinal);
          return "";
        }
      return EnumChoice(p);
    case TScriptParamInfo::Other: break;
  }
  return "";
}

// Converts the texts by the declared parameters; empty, or the message that names the mismatch.
std::string TypedArguments(const std::string& proc, const std::vector<TScriptParamInfo>& params,
                           const std::vector<std::string>& texts, std::vector<TScriptValue>& values) {
  for (size_t i = 0; i < texts.size(); ++i) {
    const TScriptParamInfo& p = params[i];
    const std::string invalid = "Type mismatch: Invalid parameter " + std::to_string(i + 1) + ": " +
                                Declaration(proc, params);
    if (p.ByReference || p.Kind == TScriptParamInfo::Other)
      return invalid + " takes " + p.Name + (p.ByReference ? " by reference" : " as a " + p.TypeName) +
             ", which the command line cannot pass";
    const std::string expected = TypedArgument(p, texts[i], values[i]);
    if (!expected.empty()) return invalid + " expects " + expected + " for " + p.Name + ", not '" + texts[i] + "'";
  }
  return "";
}

// Calls the procedure with the arguments of the command line; false when it did not complete.
bool CallWithArguments(TScript& script, const std::string& proc, const std::vector<std::string>& texts) {
  std::vector<TScriptValue> values(texts.size());
  auto* pascal = dynamic_cast<TPascalScript*>(&script);
  std::vector<TScriptParamInfo> params;
  // A wrong count, or a procedure the script lacks, is the executor's to report.
  if (pascal && pascal->Compile() && GameHost().ScriptEngine->Compiler().RoutineParameters(proc, params) &&
      params.size() == texts.size()) {
    const std::string mismatch = TypedArguments(proc, params, texts, values);
    if (!mismatch.empty()) {
      script.AddMessage("Runtime error:", true);
      script.AddMessage(mismatch, false);
      return false;
    }
  }
  return script.CallProcedure(proc, values);
}

int ScriptRun(const std::vector<std::string>& Args) {
  TRunOptions options;
  CLI::App app("Compile and run a script");
  app.add_option("FILE", options.File, "the script")->required();
  app.add_option("--call", options.Call, "call procedure PROC with the arguments ARG..., typed by its declaration")
      ->expected(1, -1);
  app.add_option("--max-instructions", options.MaxInstructions, "at most N instructions (0: no limit)")
      ->check(CLI::Validator(CheckInstructionCount, "N"));
  if (const auto end = ParseCommandLine(app, Args, "script run", SUsage)) return *end;
  std::string source;
  try {
    source = ReadRegularFile(options.File);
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
  bool completed;
  int32_t exitCode = 0;
  {
    std::unique_ptr<TScript> script = GameHost().ScriptEngine->CreateScript("Test", source);
    if (auto* pascal = dynamic_cast<TPascalScript*>(script.get()))
      pascal->Exec().SetInstructionLimit(options.MaxInstructions);
    if (options.Call.empty()) completed = script->Run();
    else completed = CallWithArguments(*script, options.Call[0], {options.Call.begin() + 1, options.Call.end()});
    std::cout.flush();
    for (const auto& line : script->Messages()) std::cerr << line << "\n";
    if (auto* pascal = dynamic_cast<TPascalScript*>(script.get())) exitCode = pascal->Exec().ExitCode();
  }
  StopEngine();
  return completed ? ProcessExitCode(exitCode) : 1;
}

const TCommandRegistration Registration({"script run", SUsage,
                                         "Compile and run a script as Try Compile does, or call its procedure "
                                         "PROC with the arguments ARG... (numbers, True/False, characters, "
                                         "strings, enumeration names, as PROC declares them); Write and WriteLn print "
                                         "to stdout, the script's messages go to stderr. N instructions at most "
                                         "(default the game's 100000000; 0: no limit). Exits with the code Halt(N) or ExitCode gives, "
                                         "1 when the script fails.",
                                         ScriptRun});

}  // namespace
