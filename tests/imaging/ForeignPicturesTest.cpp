// Pictures as other programs write them: 16-bit and alpha bitmaps, icons, long animations, X pixmaps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Images.h"

namespace {

namespace fs = std::filesystem;
using TBytes = std::vector<uint8_t>;

// The folder is created on every call, so no test needs a set-up step. Files stay there
// afterwards, and tests that use the same name overwrite each other's file.
fs::path TempFile(const std::string& name) {
  const fs::path dir = fs::path(::testing::TempDir()) / "imaging_foreign";
  fs::create_directories(dir);
  return dir / name;
}

fs::path Write(const std::string& name, const TBytes& bytes) {
  const fs::path path = TempFile(name);
  // The stream is a temporary that is destroyed at the end of this statement, so the file is
  // flushed and closed before a caller opens it. An older file of that name is truncated.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return path;
}

// Low byte first, the order used in BMP, ICO and GIF files: 0x1234 becomes 34 12.
void Put16(TBytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void Put32(TBytes& b, uint32_t v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }

// A 2 x 1 bitmap of 16-bit pixels. Masks empty: plain RGB555; three masks after a 40-byte header;
// four masks inside a version 4 header.
TBytes Bitmap16(uint16_t left, uint16_t right, std::vector<uint32_t> masks) {
  const uint32_t headerSize = masks.size() == 4 ? 108 : 40;
  // The pixels begin after the 14-byte file header, the info header and, for three masks, 12 bytes
  // of masks behind it. That gives 54 without masks, 66 with three and 122 with four.
  const uint32_t offset = 14 + headerSize + (masks.size() == 3 ? 12 : 0);
  TBytes b = {'B', 'M'};
  // The file size is the offset plus 4, because two 16-bit pixels fill one row of exactly 4 bytes
  // and need no padding.
  Put32(b, offset + 4), Put32(b, 0), Put32(b, offset);
  Put32(b, headerSize), Put32(b, 2), Put32(b, 1), Put16(b, 1), Put16(b, 16);
  // Compression 0 means plain pixels and 3 means that the channel masks are given. The 2835 pixels
  // per metre are 72 dpi.
  Put32(b, masks.empty() ? 0 : 3), Put32(b, 4), Put32(b, 2835), Put32(b, 2835), Put32(b, 0), Put32(b, 0);
  for (uint32_t m : masks) Put32(b, m);
  // Only the version 4 header still needs filling here: 14 + 40 + 16 = 70 bytes are written and
  // zeros bring it to 122. In the other two cases the size already equals the offset.
  b.resize(offset, 0);
  Put16(b, left), Put16(b, right);
  return b;
}

// Channels must be stretched to 0..255 and not just shifted. In 0x4210 each 5-bit channel is 16 of
// 31, which scales to 132 or 0x84, while a plain shift would give 0x80 and turn white into 0xF8.
// In the last case 0x7C00 has its alpha bit clear, so that pixel is transparent.
TEST(ForeignPictures, SixteenBitBitmapsUseTheFullChannelRange) {
  struct Case {
    const char* Name;
    TBytes File;
    TColor32 Left, Right;
  } cases[] = {
      {"rgb555", Bitmap16(0x7FFF, 0x4210, {}), 0xFFFFFFFF, 0xFF848484},
      {"rgb565", Bitmap16(0xFFFF, 0xF800, {0xF800, 0x07E0, 0x001F}), 0xFFFFFFFF, 0xFFFF0000},
      {"argb1555", Bitmap16(0xFFFF, 0x7C00, {0x7C00, 0x03E0, 0x001F, 0x8000}), 0xFFFFFFFF, 0x00FF0000},
  };
  for (const auto& c : cases) {
    TSingleImage image;
    ASSERT_TRUE(image.LoadFromFile(Write(std::string(c.Name) + ".bmp", c.File).string())) << c.Name;
    EXPECT_EQ(image.PixelARGB(0, 0), c.Left) << c.Name;
    // A fully transparent pixel's colour does not matter.
    if ((c.Right >> 24) == 0) {
      EXPECT_EQ(image.PixelARGB(1, 0) >> 24, 0u) << c.Name;
    } else {
      EXPECT_EQ(image.PixelARGB(1, 0), c.Right) << c.Name;
    }
  }
}

TEST(ForeignPictures, BitmapsKeepTransparencyAndOpaquePicturesStayTwentyFourBit) {
  TImageData image(3, 2, ifA8R8G8B8);
  const TColor32 pixels[] = {0xFFFF0000u, 0x8000FF00u, 0x000000FFu, 0xFF102030u, 0xFFFFFFFFu, 0x40808080u};
  // Index i runs row by row over the 3 x 2 picture, so i = 4 is the pixel at (1, 1).
  for (int i = 0; i < 6; ++i) image.SetPixelARGB(i % 3, i / 3, pixels[i]);
  const fs::path withAlpha = TempFile("alpha.bmp");
  TSingleImage(image).SaveToFile(withAlpha.string());
  TSingleImage back;
  ASSERT_TRUE(back.LoadFromFile(withAlpha.string()));
  for (int i = 0; i < 6; ++i) {
    const TColor32 got = back.PixelARGB(i % 3, i / 3);
    if (pixels[i] >> 24) EXPECT_EQ(got, pixels[i]) << i;
    else EXPECT_EQ(got >> 24, 0u) << i;
  }
  std::ifstream in(withAlpha, std::ios::binary);
  // The first 34 bytes cover the 14-byte file header and the start of the info header. Byte 14 is
  // the low byte of the header size and byte 28 that of the bits per pixel.
  TBytes header(34);
  in.read(reinterpret_cast<char*>(header.data()), header.size());
  EXPECT_EQ(header[14], 108);  // version 4 header, with the alpha mask
  EXPECT_EQ(header[28], 32);

  TImageData opaque(2, 2, ifR8G8B8);
  const fs::path plain = TempFile("opaque.bmp");
  TSingleImage(opaque).SaveToFile(plain.string());
  std::ifstream in2(plain, std::ios::binary);
  in2.read(reinterpret_cast<char*>(header.data()), header.size());
  EXPECT_EQ(header[28], 24);
}

// An icon of two 32-bit pictures, 1 x 1 red and 2 x 2 green, as DIBs.
TBytes TwoPictureIcon() {
  // The height field of an icon's DIB counts the colour rows and the AND mask rows together, hence
  // size * 2. The six zero words complete the 40-byte header after the 16 bytes written first.
  auto dib = [](int size, uint32_t colour) {
    TBytes d;
    Put32(d, 40), Put32(d, size), Put32(d, size * 2), Put16(d, 1), Put16(d, 32);
    for (int i = 0; i < 6; ++i) Put32(d, 0);
    for (int i = 0; i < size * size; ++i) Put32(d, colour);
    for (int i = 0; i < size; ++i) Put32(d, 0);  // the AND mask, one padded row each
    return d;
  };
  const TBytes a = dib(1, 0xFFFF0000), b = dib(2, 0xFF00FF00);
  TBytes ico;
  Put16(ico, 0), Put16(ico, 1), Put16(ico, 2);
  // The pictures follow the 6-byte directory header and two 16-byte entries, so the first is at
  // 38. It has 40 + 4 + 4 = 48 bytes, which puts the second at 86.
  uint32_t offset = 6 + 2 * 16;
  for (const TBytes* d : {&a, &b}) {
    const uint8_t size = d == &a ? 1 : 2;
    ico.insert(ico.end(), {size, size, 0, 0});
    Put16(ico, 1), Put16(ico, 32), Put32(ico, static_cast<uint32_t>(d->size())), Put32(ico, offset);
    offset += static_cast<uint32_t>(d->size());
  }
  ico.insert(ico.end(), a.begin(), a.end());
  ico.insert(ico.end(), b.begin(), b.end());
  return ico;
}

TEST(ForeignPictures, IconsReadEveryPictureWhateverTheirName) {
  // Named like a legacy archive picture: the icon's signature wins over plausibility tests.
  for (const char* name : {"two.ico", "two.img", "two.cif"}) {
    TImageDataList images;
    TImageFileFormat* format = LoadImagesFromFile(Write(name, TwoPictureIcon()).string(), images);
    ASSERT_NE(format, nullptr) << name;
    EXPECT_EQ(format->Name(), "Windows Icon") << name;
    ASSERT_EQ(images.size(), 2u) << name;
    EXPECT_EQ(images[0].Width(), 1);
    EXPECT_EQ(images[1].Width(), 2);
    EXPECT_EQ(images[1].PixelARGB(1, 1), 0xFF00FF00u);
  }
  // Saved icons keep every picture.
  TImageDataList images;
  // This reads the file left by the first pass of the loop above, so the loop has to run first.
  LoadImagesFromFile(TempFile("two.ico").string(), images);
  SaveImagesToFile(TempFile("saved.ico").string(), images);
  TMultiImage saved;
  ASSERT_TRUE(saved.LoadFromFile(TempFile("saved.ico").string()));
  ASSERT_EQ(saved.ImageCount(), 2);
  EXPECT_EQ(saved[1].PixelARGB(1, 1), 0xFF00FF00u);
  // An uncompressed TGA starts with what could be a cursor's header; it stays a TGA.
  TImageData picture(4, 4, ifA8R8G8B8);
  TSingleImage(picture).SaveToFile(TempFile("cursor-like.tga").string());
  images.clear();
  TImageFileFormat* format = LoadImagesFromFile(TempFile("cursor-like.tga").string(), images);
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->Name(), "Truevision Targa Image");
}

// A GIF of Frames one-pixel frames.
TBytes LongAnimation(int frames) {
  // A 1 x 1 screen with a global table of two colours, black and white. The frames appended below
  // have no colour table of their own and use this one.
  TBytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF};
  for (int i = 0; i < frames; ++i) {
    gif.insert(gif.end(), {0x21, 0xF9, 4, 0, 1, 0, 0, 0});                      // 10 ms a frame
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0});  // one pixel of colour 0
  }
  gif.push_back(0x3B);
  return gif;
}

TEST(ForeignPictures, AnimationsCutShortByTheLimitSaySo) {
  struct Case {
    int Frames;
    size_t Images;
    bool Warned;
  } cases[] = {{3, 3, false}, {4096, 4096, false}, {4100, 4096, true}};
  for (const auto& c : cases) {
    TImageDataList images;
    std::vector<std::string> warnings;
    ASSERT_NE(LoadImagesFromFile(Write("long.gif", LongAnimation(c.Frames)).string(), images, false, &warnings),
              nullptr);
    EXPECT_EQ(images.size(), c.Images) << c.Frames;
    EXPECT_EQ(warnings.size(), c.Warned ? 1u : 0u) << c.Frames;
    if (c.Warned) {
      EXPECT_NE(warnings[0].find("Only the first 4096 pictures"), std::string::npos) << warnings[0];
    }
  }
}

TEST(ForeignPictures, XPixmapsAreRead) {
  // The first string gives width 2, height 1, two colours and one character per pixel. The row
  // "ab" is then a red pixel followed by one of colour None, which must load as transparent.
  const std::string xpm =
      "/* XPM */\nstatic char *p[] = {\n\"2 1 2 1\",\n\"a c #FF0000\",\n\"b c None\",\n\"ab\"\n};\n";
  TSingleImage image;
  ASSERT_TRUE(image.LoadFromFile(Write("p.xpm", TBytes(xpm.begin(), xpm.end())).string()));
  EXPECT_EQ(image.PixelARGB(0, 0), 0xFFFF0000u);
  EXPECT_EQ(image.PixelARGB(1, 0) >> 24, 0u);
}

}  // namespace
