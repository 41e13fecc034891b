// tarnvale: the command-line companion of the editor, for content pipelines and scripted checks.
#include <algorithm>
#include <exception>
#include <iostream>
#include <sstream>

#include "Commands.h"

std::vector<TCommand>& CommandTable() {
  static std::vector<TCommand> table;
  return table;
}

namespace {

std::vector<std::string> SplitWords(const std::string& words) {
  std::istringstream in(words);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

void PrintHelp(std::ostream& out) {
  auto commands = CommandTable();
  std::sort(commands.begin(), commands.end(),
            [](const TCommand& a, const TCommand& b) { return a.Words < b.Words; });
  out << "Usage: tarnvale COMMAND [ARGS...]\n\nCommands:\n";
  for (const auto& c : commands) {
    out << "  tarnvale " << c.Words << (c.Usage.empty() ? "" : " " + c.Usage) << "\n      " << c.Summary << "\n";
  }
  out << "\n  tarnvale --help\n      Show this list.\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintHelp(args.empty() ? std::cerr : std::cout);
    return args.empty() ? 2 : 0;
  }
  // The longest registered word sequence that prefixes the arguments wins.
  const TCommand* best = nullptr;
  size_t bestLength = 0;
  for (const auto& c : CommandTable()) {
    const auto words = SplitWords(c.Words);
    if (words.size() <= args.size() && words.size() > bestLength &&
        std::equal(words.begin(), words.end(), args.begin())) {
      best = &c;
      bestLength = words.size();
    }
  }
  if (!best) {
    std::cerr << "tarnvale: unknown command '" << args[0] << "'. See 'tarnvale --help'.\n";
    return 2;
  }
  try {
    return best->Run(std::vector<std::string>(args.begin() + bestLength, args.end()));
  } catch (const std::exception& e) {
    std::cerr << "tarnvale: " << e.what() << "\n";
    return 1;
  }
}
