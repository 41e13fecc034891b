// tarnvale config dump|convert: inspect and diff data files through the configuration tree.
#include <iostream>

#include <CLI/CLI.hpp>

#include "Commands.h"
#include "Configs.h"
#include "GameUtility.h"

namespace {

bool EndsWithCfg(const std::string& FileName) {
  return FileName.size() >= 4 && AsciiSameText(std::string_view(FileName).substr(FileName.size() - 4), ".cfg");
}

// Line breaks inside a value (scripts) are shown as \r and \n, so each value stays on one line; a
// backslash of the value is doubled, so "\n" in a stored path never reads as a line break.
void DumpNode(const TConfig& Node, const std::string& Prefix, std::ostream& Out) {
  Node.ForEachValue([&](const TConfigValue& v) {
    Out << Prefix << v.Name << '=';
    for (char c : v.Value) {
      if (c == '\r') Out << "\\r";
      else if (c == '\n') Out << "\\n";
      else if (c == '\\') Out << "\\\\";
      else Out << c;
    }
    Out << '\n';
  });
  for (const TConfig* child : Node.Children()) DumpNode(*child, Prefix + child->Name() + ".", Out);
}

const TCommandRegistration DumpCommand({
    "config dump",
    "FILE",
    "Print a data file as one path=value line per value (line breaks in values as \\r and \\n, a backslash "
    "as \\\\).",
    [](const std::vector<std::string>& args) {
      CLI::App app("Print a data file as path=value lines");
      std::string file;
      app.add_option("FILE", file, "the data file")->required();
      if (const auto end = ParseCommandLine(app, args, "config dump", "FILE")) return *end;
      TXMLConfig config;  // ".cfg" and ".xml" decide by themselves; every other data file is XML
      config.LoadFromFile(file);
      DumpNode(config, "", std::cout);
      std::cout.flush();
      return std::cout ? 0 : 1;
    },
});

const TCommandRegistration ConvertCommand({
    "config convert",
    "IN OUT",
    "Load a data file and save it as text when OUT ends in .cfg, as XML otherwise.",
    [](const std::vector<std::string>& args) {
      CLI::App app("Convert a data file between its two layouts");
      std::string in, out;
      app.add_option("IN", in, "the data file")->required();
      app.add_option("OUT", out, "the file to write: text when it ends in .cfg, XML otherwise")->required();
      if (const auto end = ParseCommandLine(app, args, "config convert", "IN OUT")) return *end;
      TXMLConfig config;
      config.LoadFromFile(in);
      config.SetFormat(EndsWithCfg(out) ? cfText : cfXML);
      config.SaveToFile(out);
      return 0;
    },
});

}  // namespace
