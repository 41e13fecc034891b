#pragma once
// The tarnvale subcommands. Each topic file registers its commands with a static TCommandRegistration.
#include <functional>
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
