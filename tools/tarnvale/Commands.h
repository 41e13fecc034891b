#pragma once
// The tarnvale subcommands. Each topic file registers its commands with a static TCommandRegistration.
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TCommand {
  std::string Words;  // e.g. "config dump": the words that select the command
  std::string Usage;  // e.g. "FILE": the rest of the command line, for --help
  std::string Summary;
  // Runs with the arguments after the command's words; returns the process exit code.
  std::function<int(const std::vector<std::string>& args)> Run;
  // The command answers --help itself (with its option list); otherwise the tool prints its usage.
  bool HandlesHelp = false;
};

std::vector<TCommand>& CommandTable();

struct TCommandRegistration {
  explicit TCommandRegistration(TCommand command) { CommandTable().push_back(std::move(command)); }
};

namespace CLI {
class App;
}
// Reads a command's arguments with the options and positionals App declares. Returns nothing when the
// command should go on; else the exit code to end with at once: 0 after --help (App's help printed),
// 2 after a usage error (its reason and "Usage: tarnvale WORDS USAGE" on stderr).
std::optional<int> ParseCommandLine(CLI::App& App, const std::vector<std::string>& Args, const std::string& Words,
                                    const std::string& Usage);
