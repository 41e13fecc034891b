// Runs the built tarnvale program on files in a scratch folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ToolRun.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends as stored, which the exact comparisons below depend on; a file that
// cannot be opened reads as empty.
std::string ReadFile(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ConfigCommands : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = FreshTestFolder("tarn-configcmd");
  }
  void TearDown() override { fs::remove_all(Dir); }

  // The scratch folder holds no blanks or quotes, so the arguments split at blanks.
  TToolRunApart Run(const std::string& Args) const {
    return RunToolApart("tarnvale", QString::fromStdString(Args).split(' ', Qt::SkipEmptyParts));
  }
  std::string Put(const std::string& Name, const std::string& Text) const {
    std::ofstream(Dir / Name, std::ios::binary) << Text;
    return (Dir / Name).string();
  }
  fs::path Dir;
};

// The line break inside Script is the awkward value: dump has to escape it to keep one line per
// value, and converting it to .cfg is refused.
constexpr char Catalog[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config>\n  <Count>1</Count>\n  <Item000>\n"
    "    <Name>Orc</Name>\n    <Script>begin\r\nend;</Script>\n  </Item000>\n</Config>\n";

TEST_F(ConfigCommands, DumpPrintsOnePathValueLinePerValue) {
  const TToolRunApart xml = Run("config dump " + Put("Minions.gameproj", Catalog));
  EXPECT_EQ(xml.ExitCode, 0) << xml.Err;
  // The root element's name is left out of the paths.
  EXPECT_EQ(xml.Out, "Count=1\nItem000.Name=Orc\nItem000.Script=begin\\r\\nend;\n");
  // A stored backslash is not a line break.
  const TToolRunApart paths = Run("config dump " + Put("paths.xml", "<C><Image>Tiles\\new.png</Image><S>a\nb</S></C>"));
  // The backslash in Tiles\new.png is printed doubled; left single, its \n would look the same as
  // the escaped break in S.
  EXPECT_EQ(paths.Out, "Image=Tiles\\\\new.png\nS=a\\nb\n");

  const TToolRunApart text = Run("config dump " + Put("settings.CFG", "Screen.Width=640\r\n;comment\r\nTitle=Tarnvale\r\n"));
  EXPECT_EQ(text.ExitCode, 0) << text.Err;
  // Output order is not file order: the top-level Title comes before Screen.Width, which stands
  // first in the file. The ;comment line is dropped.
  EXPECT_EQ(text.Out, "Title=Tarnvale\nScreen.Width=640\n");
}

TEST_F(ConfigCommands, ConvertWritesTextForCfgAndXmlOtherwise) {
  const std::string source = Put("in.cfg", "Count=1\r\nItem000.Name=Orc\r\n");
  // The target's extension picks the format: .gamemap gets XML with \n line ends, .cfg gets text
  // with \r\n. The way back must restore the source byte for byte.
  ASSERT_EQ(Run("config convert " + source + " " + (Dir / "out.gamemap").string()).ExitCode, 0);
  EXPECT_EQ(ReadFile(Dir / "out.gamemap"),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config>\n  <Count>1</Count>\n  <Item000>\n"
            "    <Name>Orc</Name>\n  </Item000>\n</Config>\n");
  ASSERT_EQ(Run("config convert " + (Dir / "out.gamemap").string() + " " + (Dir / "back.cfg").string()).ExitCode, 0);
  EXPECT_EQ(ReadFile(Dir / "back.cfg"), "Count=1\r\nItem000.Name=Orc\r\n");
}

TEST_F(ConfigCommands, FailuresGoToStderrAndWriteNothing) {
  // Exit code 1 means a file could not be handled, 2 that an argument is missing, which is
  // answered with the usage line.
  struct Case {
    std::string Args;
    int ExitCode;
    std::string ErrorPart;
  };
  const std::string catalog = Put("cat.xml", Catalog);
  const std::string broken = Put("broken.xml", "<Config>\n<a>1</b>\n");
  const Case cases[] = {
      {"config convert " + catalog + " " + (Dir / "lines.cfg").string(), 1, "cannot be written"},
      {"config convert " + broken + " " + (Dir / "x.xml").string(), 1, "line 2, column"},
      {"config dump " + (Dir / "missing.xml").string(), 1, "Cannot open file"},
      {"config dump", 2, "Usage: tarnvale config dump FILE"},
      {"config convert " + catalog, 2, "Usage: tarnvale config convert IN OUT"},
      {"config convert " + catalog + " /dev/null", 1, "It is not a regular file."},
  };
  for (const Case& c : cases) {
    const TToolRunApart run = Run(c.Args);
    EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Args;
    EXPECT_NE(run.Err.find(c.ErrorPart), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "") << c.Args;
  }
  // One conversion fails on the break in Script, the other on its broken input; neither may leave
  // a partial file.
  EXPECT_FALSE(fs::exists(Dir / "lines.cfg"));
  EXPECT_FALSE(fs::exists(Dir / "x.xml"));
  // Moving a finished file over the target would replace the device itself, given the rights to do
  // so.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // The two are cat.xml and broken.xml, written by this test.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 2);  // no temporaries
}

}  // namespace
