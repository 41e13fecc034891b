/*
 * Tests the reader for texture files, which hold a name and a directory of records. FileHeader
 * writes the record count and name, and OneRecord adds a directory entry and a record header,
 * after which each test appends pixel data in the layout it wants to check. The compression value
 * and frame count written by OneRecord select that layout: plain rows, sparse frames or row
 * tables. Offsets are measured from different starting points, so data moved in a builder needs
 * its offsets adjusted.
 */
#include <gtest/gtest.h>

#include "ArchiveImageryFixtures.h"

namespace {

// The name is cut to 24 characters and padded with zeros, so the header is 26 bytes whatever its
// length.
TBytes FileHeader(int records, const std::string& name) {
  TBytes b;
  b.U16(records).Text(name.substr(0, 24));
  return b.To(26);
}

// A texture file with one record at offset 26 + 20: header 28 bytes, data right after it.
TBytes OneRecord(int width, int height, int compression, int frames) {
  TBytes b = FileHeader(1, "Test");
  // The 46 is counted from the start of the file, whereas the 28 in the next line is counted from
  // the record, which puts the data at 74.
  b.U16(0).U32(46).To(46);
  b.U16(0).U16(0).U16(width).U16(height).U16(compression).Fill(4, 0).U32(28).U16(0).U16(frames);
  return b.To(46 + 28);
}

TEST(ArchiveImageryTexture, ContentTest) {
  TTextureFileFormat texture;
  ExpectContentTest(texture, {
      {"allowed name characters", FileHeader(3, "Walls (old) \"x\" 'y' +,-./\\_09az\t").Data, true},
      {"2048 records", FileHeader(2048, "A").Data, true},
      {"no records", FileHeader(0, "A").Data, false},
      {"too many records", FileHeader(2049, "A").Data, false},
      {"other character", FileHeader(1, "A*B").Data, false},
      {"short header", TBytes().U16(1).Text("AB").Data, false},
  });
}

TEST(ArchiveImageryTexture, SolidColourFilesAndNames) {
  TTextureFileFormat texture;
  struct Case {
    std::string Name, Cleaned;
    int FirstColour;
  };
  // Leading blanks and control characters are stripped from the name, and the name also sets the
  // first colour. Each further record takes the next index, so the second picture of "Blue stone"
  // is 129. One format object loads all three files, so TextureName must follow the latest load.
  for (const Case& c : {Case{" WALLS", "WALLS", 0}, Case{"\t\x01  Blue stone", "Blue stone", 128},
                        Case{"bricks b", "bricks b", 0}}) {
    const TImageDataList images = LoadWith(texture, FileHeader(3, c.Name).To(2586).Data);
    EXPECT_EQ(texture.TextureName(), c.Cleaned);
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].Width(), 16);
    EXPECT_EQ(images[0].ScanLine(15)[15], c.FirstColour) << c.Name;
    EXPECT_EQ(images[1].ScanLine(0)[0], c.FirstColour + 1) << c.Name;
  }
  // Files of these sizes are declined by returning false, not by throwing.
  for (size_t size : {46u, 126u, 266u}) {
    TImageStream stream(FileHeader(1, "A").To(size).Data);
    TImageDataList images;
    EXPECT_FALSE(texture.Load(stream, images)) << size;
    EXPECT_TRUE(images.empty());
  }
}

TEST(ArchiveImageryTexture, RawRowsAre256BytesApart) {
  TTextureFileFormat texture;
  TBytes file = OneRecord(3, 2, 0, 1);
  // 3 pixels and 253 filler bytes make one 256-byte step. The 9s must not appear in the picture,
  // and the last row needs no filler after it.
  file.Bytes({1, 2, 3}).Fill(253, 9).Bytes({4, 5, 6});
  const TImageDataList images = LoadWith(texture, file.Data);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(Row(images[0], 0), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(Row(images[0], 1), (std::vector<uint8_t>{4, 5, 6}));
  EXPECT_EQ(images[0].Palette(), ConvertRawPalette(LegacyPalette()));
}

TEST(ArchiveImageryTexture, SparseFrames) {
  TTextureFileFormat texture;
  // Two 3 x 2 frames; the second skips a pixel in each row.
  TBytes file = OneRecord(3, 2, 0, 2);
  // Offsets count from the start of this table. It takes 8 bytes, and the first frame a 4-byte
  // size plus two rows of 5, so the second frame is at 22.
  file.U32(8).U32(8 + 4 + 10);
  file.U16(3).U16(2).Bytes({0, 3, 1, 2, 3}).Bytes({0, 3, 4, 5, 6});
  // A row is a skip count, a copy count and the bytes to copy: 1, 2, 7, 8 leaves one pixel at 0
  // and then sets 7 and 8.
  file.U16(3).U16(2).Bytes({1, 2, 7, 8}).Bytes({2, 1, 9});
  const TImageDataList frames = LoadWith(texture, file.Data);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(Row(frames[0], 1), (std::vector<uint8_t>{4, 5, 6}));
  EXPECT_EQ(Row(frames[1], 0), (std::vector<uint8_t>{0, 7, 8}));
  EXPECT_EQ(Row(frames[1], 1), (std::vector<uint8_t>{0, 0, 9}));
}

TEST(ArchiveImageryTexture, RowEncodedFrames) {
  TTextureFileFormat texture;
  for (auto [compression, frames] : {std::pair{0x1108, 1}, std::pair{0x0108, 1}, std::pair{0x0108, 2}}) {
    TBytes file = OneRecord(4, 2, compression, frames);
    // Row tables (offsets from the record start at 46), then the rows.
    const int rows = 28 + 8 * frames;
    // Each row has an offset and a flag, 0x8000 for encoded and 0 for raw. Two rows take 8 bytes
    // per frame, hence the sum above. The encoded row is 8 bytes long, so the raw one is at rows +
    // 8, and all frames share both rows.
    for (int f = 0; f < frames; ++f) file.U16(rows).U16(0x8000).U16(rows + 8).U16(0);
    // The leading 4 is the row width. A negative count repeats the next byte, and a positive one
    // copies that many bytes.
    file.U16(4).U16(static_cast<uint16_t>(-3)).U8(7).U16(1).U8(8);  // 7 7 7 8
    file.Bytes({1, 2, 3, 4});                                        // raw row
    const TImageDataList images = LoadWith(texture, file.Data);
    ASSERT_EQ(images.size(), static_cast<size_t>(frames));
    EXPECT_EQ(Row(images.back(), 0), (std::vector<uint8_t>{7, 7, 7, 8})) << compression;
    EXPECT_EQ(Row(images.back(), 1), (std::vector<uint8_t>{1, 2, 3, 4})) << compression;
  }
}

TEST(ArchiveImageryTexture, RefusesRecordsOutsideTheFile) {
  TTextureFileFormat texture;
  TBytes badDirectory = FileHeader(1, "A");
  badDirectory.U16(0).U32(9000).To(60);
  // Row 3 starts at 3 * 256 = 768, well past the 300 bytes supplied.
  TBytes shortRows = OneRecord(3, 4, 0, 1);
  shortRows.Fill(300, 1);
  TBytes badFrame = OneRecord(3, 2, 0, 2);
  badFrame.U32(8).U32(70000).U16(3).U16(2).Fill(10, 0);
  // All 300 pixels are present, but a row wider than the 256-byte step must still be refused.
  TBytes wide = OneRecord(300, 1, 0, 1);
  wide.Fill(300, 1);
  TBytes huge = OneRecord(0xFFFF, 0xFFFF, 0x0108, 1);
  huge.Fill(64, 0);
  for (const TBytes* file : {&badDirectory, &shortRows, &badFrame, &wide, &huge}) {
    TImageStream stream(file->Data);
    TImageDataList images;
    EXPECT_THROW(texture.Load(stream, images), EImagingError);
    EXPECT_TRUE(images.empty());
  }
}

}  // namespace
