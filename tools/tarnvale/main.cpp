// tarnvale: the command-line companion of the editor, for content pipelines and scripted checks.
#include <algorithm>
#include <exception>
#include <iostream>
#include <sstream>

#include "Commands.h"

// Picks the registered command whose words match the start of the command line, runs it with the
// arguments left over and returns its result as the exit status. The table is a static inside a
// function, built on first use, so it is ready even for callers that run while other files'
// globals are being constructed. General help and the version are answered before the lookup; when
// nothing matches, main tries a group listing before reporting an unknown command.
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
  // Sorts a copy, leaving the shared table in its own order.
  auto commands = CommandTable();
  std::sort(commands.begin(), commands.end(),
            [](const TCommand& a, const TCommand& b) { return a.Words < b.Words; });
  out << "Usage: tarnvale COMMAND [ARGS...]\n\nCommands:\n";
  for (const auto& c : commands) {
    out << "  tarnvale " << c.Words << (c.Usage.empty() ? "" : " " + c.Usage) << "\n      " << c.Summary << "\n";
  }
  out << "\n  tarnvale --help\n      Show this list.\n  tarnvale --version\n      Show the program's version.\n"
         "  tarnvale COMMAND --help\n      Show how to use one command.\n";
}

bool AsksForHelp(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

void PrintCommandHelp(std::ostream& out, const TCommand& c) {
  out << "Usage: tarnvale " << c.Words << (c.Usage.empty() ? "" : " " + c.Usage) << "\n\n" << c.Summary
      << "\n\nExit codes: 0 success, 1 failure (the reason on stderr), 2 wrong usage.\n";
}

// "tarnvale image": the commands that start with the given words.
bool PrintGroup(std::ostream& out, const std::vector<std::string>& args) {
  std::vector<const TCommand*> group;
  // Each entry needs at least one word, since the first is read without a check, and main ensures
  // that args is not empty. The pointers hold because the table does not change meanwhile.
  for (const auto& c : CommandTable())
    if (SplitWords(c.Words)[0] == args[0]) group.push_back(&c);
  if (group.empty()) return false;
  std::sort(group.begin(), group.end(), [](const TCommand* a, const TCommand* b) { return a->Words < b->Words; });
  out << "Commands of 'tarnvale " << args[0] << "':\n";
  for (const TCommand* c : group) out << "  tarnvale " << c->Words << (c->Usage.empty() ? "" : " " + c->Usage) << "\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintHelp(args.empty() ? std::cerr : std::cout);
    return args.empty() ? 2 : 0;
  }
  if (args[0] == "--version") {
    std::cout << "tarnvale " << TARN_VERSION << "\n";
    return 0;
  }
  // The longest registered word sequence that prefixes the arguments wins.
  const TCommand* best = nullptr;
  size_t bestLength = 0;
  for (const auto& c : CommandTable()) {
    const auto words = SplitWords(c.Words);
    // The size test comes first so that std::equal cannot read past the arguments. With equal
    // lengths the earlier entry stays.
    if (words.size() <= args.size() && words.size() > bestLength &&
        std::equal(words.begin(), words.end(), args.begin())) {
      best = &c;
      bestLength = words.size();
    }
  }
  if (!best) {
    const bool help = AsksForHelp(args);
    // "tarnvale sound --help" lists the group on stdout and returns 0; plain "tarnvale sound"
    // lists it on stderr and returns 2.
    if (PrintGroup(help ? std::cout : std::cerr, args)) return help ? 0 : 2;
    std::cerr << "tarnvale: unknown command '" << args[0] << "'. See 'tarnvale --help'.\n";
    return 2;
  }
  // For "sound info a.wav" two words matched, so the command receives only "a.wav".
  const std::vector<std::string> rest(args.begin() + bestLength, args.end());
  // Help is recognised anywhere among the remaining arguments, unless the command has asked to
  // handle it itself.
  if (!best->HandlesHelp && AsksForHelp(rest)) {
    PrintCommandHelp(std::cout, *best);
    return 0;
  }
  try {
    return best->Run(rest);
  } catch (const std::exception& e) {
    std::cerr << "tarnvale: " << e.what() << "\n";
    return 1;
  }
}
