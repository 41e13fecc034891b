/*
 * Feeds image files built in memory to the loader and checks the pattern table, texture
 * coordinates, texture lifetime and drawing. Two kinds of failure are kept apart: a wrong header
 * or pattern count is logged, while a file that ends too early raises an error, and both leave the
 * image empty. A recording context stands in for the graphics driver and counts live textures. The
 * shared log is cleared before the fixture's tests so that its entries can be counted.
 */
#include <gtest/gtest.h>

#include "Errors.h"
#include "KitFiles.h"
#include "KitImage.h"
#include "KitLog.h"
#include "KitRecording.h"

namespace {
class KitImageTest : public ::testing::Test {
protected:
  void SetUp() override { KitLog().Clear(); }
  TKitRecordingContext Context;
  TKitContextScope Scope{&Context};
};

void Load(TKitImage& image, const TKitBytes& bytes) {
  TKitStream stream(bytes.Data);
  image.LoadFromStream(stream);
}
}  // namespace

TEST(KitStream, KitStringsAndBounds) {
  TKitStream ok(TKitBytes().Str("").Str("Ab").Data);
  EXPECT_EQ(ok.ReadKitString(), "");
  EXPECT_EQ(ok.ReadKitString(), "Ab");
  EXPECT_EQ(ok.Remaining(), 0);

  // The length says 3, low byte first, while two bytes follow. The error is caught by hand because
  // its message is compared, not just its type.
  TKitStream tooLong(TKitBytes().U8(3).U8(0).Raw("ab").Data);
  try {
    tooLong.ReadKitString();
    FAIL() << "no error";
  } catch (const EStreamError& e) {
    EXPECT_STREQ(e.what(), "Stream read errror: String length larger then stream length");
  }
  TKitStream shortInt(std::vector<uint8_t>{1, 2, 3});
  EXPECT_THROW(shortInt.ReadI32(), EStreamError);
  // A failed read takes nothing, so the three bytes are still unread.
  EXPECT_EQ(shortInt.Position(), 0);
  EXPECT_EQ(TKitStream(TKitBytes().I64(-2).Data).ReadI64(), -2);
}

TEST_F(KitImageTest, PatternsInFileOrderAndThePicturesOwnSize) {
  TKitImage image;
  Load(image, KitImageFile({{"head", 0, 0, 8, 4}, {"", 10, 2, 10, 8}, {"tail", 19, 9, 1, 1}}, PngBytes(20, 10)));
  ASSERT_EQ(image.PatternCount(), 3);
  EXPECT_EQ(image.Name(), "Sample");
  EXPECT_EQ(image.Width(), 20);  // the stored 999 x 999 is superseded
  EXPECT_EQ(image.Height(), 10);
  const std::string names[] = {"head", "", "tail"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(image.Patterns(i).Name, names[i]);
    EXPECT_EQ(image.Patterns(i).PivotX, 0);
    EXPECT_EQ(image.Patterns(i).PivotY, 0);
  }
  EXPECT_EQ(image.Patterns(1).X, 10);
  EXPECT_EQ(image.Patterns(1).Height, 8);
  // In a 20 x 10 picture, X 10 and width 10 give 10 / 20 = 0.5 and 20 / 20 = 1; Y 2 and height 8
  // give 2 / 10 = 0.2 and 10 / 10 = 1.
  EXPECT_EQ(image.Quads()[1], (TKitQuad{0, 0, 10, 8, 0.5f, 0.2f, 1.0f, 1.0f}));
  ASSERT_NE(image.Texture(), nullptr);
  EXPECT_EQ(image.Texture()->Pixels().pixel(7, 3), qRgb(7, 3, 0x40));
  EXPECT_EQ(Context.LiveTextures(), 1);
  EXPECT_TRUE(KitLog().Entries().empty());

  Load(image, KitImageFile({}, PngBytes(4, 4)));
  EXPECT_EQ(image.PatternCount(), 0);
  EXPECT_EQ(Context.LiveTextures(), 1);  // the first texture was freed
}

TEST_F(KitImageTest, RefusedFilesLeaveTheImageEmpty) {
  // The last two rows end right after the pattern count, so the count has to be refused before a
  // pattern is read; otherwise the short stream would raise an error instead of being logged.
  const struct {
    TKitBytes Bytes;
    std::string Message;
  } cases[] = {
      {KitImageFile({}, PngBytes(2, 2), "PHXFNT"), "Not a valid kit image."},
      {KitImageFile({}, PngBytes(2, 2), "phximg"), "Not a valid kit image."},
      {KitImageFile({}, PngBytes(2, 2), "PHXIMG", 2), "Image version missmatch."},
      {KitImageFile({}, PngBytes(2, 2), "PHXIMG", 0), "Image version missmatch."},
      {TKitBytes().Raw("PHXIMG").I32(1).Str("n").I32(1).I32(1).I32(4097), "Pattern count 4097 out of range."},
      {TKitBytes().Raw("PHXIMG").I32(1).Str("n").I32(1).I32(1).I32(-1), "Pattern count -1 out of range."},
  };
  for (const auto& c : cases) {
    KitLog().Clear();
    TKitImage image;
    // A good file goes in first, so the empty image afterwards shows that the refusal dropped the
    // old contents.
    Load(image, KitImageFile({{"p", 0, 0, 1, 1}}, PngBytes(3, 3)));
    Load(image, c.Bytes);
    EXPECT_EQ(image.PatternCount(), 0) << c.Message;
    EXPECT_EQ(image.Texture(), nullptr) << c.Message;
    EXPECT_EQ(image.Width(), 0) << c.Message;
    ASSERT_EQ(KitLog().Entries().size(), 1u) << c.Message;
    EXPECT_EQ(KitLog().Entries()[0].Message, c.Message);
    EXPECT_EQ(KitLog().Entries()[0].Level, llCritical);
    EXPECT_EQ(KitLog().Entries()[0].Source, "TKitImage.LoadFromStream");
  }
}

TEST_F(KitImageTest, EveryTruncationRaisesAndLeavesItEmpty) {
  const TKitBytes full = KitImageFile({{"a", 0, 0, 2, 2}, {"bb", 1, 1, 1, 1}}, PngBytes(2, 2));
  // Covers every cut from no bytes at all to one byte short, so each field of the format is
  // missing or incomplete at some point.
  for (std::size_t length = 0; length < full.Data.size(); ++length) {
    TKitImage image;
    Load(image, KitImageFile({{"p", 0, 0, 1, 1}}, PngBytes(3, 3)));
    TKitStream stream(std::vector<uint8_t>(full.Data.begin(), full.Data.begin() + std::ptrdiff_t(length)));
    EXPECT_THROW(image.LoadFromStream(stream), EStreamError) << length;
    EXPECT_EQ(image.PatternCount(), 0);
    EXPECT_EQ(image.Texture(), nullptr);
  }
}

TEST_F(KitImageTest, UndecodablePictureGivesNoTexture) {
  TKitImage image;
  Load(image, KitImageFile({{"p", 0, 0, 4, 4}}, {'n', 'o', 'p', 'e'}));
  EXPECT_EQ(image.Texture(), nullptr);
  EXPECT_EQ(image.PatternCount(), 1);
  // Without a picture there is no width to divide by; 4 / 0 would give infinity, and the
  // coordinate stays 0 instead.
  EXPECT_EQ(image.Quads()[0].U1, 0.0f);
}

TEST(KitContext, TexturesWaitForAContextAndFollowTheCurrentOne) {
  // Uses no fixture because it has to start with no current context.
  ASSERT_EQ(KitContext(), nullptr);
  TKitImage image;
  TKitStream stream(KitImageFile({}, PngBytes(2, 2)).Data);
  image.LoadFromStream(stream);  // no context yet: the pixels wait
  ASSERT_NE(image.Texture(), nullptr);
  EXPECT_EQ(image.Texture()->Handle(), 0u);
  image.AssignPicture(QImage(5, 3, QImage::Format_RGB32));
  // The file had no patterns; assigning a picture supplies pattern 0 with the picture's width.
  EXPECT_EQ(image.Patterns(0).Width, 5);

  auto first = std::make_unique<TKitRecordingContext>();
  auto second = std::make_unique<TKitRecordingContext>();
  SetKitContext(first.get());
  image.Draw(0, 1, 1);  // uploaded where it is first drawn
  EXPECT_EQ(first->LiveTextures(), 1);
  ASSERT_EQ(first->Records().size(), 1u);
  EXPECT_EQ(first->TextureSize(first->Records()[0].Texture), (TKitRect{0, 0, 5, 3}));

  SetKitContext(second.get());
  image.Draw(0, 1, 1);
  EXPECT_EQ(second->LiveTextures(), 1);
  EXPECT_EQ(first->LiveTextures(), 1);  // not current: its copy is freed once it is current again
  SetKitContext(first.get());
  EXPECT_EQ(first->LiveTextures(), 0);

  SetKitContext(second.get());
  second.reset();  // the surface goes away before the picture
  // Destroying the current context leaves none current, so the Draw and Clear below have to work
  // without one.
  EXPECT_EQ(KitContext(), nullptr);
  image.Draw(0, 1, 1);
  image.Clear();  // must not reach the destroyed context
  EXPECT_EQ(image.Texture(), nullptr);
  EXPECT_EQ(first->LiveTextures(), 0);
}

TEST_F(KitImageTest, PatternTableAndDrawing) {
  TKitImage image;
  image.SetPatternCount(5000);
  EXPECT_EQ(image.PatternCount(), TKitImage::MaxSetPatternCount);
  image.SetPatternCount(-3);
  EXPECT_EQ(image.PatternCount(), 0);
  EXPECT_THROW(image.Patterns(0), EListError);

  image.AssignPicture(QImage(40, 20, QImage::Format_ARGB32));
  TKitPattern& p = image.Patterns(0);
  p = {"", 10, 0, 20, 10, 5, 2};
  // The pattern was changed in place, so the quads are rebuilt from it before drawing.
  image.Build();
  image.Draw(0, 100, 50);
  // The pivot (5, 2) lands on (100, 50), so the corner is (95, 48). U runs from 10 / 40 to 30 /
  // 40.
  EXPECT_EQ(Context.LastQuad(), (TKitQuad{95, 48, 115, 58, 0.25f, 0.0f, 0.75f, 0.5f}));
  image.DrawStretched(0, 100, 50, 40, 20);
  // Doubling the 20 x 10 pattern doubles the pivot to (10, 4), so the corner moves to (90, 46).
  EXPECT_EQ(Context.LastQuad(), (TKitQuad{90, 46, 130, 66, 0.25f, 0.0f, 0.75f, 0.5f}));
  image.Draw(1, 0, 0);  // no such pattern: nothing drawn
  EXPECT_EQ(Context.QuadsDrawn(), 2);
  try {
    image.SaveToStream();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "The default implementation of TKitImage doesnt store any pixeldata, thus saving is not supported.");
  }
}

TEST_F(KitImageTest, ImageListLooksUpExactly) {
  TKitImageList list;
  for (const char* name : {"Tiles\\Grass.png", "tiles\\grass.png"}) {
    auto image = std::make_unique<TKitImage>();
    image->SetName(name);
    list.Add(std::move(image));
  }
  EXPECT_EQ(list.Find("tiles\\grass.png"), list.Images(1));
  EXPECT_EQ(list.Find("Tiles\\Grass.png"), list.Images(0));
  // Has to come before the failed lookup, which adds an entry.
  EXPECT_TRUE(KitLog().Entries().empty());
  EXPECT_EQ(list.Find("TILES\\GRASS.PNG"), nullptr);
  EXPECT_TRUE(KitLog().Contains("Image TILES\\GRASS.PNG not found."));
  EXPECT_THROW(list.Images(2), EListError);
}
