/*
 * Checks how the host's image manager turns picture files into entries, kit images, patterns and
 * textures, and how colours convert to and from packed ARGB. Each fixture test writes its pictures
 * under the Common folder of a temporary data directory and asks for them by backslash names
 * relative to that folder. A recording context stands in for a real drawing surface and counts
 * live textures. The manager and the kit's log outlive a single test, so the fixture clears them
 * before each one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../kit/KitFiles.h"
#include "GameBaseTestSupport.h"
#include "GameGraphics.h"
#include "GameHost.h"
#include "KitLog.h"
#include "KitRecording.h"
#include "TestPictures.h"

namespace {
// Pictures become textures only in a drawing context; the binary's tests share a headless one.
class THeadlessKitEnvironment : public ::testing::Environment {
public:
  // A context that is already installed is left in place, and TearDown removes the context only if
  // it is this one, so the two stay symmetrical.
  void SetUp() override {
    if (!KitContext()) SetKitContext(&FContext);
  }
  void TearDown() override {
    if (KitContext() == &FContext) SetKitContext(nullptr);
  }
  TKitRecordingContext FContext;
};
// Registered during static initialisation, which is before the tests run. GoogleTest owns and
// deletes the environment; the pointer is kept, cast back to its own type, so that the tests can
// reach FContext.
auto* const HeadlessKit =
    static_cast<THeadlessKitEnvironment*>(::testing::AddGlobalTestEnvironment(new THeadlessKitEnvironment));

class GameGraphicsTest : public ::testing::Test {
protected:
  void SetUp() override {
    GameHost().ImageManager->Clear();
    KitLog().Clear();
    WritePng(Data, "Common/Tiles/Grass.png", PieceStripWidth, PieceStripHeight);
    WritePng(Data, "Common/Interface/Buttons.png", 100, 70);
  }
  // Runs before Data is destroyed, so the images are dropped while their folder still exists.
  void TearDown() override { GameHost().ImageManager->Clear(); }

  // Counts the textures of this environment's context, so the numbers mean something only while
  // that context is the installed one.
  int Textures() const { return HeadlessKit->FContext.LiveTextures(); }

  TTempDataDir Data;
};

TKitRect Rect(const TKitPattern& p) { return {p.X, p.Y, p.Width, p.Height}; }
}  // namespace

TEST_F(GameGraphicsTest, PiecesShareOneKitImagePerFile) {
  TPieceImage* grass = GameHost().ImageManager->GetImage("Tiles\\Grass.png");
  // The log line is expected even though the picture loads, as the checks that follow show.
  EXPECT_TRUE(KitLog().Contains("Image Tiles\\Grass.png not found."));
  ASSERT_NE(grass->KitImage(), nullptr);
  EXPECT_EQ(grass->Name(), "Tiles\\Grass.png");
  ASSERT_EQ(grass->Image().ImageCount(), 1);
  EXPECT_EQ(grass->Image()[0].Width(), PieceStripWidth);
  const TKitImage* kit = grass->KitImage();
  EXPECT_EQ(kit->Name(), "Tiles\\Grass.png");
  ASSERT_EQ(kit->PatternCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Rect(kit->Patterns(i)), PieceStripPattern(i));
  // The patterns lie side by side in the strip: the second starts at 32 and is 64 wide, so the
  // third starts at 96.
  EXPECT_EQ(Rect(kit->Patterns(1)), (TKitRect{32, 0, 64, 64}));
  EXPECT_EQ(Rect(kit->Patterns(2)), (TKitRect{96, 0, 128, 128}));
  EXPECT_EQ(Textures(), 1);

  // The entries ignore letter case, the kit images do not.
  EXPECT_EQ(GameHost().ImageManager->GetImage("Tiles\\Grass.png"), grass);
  EXPECT_EQ(GameHost().ImageManager->GetImage("tiles\\grass.png"), grass);
  EXPECT_EQ(GameHost().ImageManager->Count(), 1);
  EXPECT_EQ(Textures(), 1);
  EXPECT_EQ(GameHost().ImageManager->GetKitImage("Tiles\\Grass.png"), kit);
  EXPECT_NE(GameHost().ImageManager->GetKitImage("tiles\\grass.png"), kit);
  // The lower-case request just above created a second kit image, because kit images are kept per
  // exact spelling.
  EXPECT_EQ(GameHost().ImageManager->KitImages().Count(), 2);

  GameHost().ImageManager->Clear();
  EXPECT_EQ(GameHost().ImageManager->Count(), 0);
  EXPECT_EQ(GameHost().ImageManager->KitImages().Count(), 0);
  EXPECT_EQ(Textures(), 0);
}

// An empty name, a missing file and a folder each give a usable entry with no picture, never a
// null pointer.
TEST_F(GameGraphicsTest, MissingPicturesGiveEmptyEntriesOnce) {
  Data.WriteBytes("Common/Tiles/Broken.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
  for (const char* name : {"", "Tiles\\Missing.png", "Tiles"}) {
    TPieceImage* entry = GameHost().ImageManager->GetImage(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_TRUE(entry->Image().Empty()) << name;
    ASSERT_NE(entry->KitImage(), nullptr) << name;
    EXPECT_EQ(entry->KitImage()->Texture(), nullptr) << name;
    EXPECT_EQ(entry->KitImage()->PatternCount(), 0) << name;
    // Taken after the first request, so an unchanged count shows that a failed load is remembered
    // and not repeated as a new kit image.
    const int kits = GameHost().ImageManager->KitImages().Count();
    EXPECT_EQ(GameHost().ImageManager->GetImage(name), entry) << name;
    EXPECT_EQ(GameHost().ImageManager->KitImages().Count(), kits) << name;
  }
  EXPECT_EQ(Textures(), 0);
}

// Patterns come from the file itself here, and the extension is recognised in either letter case.
// The second file fails the version check: the manager logs it and still returns a kit image,
// without a texture.
TEST_F(GameGraphicsTest, KitImageFilesBringTheirPatterns) {
  Data.WriteBytes("Common/Graphics/Cursor.PhxImg", KitImageFile({{"a", 0, 0, 4, 4}, {"b", 4, 0, 4, 4}}, PngBytes(8, 4)).Data);
  Data.WriteBytes("Common/Graphics/Bad.phximg", KitImageFile({}, PngBytes(8, 4), "PHXIMG", 2).Data);
  TKitImage* cursor = GameHost().ImageManager->GetKitImage("Graphics\\Cursor.PhxImg");
  EXPECT_EQ(cursor->Name(), "Graphics\\Cursor.PhxImg");
  ASSERT_EQ(cursor->PatternCount(), 2);
  EXPECT_EQ(cursor->Patterns(1).Name, "b");
  EXPECT_EQ(cursor->Width(), 8);

  TKitImage* bad = GameHost().ImageManager->GetKitImage("Graphics\\Bad.phximg");
  EXPECT_TRUE(KitLog().Contains("Image version missmatch."));
  EXPECT_EQ(bad->PatternCount(), 0);
  EXPECT_EQ(bad->Texture(), nullptr);
  EXPECT_EQ(GameHost().ImageManager->Count(), 0);  // kit images alone make no entries
}

// Only whole cells count, numbered row by row. A 100 by 70 picture holds 100 / 32 = 3 columns and
// 70 / 32 = 2 rows, so 6 patterns, and number 4 is row 1, column 1, at 32, 32.
TEST_F(GameGraphicsTest, GridPatterns) {
  GameHost().ImageManager->MakeGridPatterns("Interface\\Buttons.png", 32, 32);
  TKitImage* buttons = GameHost().ImageManager->GetKitImage("Interface\\Buttons.png");
  ASSERT_EQ(buttons->PatternCount(), 6);
  EXPECT_EQ(Rect(buttons->Patterns(4)), (TKitRect{32, 32, 32, 32}));
  EXPECT_EQ(Rect(buttons->Patterns(2)), (TKitRect{64, 0, 32, 32}));
  // This would give 7000 cells, so the count stops at the maximum. With 100 columns, number 101 is
  // row 1, column 1.
  GameHost().ImageManager->MakeGridPatterns("Interface\\Buttons.png", 1, 1);
  EXPECT_EQ(buttons->PatternCount(), TKitImage::MaxSetPatternCount);
  EXPECT_EQ(Rect(buttons->Patterns(101)), (TKitRect{1, 1, 1, 1}));
  // A zero or negative size leaves the former patterns alone, while a cell wider than the picture
  // gives none. That case has to come last because it clears the patterns the others expect to
  // find.
  for (auto [w, h] : {std::pair{0, 32}, {32, -1}, {101, 32}}) {
    GameHost().ImageManager->MakeGridPatterns("Interface\\Buttons.png", w, h);
    EXPECT_EQ(buttons->PatternCount(), w > 100 ? 0 : TKitImage::MaxSetPatternCount);
  }
}

TEST_F(GameGraphicsTest, PicturesLoadWithoutAContextAndUploadWhenDrawn) {
  TKitImage* grass = nullptr;
  {
    // With no context the texture object exists but its handle stays 0. The headless context is
    // back when the block ends, and the first Draw then uploads this one texture; the buttons
    // picture, not drawn, adds nothing to the count.
    TKitContextScope none(nullptr);
    grass = GameHost().ImageManager->GetImage("Tiles\\Grass.png")->KitImage();
    ASSERT_NE(grass->Texture(), nullptr);
    EXPECT_EQ(grass->Texture()->Handle(), 0u);
    EXPECT_EQ(grass->PatternCount(), 3);
    EXPECT_NE(GameHost().ImageManager->GetKitImage("Interface\\Buttons.png")->Texture(), nullptr);
  }
  const int before = Textures();
  grass->Draw(1, 0, 0);
  EXPECT_EQ(Textures(), before + 1);
  EXPECT_NE(grass->Texture()->Handle(), 0u);
}

TEST(GameGraphicsColors, ArgbConversions) {
  TKitColor c;
  ARGBToColor(0x80FF0000u, c);
  EXPECT_EQ(c, (TKitColor{1, 0, 0, 128 / 255.0f}));
  EXPECT_EQ(ColorToARGB(c), 0x80FF0000u);
  // The four bytes of 0x12345678 all differ, so a swapped channel would not survive the round
  // trip.
  for (uint32_t v : {0x00000000u, 0xFFFFFFFFu, 0x12345678u, 0xFE01807Fu}) {
    ARGBToColor(v, c);
    EXPECT_EQ(ColorToARGB(c), v) << std::hex << v;
  }
  // In the second row 2.0 * 255 = 510 = 0x1FE keeps 0xFE, and -1.0 * 255 = -255 keeps 0x01; values
  // wrap and are not clamped.
  const struct {
    TKitColor Color;
    uint32_t Argb;
  } rounding[] = {
      {{0.5f, 0.25f, 0.75f, 1}, 0xFF8040BFu},  // 127.5 goes to the even 128; 63.75 -> 64; 191.25 -> 191
      {{2.0f, -1.0f, 0, 0}, 0x00FE0100u},      // out of range keeps the low 8 bits
  };
  for (const auto& r : rounding) EXPECT_EQ(ColorToARGB(r.Color), r.Argb) << std::hex << r.Argb;
}
