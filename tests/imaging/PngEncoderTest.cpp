// The multi-threaded PNG encoder: files that a strict reader accepts and that decode to the same pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <QBuffer>
#include <zlib.h>

#include "ImageFileFormat.h"
#include "Images.h"
#include "PngEncoder.h"
#include "SamePixels.h"

namespace {

uint32_t U32BE(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

// Walks the chunks checking lengths and CRCs, then inflates the joined IDAT data (zlib checks the
// Adler-32) and returns the filtered rows; fails the test on any fault.
std::vector<uint8_t> InflatedRows(const std::vector<uint8_t>& file, size_t expected, int& idatChunks) {
  const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(file.size() > 8 && std::memcmp(file.data(), signature, 8) == 0);
  std::vector<uint8_t> zdata;
  std::string types;
  idatChunks = 0;
  for (size_t at = 8; at < file.size();) {
    EXPECT_LE(at + 12, file.size());
    if (at + 12 > file.size()) return {};
    const uint32_t length = U32BE(&file[at]);
    EXPECT_LE(at + 12 + length, file.size());
    if (at + 12 + length > file.size()) return {};
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    EXPECT_EQ(U32BE(&file[at + 8 + length]), uint32_t(crc32_z(0, &file[at + 4], length + 4))) << type;
    if (type == "IDAT") {
      zdata.insert(zdata.end(), &file[at + 8], &file[at + 8 + length]);
      ++idatChunks;
    }
    if (types.empty() || types.substr(types.size() - 4) != type) types += type;
    at += 12 + length;
  }
  EXPECT_EQ(types, "IHDRIDATIEND");
  std::vector<uint8_t> rows(expected + 1);
  z_stream z{};
  inflateInit(&z);
  z.next_in = zdata.data();
  z.avail_in = uInt(zdata.size());
  z.next_out = rows.data();
  z.avail_out = uInt(rows.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  EXPECT_EQ(z.avail_in, 0u) << "bytes after the end of the stream";
  rows.resize(rows.size() - z.avail_out);
  inflateEnd(&z);
  EXPECT_EQ(rows.size(), expected);
  return rows;
}

// A map-like picture of 32-pixel tiles, (7 x + 3 y) mod 5 across: tiles of hashed noise (which favours
// no filter and repeats, so deflate's matches reach back across the cuts between runs), of a gradient
// (which favours the predicting filters) and nearly transparent ones (alpha 0..6 keeps its colour).
TImageData Pattern(int width, int height, TImageFormat format) {
  TImageData image(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t kind = uint32_t(7 * (x / 32) + 3 * (y / 32)) % 5;
      const uint32_t u = uint32_t(x % 32), v = uint32_t(y % 32);
      uint32_t argb;
      if (kind <= 2) {
        argb = ((u * 2654435761u) ^ (v * 40503u) ^ (kind * 0x9E3779B9u)) * 2246822519u;
      } else if (kind == 3) {
        argb = 0x80000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t((x + y) & 0xFF);
      } else {
        argb = 0x00204060u | uint32_t(y % 7) << 24;
      }
      image.SetPixelARGB(x, y, argb);
    }
  return image;
}

}  // namespace

TEST(PngEncoder, DecodesToTheSamePixelsWhateverTheThreads) {
  const struct {
    int Width, Height;
    TImageFormat Format;
  } cases[] = {
      {1, 1, ifA8R8G8B8}, {1, 1, ifR8G8B8}, {3, 2, ifA8R8G8B8}, {5, 3, ifR8G8B8},
      // Several runs of rows, the last one short.
      {1001, 700, ifA8R8G8B8}, {999, 1013, ifR8G8B8},
      // Two rows just over deflate's window: a run is primed with nearly all of the rows before it.
      {4096, 130, ifA8R8G8B8}, {5462, 70, ifR8G8B8}, {3072, 256, ifA8R8G8B8},
      // Rows longer than a run.
      {300001, 2, ifA8R8G8B8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height) +
                 (c.Format == ifA8R8G8B8 ? " with alpha" : " without alpha"));
    const TImageData image = Pattern(c.Width, c.Height, c.Format);
    const std::vector<uint8_t> file = EncodePng(image, {6, 1});
    EXPECT_EQ(EncodePng(image, {6, 7}), file) << "the bytes depend on the threads";
    const size_t rowBytes = size_t(c.Width) * (c.Format == ifA8R8G8B8 ? 4 : 3) + 1;
    int idatChunks = 0;
    const auto rows = InflatedRows(file, rowBytes * c.Height, idatChunks);
    for (size_t y = 0; y < rows.size() / rowBytes; ++y) EXPECT_LE(rows[y * rowBytes], 4) << "filter of row " << y;

    const TImageData decoded(QImage::fromData(file.data(), int(file.size()), "png"));
    EXPECT_EQ(decoded.Format(), c.Format);
    EXPECT_TRUE(SamePixels(decoded, image));
  }
}

TEST(PngEncoder, FilesAreAsSmallAsQtsAndEveryLevelDecodes) {
  const TImageData image = Pattern(640, 480, ifA8R8G8B8);
  QByteArray qt;
  QBuffer buffer(&qt);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.QtImage().save(&buffer, "png"));
  const auto ours = EncodePng(image);
  EXPECT_LT(double(ours.size()), 1.05 * double(qt.size()));
  for (const int level : {1, 9}) {
    SCOPED_TRACE(level);
    const auto file = EncodePng(image, {level, 3});
    EXPECT_TRUE(SamePixels(TImageData(QImage::fromData(file.data(), int(file.size()), "png")), image));
  }
}

TEST(PngEncoder, PngFilesSaveTrueColourOursAndPalettesThroughQt) {
  const std::string dir = ::testing::TempDir();
  for (const TImageFormat format : {ifA8R8G8B8, ifR8G8B8, ifIndex8}) {
    SCOPED_TRACE(int(format));
    TImageData image = Pattern(37, 19, format == ifIndex8 ? ifA8R8G8B8 : format);
    if (format == ifIndex8) image.ConvertTo(ifIndex8);
    const std::string file = dir + "/saved.png";
    TSingleImage(image).SaveToFile(file);
    TSingleImage loaded;
    loaded.LoadFromFile(file);
    EXPECT_TRUE(SamePixels(loaded, image));
    std::remove(file.c_str());
  }
  EXPECT_THROW(EncodePng(TImageData(2, 2, ifIndex8)), EImagingError);
  EXPECT_THROW(EncodePng(TImageData()), EImagingError);
}

TEST(PngEncoder, RowsHandedOverInStripsGiveTheSameFile) {
  const TImageData image = Pattern(3072, 300, ifA8R8G8B8);
  const auto whole = EncodePng(image, {6, 4});
  // Strips of uneven heights, each a picture of its own whose rows start part-way down.
  TPngRowEncoder encoder(3072, 300, true, {6, 4});
  for (int top = 0, height = 1; top < 300; top += height, height = height * 3 + 1) {
    height = std::min(height, 300 - top);
    const TImageData strip = image.CopyRect(0, top - std::min(top, 5), 3072, height + std::min(top, 5));
    encoder.AddRows(strip, std::min(top, 5), height);
  }
  EXPECT_EQ(encoder.Finish(), whole);
  EXPECT_THROW(encoder.Finish(), EImagingError);

  TPngRowEncoder refusing(3072, 300, true, {6, 4});
  EXPECT_THROW(refusing.AddRows(Pattern(3072, 2, ifR8G8B8), 0, 1), EImagingError);    // no alpha
  EXPECT_THROW(refusing.AddRows(Pattern(3071, 2, ifA8R8G8B8), 0, 1), EImagingError);  // narrower
  EXPECT_THROW(refusing.AddRows(image, 299, 2), EImagingError);                       // past the source
  refusing.AddRows(image, 0, 200);
  EXPECT_THROW(refusing.AddRows(image, 0, 101), EImagingError);  // past the picture's bottom
  EXPECT_THROW(refusing.Finish(), EImagingError);                // rows missing
  EXPECT_THROW(TPngRowEncoder(0, 5, true), EImagingError);
}
