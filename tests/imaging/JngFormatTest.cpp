/*
 * Builds small JNG files in memory and checks what LoadImagesFromStream makes of them. Jng()
 * writes the signature and chunks, taking its JPEG stream from Encode and its alpha data from a
 * PNG that IdatOf strips down to the compressed bytes. Good files must give one picture with the
 * expected format, size, colour and alpha; broken ones must throw EImagingError and leave the
 * image list empty.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>

#include "ImageFileFormat.h"
#include "JngFormat.h"
#include "PngChunks.h"

namespace {

std::vector<uint8_t> Encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  // Full quality keeps the JPEG near its source colour; PNG is lossless at any setting.
  writer.setQuality(100);
  EXPECT_TRUE(writer.write(image));
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The concatenated IDAT data of a PNG file.
std::vector<uint8_t> IdatOf(const std::vector<uint8_t>& png) {
  std::vector<uint8_t> out;
  // Starts after the 8-byte signature. A chunk has 12 bytes besides its data (length, type and
  // CRC), so one with 5 data bytes moves the position on by 17.
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    if (std::string(png.begin() + at + 4, png.begin() + at + 8) == "IDAT") {
      out.insert(out.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
    }
    at += 12 + length;
  }
  return out;
}

// A JNG file of an 8 x 4 flat orange picture, with an alpha column ramp when asked.
std::vector<uint8_t> Jng(bool alpha, bool cut = false) {
  QImage colour(8, 4, QImage::Format_RGB888);
  colour.fill(QColor(240, 120, 16));
  std::vector<uint8_t> jng = {0x8B, 'J', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> jhdr;
  AppendU32BE(jhdr, 8);
  AppendU32BE(jhdr, 4);
  // Colour type 14 announces an 8-bit alpha channel, 10 none. With width and height the header
  // data comes to 16 bytes.
  jhdr.insert(jhdr.end(), {static_cast<uint8_t>(alpha ? 14 : 10), 8, 8, 0, static_cast<uint8_t>(alpha ? 8 : 0), 0, 0, 0});
  AppendChunk(jng, "JHDR", jhdr);
  const std::vector<uint8_t> jpeg = Encode(colour, "jpeg");
  // The JPEG stream may be split over several chunks.
  AppendChunk(jng, "JDAT", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
  AppendChunk(jng, "JDAT", std::vector<uint8_t>(jpeg.begin() + jpeg.size() / 2, jpeg.end()));
  if (alpha) {
    QImage mask(8, 4, QImage::Format_Grayscale8);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x) mask.scanLine(y)[x] = static_cast<uchar>(x * 36);
    AppendChunk(jng, "IDAT", IdatOf(Encode(mask, "png")));
  }
  if (cut) {
    // IEND is not written yet, so the last chunk loses its 4 CRC bytes and 6 bytes of data.
    jng.resize(jng.size() - 10);
  } else {
    AppendChunk(jng, "IEND", {});
  }
  return jng;
}

TEST(JngFormat, ReadsColourAndAlpha) {
  for (bool alpha : {false, true}) {
    TImageStream stream(Jng(alpha));
    TImageDataList images;
    TImageFileFormat* format = LoadImagesFromStream(stream, images, false, "button.jng");
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->Name(), "JPEG Network Graphics");
    ASSERT_EQ(images.size(), 1u);
    const TImageData& image = images[0];
    EXPECT_EQ(image.Format(), alpha ? ifA8R8G8B8 : ifR8G8B8);
    EXPECT_EQ(image.Width(), 8);
    EXPECT_EQ(image.Height(), 4);
    const TColor32 c = image.PixelARGB(3, 2);
    // JPEG is lossy, hence the tolerance. Alpha is stored losslessly and compared exactly: column
    // 3 holds 3 * 36 = 108.
    EXPECT_NEAR(static_cast<int>((c >> 16) & 0xFF), 240, 6);
    EXPECT_NEAR(static_cast<int>((c >> 8) & 0xFF), 120, 6);
    EXPECT_NEAR(static_cast<int>(c & 0xFF), 16, 6);
    EXPECT_EQ(c >> 24, alpha ? 3u * 36 : 255u);
    if (alpha) {
      EXPECT_EQ(image.PixelARGB(0, 0) >> 24, 0u);
    }
  }
}

TEST(JngFormat, RefusesBrokenFiles) {
  std::vector<uint8_t> noHeader = {0x8B, 'J', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  AppendChunk(noHeader, "IEND", {});
  std::vector<uint8_t> longChunk = Jng(false);
  // This is the low byte of the big-endian length, which turns 16 into 255.
  longChunk[8 + 3] = 0xFF;  // JHDR claims more bytes than the file has
  for (const auto& file : {Jng(true, true), noHeader, longChunk}) {
    TImageStream stream(file);
    TImageDataList images;
    EXPECT_THROW(LoadImagesFromStream(stream, images, false, "x.jng"), EImagingError);
    EXPECT_TRUE(images.empty());
  }
}

}  // namespace
