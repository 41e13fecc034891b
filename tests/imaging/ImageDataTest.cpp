/*
 * Checks the in-memory picture class: creation, size limits, conversion between the three pixel
 * formats, copying and replacing rectangles, resizing and filling. Argb builds a small picture
 * from a list of colours and PixelsOf reads one back in the same row-by-row order, so an expected
 * result can be written as a plain list. Pixels are compared as 32-bit ARGB values whatever the
 * storage format, which is why pictures without alpha read back with 0xFF in the top byte.
 */
#include <gtest/gtest.h>

#include "ImageData.h"

namespace {

// Entry 0 is fully transparent and the other three are opaque greys in steps of 0x55, so index 0
// can be told apart from opaque black.
const TPalette Gray4 = {0x00000000u, 0xFF555555u, 0xFFAAAAAAu, 0xFFFFFFFFu};

// The list must hold at least w * h colours, as the iterator is advanced without a check against
// its end.
TImageData Argb(int w, int h, std::initializer_list<TColor32> pixels) {
  TImageData image(w, h, ifA8R8G8B8);
  auto it = pixels.begin();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.SetPixelARGB(x, y, *it++);
  return image;
}

std::vector<TColor32> PixelsOf(const TImageData& image) {
  std::vector<TColor32> out;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) out.push_back(image.PixelARGB(x, y));
  return out;
}

TEST(ImageData, NewPicturesAreZeroedAndDescribeThemselves) {
  struct Case {
    TImageFormat Format;
    const char* Description;
    TColor32 Pixel;
  };
  // The sizes show that rows are not padded: 3 * 2 * 3 = 18 bytes for RGB, where rows aligned to 4
  // bytes would take 24. Zeroed memory reads as opaque black through the default palette and in
  // RGB, but as transparent in ARGB.
  for (const Case& c : {Case{ifIndex8, "3 x 2, 8-bit indexed, 6 bytes", 0xFF000000u},
                        Case{ifR8G8B8, "3 x 2, 24-bit RGB, 18 bytes", 0xFF000000u},
                        Case{ifA8R8G8B8, "3 x 2, 32-bit ARGB, 24 bytes", 0x00000000u}}) {
    const TImageData image(3, 2, c.Format);
    EXPECT_EQ(image.Format(), c.Format);
    EXPECT_EQ(image.Description(), c.Description);
    EXPECT_EQ(image.PixelARGB(2, 1), c.Pixel);
  }
  EXPECT_EQ(TImageData().Description(), "empty image");
  EXPECT_TRUE(TImageData(0, 5, ifR8G8B8).Empty());
  EXPECT_EQ(TImageData(1, 1, ifIndex8).Palette().size(), 256u);
}

TEST(ImageData, RefusesSizesThatWouldExhaustMemory) {
  EXPECT_THROW(TImageData(-1, 4, ifR8G8B8), EImagingError);
  // 16384 * 16384 pixels of 4 bytes are 2^30 bytes, one gibibyte.
  EXPECT_THROW(TImageData(1 << 14, 1 << 14, ifA8R8G8B8), EImagingError);
  TImageData image(2, 2, ifR8G8B8);
  EXPECT_THROW(image.Resize(1 << 14, 1 << 14, rfNearest), EImagingError);
  // Resize refuses a side of zero, although the constructor accepts one and yields an empty
  // picture.
  EXPECT_THROW(image.Resize(0, 3, rfNearest), EImagingError);
}

TEST(ImageData, ConversionsKeepColoursAndDropOrAddAlpha) {
  const TImageData source = Argb(2, 1, {0x80FF0000u, 0xFF00FF00u});
  TImageData rgb = source;
  rgb.ConvertTo(ifR8G8B8);
  EXPECT_EQ(PixelsOf(rgb), (std::vector<TColor32>{0xFFFF0000u, 0xFF00FF00u}));
  rgb.ConvertTo(ifA8R8G8B8);
  // Alpha lost in the step to RGB does not come back: 0x80 is now 0xFF.
  EXPECT_EQ(PixelsOf(rgb), (std::vector<TColor32>{0xFFFF0000u, 0xFF00FF00u}));
  EXPECT_EQ(PixelsOf(source), (std::vector<TColor32>{0x80FF0000u, 0xFF00FF00u})) << "copies are independent";

  TImageData indexed(2, 1, ifIndex8, Gray4);
  indexed.ScanLine(0)[0] = 0;
  indexed.ScanLine(0)[1] = 2;
  indexed.ConvertTo(ifA8R8G8B8);
  EXPECT_EQ(PixelsOf(indexed), (std::vector<TColor32>{0x00000000u, 0xFFAAAAAAu}));
}

TEST(ImageData, MapsToAPaletteByNearestColourIncludingAlpha) {
  // The first colour goes to entry 0 because of its alpha. For the others 0x50 is 5 away from
  // 0x55, 0xB0 is 6 away from 0xAA and 0xF0 is 15 away from 0xFF.
  TImageData image = Argb(4, 1, {0x00123456u, 0xFF505050u, 0xFFB0B0B0u, 0xFFF0F0F0u});
  image.ConvertTo(ifIndex8, Gray4);
  ASSERT_EQ(image.Format(), ifIndex8);
  EXPECT_EQ(image.Palette()[3], 0xFFFFFFFFu);
  const uint8_t* line = image.ScanLine(0);
  EXPECT_EQ(std::vector<int>(line, line + 4), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(NearestPaletteIndex({0xFF000000u, 0xFF000000u}, 0xFF000000u), 0) << "first of equals";
}

TEST(ImageData, FlipCopyAndReplaceRectangles) {
  TImageData image = Argb(2, 3, {1, 2, 3, 4, 5, 6});
  image.FlipVertical();
  EXPECT_EQ(PixelsOf(image), (std::vector<TColor32>{5, 6, 3, 4, 1, 2}));

  // After the flip the rows are 5 6, 3 4 and 1 2, so the part from (1, 1) that lies inside is one
  // column holding 4 and 2.
  EXPECT_EQ(PixelsOf(image.CopyRect(1, 1, 5, 5)), (std::vector<TColor32>{4, 2})) << "clipped to the picture";
  EXPECT_TRUE(image.CopyRect(5, 5, 2, 2).Empty());

  // Replacing writes every channel as it is (a transparent pixel stays transparent) and clips on
  // both pictures, whichever corner lies outside.
  struct Case {
    int DstX, DstY, SrcX, SrcY, W, H;
    std::vector<TColor32> Expected;
  };
  const TImageData patch = Argb(2, 2, {0x00AAAAAAu, 0xFFBBBBBBu, 0xFFCCCCCCu, 0xFFDDDDDDu});
  // Clipping on one side has to shift the other side too. In the third case source column -1 does
  // not exist, so the patch's first pixel lands at x = 1 and not at 0. The last case lies
  // completely to the right of the target and changes nothing.
  for (const Case& c : {Case{1, 0, 0, 0, 2, 2, {9, 0x00AAAAAAu, 9, 0xFFCCCCCCu, 9, 9}},
                        Case{-1, -1, 0, 0, 2, 2, {0xFFDDDDDDu, 9, 9, 9, 9, 9}},
                        Case{0, 2, -1, 0, 3, 3, {9, 9, 9, 9, 9, 0x00AAAAAAu}},
                        Case{0, 0, 1, 1, 4, 4, {0xFFDDDDDDu, 9, 9, 9, 9, 9}},
                        Case{2, 0, 0, 0, 2, 2, {9, 9, 9, 9, 9, 9}}}) {
    TImageData target = Argb(2, 3, {9, 9, 9, 9, 9, 9});
    target.ReplaceRect(c.DstX, c.DstY, patch, c.SrcX, c.SrcY, c.W, c.H);
    EXPECT_EQ(PixelsOf(target), c.Expected) << c.DstX << "," << c.DstY << " from " << c.SrcX << "," << c.SrcY;
  }

  TImageData rgbTarget(2, 1, ifR8G8B8);
  // The second row of the patch falls outside, and the transparent first pixel becomes opaque
  // because the target stores no alpha.
  rgbTarget.ReplaceRect(0, 0, patch);
  EXPECT_EQ(rgbTarget.Format(), ifR8G8B8);
  EXPECT_EQ(PixelsOf(rgbTarget), (std::vector<TColor32>{0xFFAAAAAAu, 0xFFBBBBBBu}));
}

TEST(ImageData, ResizesWithNearestAndBilinearFiltering) {
  TImageData nearest = Argb(2, 1, {0xFF000000u, 0xFFFFFFFFu});
  nearest.Resize(4, 2, rfNearest);
  EXPECT_EQ(PixelsOf(nearest), (std::vector<TColor32>{0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                                      0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu}));

  TImageData bilinear = Argb(3, 1, {0xFF000000u, 0xFF808080u, 0xFFFFFFFFu});
  bilinear.Resize(2, 1, rfBilinear);
  // Centres of the two output pixels sample at 0.25 and 1.75 of the three inputs.
  EXPECT_EQ(PixelsOf(bilinear), (std::vector<TColor32>{0xFF202020u, 0xFFDFDFDFu}));

  TImageData flat = Argb(3, 3, {7, 7, 7, 7, 7, 7, 7, 7, 7});
  flat.Resize(5, 2, rfBilinear);
  EXPECT_EQ(PixelsOf(flat), std::vector<TColor32>(10, 7));

  TImageData indexed(2, 1, ifIndex8, Gray4);
  indexed.ScanLine(0)[1] = 3;
  indexed.Resize(4, 1, rfBilinear);
  EXPECT_EQ(indexed.Format(), ifIndex8);
  // Compared with a picture built from the same four colours and not with Gray4 itself, since the
  // stored palette may be longer than the list given.
  EXPECT_EQ(indexed.Palette(), TImageData(1, 1, ifIndex8, Gray4).Palette());
}

TEST(ImageData, FillsRectanglesInEveryFormat) {
  for (TImageFormat format : {ifIndex8, ifR8G8B8, ifA8R8G8B8}) {
    TImageData image(3, 2, format, Gray4);
    // The rectangle covers rows -5 to 0 and columns 1 to 10, so after clipping only two pixels of
    // the top row are filled. The colour is exactly entry 2 of Gray4, which lets the indexed
    // picture hold it without rounding.
    image.FillRect(1, -5, 10, 6, 0xFFAAAAAAu);
    EXPECT_EQ(image.PixelARGB(0, 0), format == ifR8G8B8 ? 0xFF000000u : 0u);
    EXPECT_EQ(image.PixelARGB(2, 0), 0xFFAAAAAAu) << ImageFormatName(format);
    EXPECT_NE(image.PixelARGB(1, 1), 0xFFAAAAAAu) << "rows below the rectangle stay";
  }
}

}  // namespace
