// Programs written as Delphi programmers write them, each beside the output Free Pascal prints for it in
// Delphi mode (tests/script/delphi/NAME.pas and NAME.out; compare-with-fpc.sh --update writes the .out
// files). A program without its .out file is one the engine does not run as Delphi does yet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScriptTestHost.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DelphiProgramsTest, PrintWhatFreePascalPrints) {
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(TARN_TEST_SOURCE_DIR) / "delphi")) {
    if (entry.path().extension() != ".pas") continue;
    fs::path expected = entry.path();
    expected.replace_extension(".out");
    if (!fs::exists(expected)) continue;
    TTestHost host;
    const TRunOutcome r = host.Run(ReadFile(entry.path()));
    EXPECT_TRUE(r.Compiled && r.Loaded && r.Ran) << entry.path().filename() << ": " << r.Messages;
    EXPECT_EQ(r.Output, ReadFile(expected)) << entry.path().filename();
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
