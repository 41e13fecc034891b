// One way for every tarnvale command to read its arguments: CLI11 with the tool's usage line on errors.
#include <CLI/CLI.hpp>
#include <iostream>

#include "Commands.h"

std::optional<int> ParseCommandLine(CLI::App& App, const std::vector<std::string>& Args, const std::string& Words,
                                    const std::string& Usage) {
  App.name("tarnvale " + Words);
  try {
    std::vector<std::string> reversed(Args.rbegin(), Args.rend());
    App.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    std::cout << App.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "tarnvale " << Words << ": " << e.what() << "\nUsage: tarnvale " << Words << " " << Usage << "\n";
    return 2;
  }
  return std::nullopt;
}
