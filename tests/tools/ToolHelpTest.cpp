// tarnvale explains itself: its version, every command's usage, and the commands of a group.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "ToolRun.h"

TEST(ToolHelp, EveryCommandExplainsItselfAndTheVersionIsShown) {
  const TToolRun list = RunTool("tarnvale", {"--help"});
  ASSERT_EQ(list.ExitCode, 0);
  // "  tarnvale WORD WORD ..." lines name the commands.
  std::istringstream lines(list.Output);
  int commands = 0;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    // The whole line has to match, so only lines with exactly two leading spaces and two
    // lower-case words after the program name count. From "  tarnvale image convert IN OUT" m[1]
    // is "image convert".
    if (!std::regex_match(line, m, std::regex("  tarnvale ([a-z]+ [a-z]+)( .*)?"))) continue;
    ++commands;
    const std::string words = m[1];
    QStringList args = QString::fromStdString(words).split(' ');
    args << "--help";
    const TToolRun help = RunTool("tarnvale", args);
    EXPECT_EQ(help.ExitCode, 0) << words << "\n" << help.Output;
    EXPECT_NE(help.Output.find("tarnvale " + words), std::string::npos) << words << "\n" << help.Output;
  }
  // Without this floor a help text in another layout would match no line, leave the loop without a
  // check and still pass.
  EXPECT_GT(commands, 5);

  const TToolRun version = RunTool("tarnvale", {"--version"});
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_TRUE(std::regex_match(version.Output, std::regex("tarnvale [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.Output;

  const TToolRun group = RunTool("tarnvale", {"image"});
  // A group without a command counts as bad usage, status 2, yet the output still has to list the
  // group's commands.
  EXPECT_EQ(group.ExitCode, 2);
  EXPECT_NE(group.Output.find("  tarnvale image convert IN OUT\n"), std::string::npos) << group.Output;
}
