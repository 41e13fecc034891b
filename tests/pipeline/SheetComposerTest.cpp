// The sheet composer with the real magnifiers and with stand-ins that fail in every way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QTemporaryDir>

#include "Images.h"
#include "SheetComposer.h"

namespace fs = std::filesystem;

namespace {
// Colours are 0xAARRGGBB. Magenta serves as the key that becomes transparent; Green has just 0x20
// of red and blue, so traces of magenta stand out against it.
constexpr TColor32 Magenta = 0xFFFF00FFu, Green = 0xFF208020u;

// 32 x 32, magenta around a green disc.
TImageData PieceSource() {
  TImageData image(32, 32, ifR8G8B8);
  // 15.5 is the middle of 0 to 31 and 100 the square of radius 10: pixel (16, 16) gives 0.5 and is
  // green, while (0, 0) gives 480.5 and is magenta.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      image.SetPixelARGB(x, y, (x - 15.5) * (x - 15.5) + (y - 15.5) * (y - 15.5) < 100 ? Green : Magenta);
  return image;
}

TSheetOptions InBinDir(bool transparent) {
  TSheetOptions options;
  options.Transparent = transparent;
  // Points to the folder of the built magnifiers, so these tests run the real programs.
  options.MagnifierDir = TARN_BIN_DIR;
  return options;
}

uint32_t Alpha(const TImageData& image, int x, int y) { return image.PixelARGB(x, y) >> 24; }
}  // namespace

TEST(MagnifierSheet, TransparentStripOfThreeSizes) {
  const TImageData sheet = ComposeSheet(PieceSource(), InBinDir(true));
  // The source, the 2x and the 4x picture stand side by side: 32 + 64 + 128 = 224. They begin at x
  // = 0, 32 and 96, and the tallest sets the height of 128.
  ASSERT_EQ(sheet.Width(), 224);
  ASSERT_EQ(sheet.Height(), 128);
  EXPECT_EQ(sheet.Format(), ifA8R8G8B8);
  // Centres of the disc at each size, and background and uncovered places.
  for (auto [x, y] : {std::pair{16, 16}, {64, 32}, {160, 64}}) EXPECT_EQ(sheet.PixelARGB(x, y), Green) << x;
  // The first four places are background inside the pictures, the other three lie below a picture.
  // All keep the magenta colour with alpha 0.
  for (auto [x, y] : {std::pair{0, 0}, {31, 31}, {33, 1}, {97, 126}, {10, 40}, {40, 100}, {95, 127}})
    EXPECT_EQ(sheet.PixelARGB(x, y), Magenta & 0x00FFFFFFu) << x << "," << y;
  int transparent = 0;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 224; ++x) transparent += Alpha(sheet, x, y) == 0;
  EXPECT_GT(transparent, 224 * 128 / 2);
}

TEST(MagnifierSheet, EdgesBlendedWithTheKeyKeepNoFringeOfIt) {
  // A diagonal edge between green and the magenta key.
  TImageData source(32, 32, ifR8G8B8);
  // Green fills the upper right, where x is more than 2 above y; the slanted edge makes the
  // magnifiers blend both colours.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) source.SetPixelARGB(x, y, x > y + 2 ? Green : Magenta);
  const TImageData sheet = ComposeSheet(source, InBinDir(true));
  int fringe = 0, partlyTransparent = 0;
  // Starts at x = 32 because the source picture is not magnified; the range covers the 2x picture
  // and the left half of the 4x one.
  for (int y = 0; y < 128; ++y)
    for (int x = 32; x < 160; ++x) {
      const TColor32 p = sheet.PixelARGB(x, y);
      // Fully transparent pixels still carry the key colour and would all count as fringe.
      if ((p >> 24) == 0) continue;
      // Counted to show that the edge is really blended; if every pixel were either opaque or
      // clear, the fringe check would prove little.
      partlyTransparent += (p >> 24) < 255;
      // Green has little red and blue; any magenta mixed in shows there.
      fringe += ((p >> 16) & 0xFF) > 0x30 || (p & 0xFF) > 0x30;
    }
  EXPECT_EQ(fringe, 0);
  EXPECT_GT(partlyTransparent, 0);
  // Flat areas stay as they were.
  EXPECT_EQ(sheet.PixelARGB(32 + 60, 2), Green);
  EXPECT_EQ(sheet.PixelARGB(96 + 120, 4), Green);
  // Place (2, 60) of the 2x picture comes from source pixel (1, 30), well inside the magenta.
  EXPECT_EQ(Alpha(sheet, 32 + 2, 60), 0u);
}

TEST(MagnifierSheet, OpaqueKeepsTheBackground) {
  const TImageData sheet = ComposeSheet(PieceSource(), InBinDir(false));
  for (auto [x, y] : {std::pair{0, 0}, {31, 31}, {33, 1}, {97, 126}}) EXPECT_EQ(sheet.PixelARGB(x, y), Magenta);
  // Only what no picture covers stays clear: below the source and below the 2x picture.
  for (auto [x, y] : {std::pair{10, 40}, {31, 127}, {40, 100}, {95, 64}}) EXPECT_EQ(Alpha(sheet, x, y), 0u);
}

TEST(MagnifierSheet, MagnifierFaultsAreReported) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  auto script = [&](const std::string& body) {
    // Both names get the same script, so the fault appears whichever magnifier is started first.
    for (const char* name : {"hq2x", "hq4x"}) {
      const std::string path = folder + "/" + name;
      std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
      // Without the right to execute, the script could not be started and each case would end in
      // the first message.
      fs::permissions(path, fs::perms::owner_all);
    }
  };
  // The row without a script must stay first: scripts stay in the folder, so later on it would no
  // longer be empty. The scripts take the source as $1 and the target as $2, so plain copying
  // returns a picture of the old size.
  const struct {
    std::string Script;  // empty: no magnifier at all
    std::string Message;
  } cases[] = {
      {"", "could not be started"},
      {"echo cannot magnify >&2; exit 3", "failed (exit code 3): cannot magnify"},
      {"exit 0", "wrote no picture"},
      {"printf 'not a picture' > \"$2\"", "wrote no picture"},
      {"cp \"$1\" \"$2\"", "wrote a 32 x 32 picture instead of"},
  };
  for (const auto& c : cases) {
    if (!c.Script.empty()) script(c.Script);
    TSheetOptions options;
    options.MagnifierDir = folder;
    try {
      ComposeSheet(PieceSource(), options);
      // Records the failure and goes on, so the remaining cases still run.
      ADD_FAILURE() << "no error for " << c.Script;
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(ComposeSheet(TImageData(), InBinDir(true)), Exception);
  // 1025 x 1 holds few pixels, so it is the width alone that is refused.
  EXPECT_THROW(ComposeSheet(TImageData(1025, 1, ifR8G8B8), InBinDir(true)), Exception);
}

TEST(MagnifierSheet, SavingFollowsTheChosenExtension) {
  QTemporaryDir dir;
  const TImageData sheet(7, 4, ifA8R8G8B8);
  const std::string orc = dir.path().toStdString() + "/Orc.png";
  // The chosen extension replaces the one in the name, and the path actually written is returned.
  EXPECT_EQ(SaveSheet(sheet, orc, "tga"), dir.path().toStdString() + "/Orc.tga");
  EXPECT_EQ(SaveSheet(sheet, orc), orc);
  TSingleImage back;
  ASSERT_TRUE(back.LoadFromFile(dir.path().toStdString() + "/Orc.tga"));
  EXPECT_EQ(back.Width(), 7);
  // The first call wrote only the .tga, so this file comes from the second call, which kept the
  // name as given.
  EXPECT_TRUE(fs::exists(orc));
}
