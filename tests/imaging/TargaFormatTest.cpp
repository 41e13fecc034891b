/*
 * Checks the Targa reader on pictures small enough to spell out byte by byte. Targa() puts a
 * header in front of the given body, and Load() sends the bytes through the general stream loader,
 * so recognising the format is tested along with decoding it. The first test compares four pixels
 * for each variant of depth, row order and packing. The second separates headers that no format
 * claims from pixel data that ends too soon, which must throw.
 */
#include <gtest/gtest.h>

#include "ImageFileFormat.h"

namespace {

// An 18-byte header, optional colour map and pixel bytes: a 2 x 2 picture unless told otherwise.
std::vector<uint8_t> Targa(int type, int bits, int descriptor, std::vector<uint8_t> body, int mapLength = 0,
                           int mapBits = 0, int width = 2, int height = 2) {
  // Map length, width and height fill only the low byte of their 16-bit fields, so values up to
  // 255 can be given. The map flag in byte 1 follows from a nonzero map length.
  std::vector<uint8_t> b = {0, static_cast<uint8_t>(mapLength ? 1 : 0), static_cast<uint8_t>(type), 0, 0,
                            static_cast<uint8_t>(mapLength), 0, static_cast<uint8_t>(mapBits), 0, 0, 0, 0,
                            static_cast<uint8_t>(width), 0, static_cast<uint8_t>(height), 0,
                            static_cast<uint8_t>(bits), static_cast<uint8_t>(descriptor)};
  for (uint8_t byte : body) b.push_back(byte);
  return b;
}

TImageData Load(const std::vector<uint8_t>& bytes) {
  TImageStream stream(bytes);
  TImageDataList images;
  TImageFileFormat* format = LoadImagesFromStream(stream, images, false, "picture.tga");
  // An unclaimed stream, another format or a picture count other than one gives an empty image,
  // which the caller's Empty() check reports.
  if (!format || format->Name() != "Truevision Targa Image" || images.size() != 1) return {};
  return images[0];
}

TEST(TargaFormat, ReadsTheCommonVariantsUpright) {
  const TColor32 R = 0xFFFF0000u, G = 0xFF00FF00u, B = 0xFF0000FFu, W = 0xFFFFFFFFu;
  struct Case {
    const char* Name;
    std::vector<uint8_t> File;
    TImageFormat Format;
    std::vector<TColor32> TopLeftFirst;
  };
  // Pixels are stored blue first, so 0, 0, 255 is red. The 24-bit cases share one body, R G B W in
  // file order: descriptor 0 puts the first row at the bottom (B W above R G), 0x20 puts it at the
  // top, and 0x30 also mirrors the rows (G R above B W). In the colour-mapped case the body starts
  // with two map entries, red and blue, and the indices 1 0 0 1 follow.
  const Case cases[] = {
      {"24-bit bottom-up", Targa(2, 24, 0, {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}), ifR8G8B8, {B, W, R, G}},
      {"24-bit top-down", Targa(2, 24, 0x20, {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}), ifR8G8B8, {R, G, B, W}},
      {"right to left", Targa(2, 24, 0x30, {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}), ifR8G8B8, {G, R, W, B}},
      {"32-bit with alpha", Targa(2, 32, 0x28, {0, 0, 255, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), ifA8R8G8B8,
       {0x80FF0000u, 0, 0, 0}},
      {"32-bit, alpha bytes all zero", Targa(2, 32, 0x20, std::vector<uint8_t>(16, 0)), ifR8G8B8,
       {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u}},
      {"16-bit 5-5-5", Targa(2, 16, 0x20, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F}), ifR8G8B8, {R, G, B, W}},
      {"grey", Targa(3, 8, 0x20, {0, 255, 255, 0}), ifR8G8B8, {0xFF000000u, W, W, 0xFF000000u}},
      {"colour-mapped", Targa(1, 8, 0x20, {0, 0, 255, 255, 0, 0, 1, 0, 0, 1}, 2, 24), ifR8G8B8, {B, R, R, B}},
      // A run of three crossing the row end, then one raw pixel.
      {"run-length encoded", Targa(10, 24, 0x20, {0x82, 0, 0, 255, 0x00, 255, 0, 0}), ifR8G8B8, {R, R, R, B}},
  };
  for (const Case& c : cases) {
    const TImageData image = Load(c.File);
    ASSERT_FALSE(image.Empty()) << c.Name;
    EXPECT_EQ(image.Format(), c.Format) << c.Name;
    // Same order as TopLeftFirst: top row left to right, then the bottom row.
    const std::vector<TColor32> pixels = {image.PixelARGB(0, 0), image.PixelARGB(1, 0), image.PixelARGB(0, 1),
                                          image.PixelARGB(1, 1)};
    EXPECT_EQ(pixels, c.TopLeftFirst) << c.Name;
  }
}

TEST(TargaFormat, RefusesTruncatedAndImplausibleFiles) {
  // Implausible headers are not TGA at all; truncated pixel data is an error.
  for (const auto& file : {Targa(5, 24, 0, std::vector<uint8_t>(12)), Targa(2, 12, 0, std::vector<uint8_t>(12)),
                           Targa(2, 24, 0, {}, 0, 0, 0, 2)}) {
    TImageStream stream(file);
    TImageDataList images;
    // Type 5, 12 bits a pixel and a width of zero each rule the file out, and the result is null
    // instead of an exception.
    EXPECT_EQ(LoadImagesFromStream(stream, images, false, "x.tga"), nullptr);
  }
  for (const auto& file : {Targa(10, 24, 0, {0xFF, 0, 0}), Targa(10, 24, 0, {0x7F, 1, 2, 3}, 0, 0, 255, 255)}) {
    TImageStream stream(file);
    TImageDataList images;
    // The format is fetched by name and called directly, so the error comes from reading pixels,
    // not from recognition. 0xFF starts a run of 128 pixels but only two of its three colour bytes
    // follow; 0x7F announces 128 raw pixels and only one follows.
    EXPECT_THROW(FindImageFileFormatByName("Truevision Targa Image")->Load(stream, images), EImagingError);
  }
}

}  // namespace
