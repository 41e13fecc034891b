// tarnvale image info and image convert, run as a user would, on pictures made here.
#include <filesystem>
#include <fstream>
#include <set>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ArchiveImagery.h"
#include "ImageFileFormat.h"
#include "../imaging/SamePixels.h"
#include "ToolRun.h"

namespace fs = std::filesystem;

namespace {

// Makes small pictures in a temporary folder, runs the tarnvale image commands on them and
// compares exit code, printed text and the files left behind. The colours here change along every
// row and column, so shifted or swapped pixels show. The fixture registers the archive formats
// before it saves or loads anything, because the tests use the image library directly as well. It
// reads two.cif back into FTwo, and conversions are compared with that, not with the pictures
// first made, whose colours were mapped to a palette on saving.
TImageData Picture(int width, int height, TColor32 base) {
  TImageData image(width, height, ifA8R8G8B8);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.SetPixelARGB(x, y, base + 0x010203u * uint32_t(x + 3 * y));
  return image;
}

class ImageCommandsTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterArchiveFormats();
    SaveImagesToFile(File("a.png"), {Picture(3, 2, 0x80102030u)});
    // Two pictures in the legacy multi-picture format, as it holds them (mapped to its palette).
    SaveImagesToFile(File("two.cif"), {Picture(4, 3, 0xFF204060u), Picture(2, 5, 0xFFA08060u)});
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can index FTwo[0]
    // and FTwo[1] without checking.
    ASSERT_TRUE(LoadImagesFromFile(File("two.cif"), FTwo));
    ASSERT_EQ(FTwo.size(), 2u);
  }

  std::string File(const std::string& name) const { return (fs::path(FDir.path().toStdString()) / name).string(); }
  TToolRun Image(const QStringList& args) const { return RunTool("tarnvale", QStringList{"image"} + args); }
  QString Q(const std::string& name) const { return QString::fromStdString(File(name)); }

  // Names only, not contents. A set makes two snapshots comparable whatever order the directory is
  // listed in.
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(FDir.path().toStdString())) names.insert(entry.path().filename());
    return names;
  }

  // GoogleTest builds a new fixture for each test, so each one starts in its own empty folder,
  // which is removed with the fixture.
  QTemporaryDir FDir;
  TImageDataList FTwo;
};

TEST_F(ImageCommandsTest, InfoNamesTheFormatAndEveryPicture) {
  // The whole output is compared, so a changed space fails too. The byte counts follow from the
  // pixel size: 3 x 2 x 4 = 24 for ARGB, 4 x 3 = 12 and 2 x 5 = 10 for one byte per pixel.
  const struct {
    const char* File;
    std::string Says;
  } cases[] = {
      {"a.png", "Format: Portable Network Graphics\nImages: 1\n  1: 3 x 2, 32-bit ARGB, 24 bytes\n"},
      {"two.cif",
       "Format: Legacy MultiImage\nImages: 2\n  1: 4 x 3, 8-bit indexed, 12 bytes\n  2: 2 x 5, 8-bit indexed, 10 bytes\n"},
  };
  for (const auto& c : cases) {
    const TToolRun run = Image({"info", Q(c.File)});
    EXPECT_EQ(run.ExitCode, 0) << c.File;
    EXPECT_EQ(run.Output, c.Says) << c.File;
  }
}

TEST_F(ImageCommandsTest, ConvertSplitsPicturesUnlessTheTargetHoldsSeveral) {
  TToolRun run = Image({"convert", Q("two.cif"), Q("out.png")});
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  // A PNG holds one picture, so the target name gets a number, counted from 1, before its
  // extension. The plain out.png must not appear.
  EXPECT_EQ(run.Output, "Wrote " + File("out_1.png") + "\nWrote " + File("out_2.png") + "\n");
  EXPECT_FALSE(fs::exists(File("out.png")));
  for (int i = 0; i < 2; ++i) {
    TImageDataList png;
    ASSERT_TRUE(LoadImagesFromFile(File("out_" + std::to_string(i + 1) + ".png"), png)) << i;
    ASSERT_EQ(png.size(), 1u);
    EXPECT_TRUE(SamePixels(png[0], FTwo[size_t(i)])) << i;
  }

  // This target can hold several pictures, so one file keeps the given name and the message gives
  // the count instead.
  run = Image({"convert", Q("two.cif"), Q("copy.rci")});
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(run.Output, "Wrote " + File("copy.rci") + " (2 images)\n");
  TImageDataList copy;
  ASSERT_TRUE(LoadImagesFromFile(File("copy.rci"), copy));
  ASSERT_EQ(copy.size(), 2u);
  for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(SamePixels(copy[i], FTwo[i])) << i;
}

TEST_F(ImageCommandsTest, ErrorsExitNonZeroAndWriteNothing) {
  // A PNG signature, then a header chunk longer than the file.
  std::ofstream(File("broken.png"), std::ios::binary).write("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  std::ofstream(File("noise.xyz"), std::ios::binary) << "not a picture";
  // The second of two pictures cannot be written: the first is not left behind either.
  fs::create_directory(File("split_2.png"));
  // Taken after all inputs are in place, including the directory that blocks split_2.png, so any
  // later difference comes from the command.
  const std::set<std::string> before = Files();
  // Wrong arguments exit with 2 and print the usage; a failure while reading or writing exits with
  // 1. The two.cif to out.gif case fails because GIF can be read but not saved, as the format list
  // below also shows.
  const struct {
    QStringList Args;
    int Exit;
    std::string Says;
  } cases[] = {
      {{"info"}, 2, "Usage: tarnvale image info FILE"},
      {{"convert", Q("a.png")}, 2, "Usage: tarnvale image convert IN OUT"},
      {{"info", Q("missing.png")}, 1, "file not found: " + File("missing.png")},
      {{"info", Q("noise.xyz")}, 1, "no image format recognises " + File("noise.xyz")},
      {{"convert", Q("missing.png"), Q("out.png")}, 1, "file not found"},
      {{"convert", Q("a.png"), Q("out.xyz")}, 1, "no image format can save " + File("out.xyz")},
      {{"convert", Q("two.cif"), Q("out.gif")}, 1, "no image format can save"},
      {{"convert", Q("broken.png"), Q("out.bmp")}, 1, "a chunk runs past the end of the file"},
      {{"convert", Q("two.cif"), Q("split.png")}, 1, "split_2.png"},
  };
  for (const auto& c : cases) {
    const std::string args = c.Args.join(' ').toStdString();
    const TToolRun run = Image(c.Args);
    EXPECT_EQ(run.ExitCode, c.Exit) << args;
    EXPECT_NE(run.Output.find(c.Says), std::string::npos) << args << ": " << run.Output;
    EXPECT_EQ(run.Output.find("Wrote"), std::string::npos) << args;
    // Checked after every case, so a leftover such as split_1.png is first reported under the case
    // that made it.
    EXPECT_EQ(Files(), before) << args;
  }
}

TEST_F(ImageCommandsTest, FormatsListsWhatTheLibraryReadsAndWrites) {
  const TToolRun run = Image({"formats"});
  EXPECT_EQ(run.ExitCode, 0);
  // The columns stand for reading, writing and holding several pictures, with a dash for what a
  // format lacks. PNG has no m, which is why convert splits for it.
  for (const char* line : {"rw-  Portable Network Graphics  (*.png)\n", "rwm  Windows Icon  (*.ico)\n",
                           "rwm  Legacy MultiImage  (*.cif *.rci)\n", "r-m  Graphics Interchange Format  (*.gif)\n"}) {
    EXPECT_NE(run.Output.find(line), std::string::npos) << line << run.Output;
  }
}

TEST_F(ImageCommandsTest, InfoReadsKitImagesAndFontsWithTheKitsReader) {
  // Uses a font from the built Data folder, not a file made by the fixture, so that folder has to
  // exist before this test runs.
  const fs::path data = fs::path(TARN_BIN_DIR) / "Data" / "Common" / "Interface";
  const TToolRun font = Image({"info", QString::fromStdString((data / "Segoe16.phfnt").string())});
  EXPECT_EQ(font.ExitCode, 0) << font.Output;
  EXPECT_NE(font.Output.find("Format: Kit font (phfnt)\n"), std::string::npos) << font.Output;
  EXPECT_NE(font.Output.find("Texture: 256 x 256"), std::string::npos) << font.Output;
}

}  // namespace
