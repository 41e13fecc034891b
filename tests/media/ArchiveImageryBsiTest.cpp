/*
 * Checks how BSI pictures are recognised, decoded and refused, using files assembled in memory.
 * Chunk writes an id, a big-endian length and the data, Header makes a BHDR payload, and Image
 * wraps chunks between IFHD and END. The resulting bytes go to a format object directly, without
 * the registry. Expected pixels depend on the palettes and row offsets written in the same test,
 * so the two must be changed together.
 */
#include <gtest/gtest.h>

#include "ArchiveImageryFixtures.h"

namespace {

TBytes& Chunk(TBytes& b, const std::string& id, const std::vector<uint8_t>& data) {
  return b.Text(id).U32BE(static_cast<uint32_t>(data.size())).Bytes(data);
}

// Width lies at byte 4, height at 6 and the frame count at 14. To can only lengthen the data, so
// the resize is what shortens it: a size of 10 cuts the header off before the frame count.
std::vector<uint8_t> Header(int width, int height, int frames, size_t size = 26) {
  TBytes b;
  b.U16(0).U16(0).U16(width).U16(height).Fill(6, 0).U16(frames);
  b.To(size).Data.resize(size);
  return b.Data;
}

// One BSI image: the IFHD chunk, the given chunks, END.
std::vector<uint8_t> Image(std::initializer_list<std::pair<std::string, std::vector<uint8_t>>> chunks) {
  TBytes b;
  Chunk(b, "IFHD", std::vector<uint8_t>(44, 0));
  for (const auto& [id, data] : chunks) Chunk(b, id, data);
  return b.Text("END ").U32BE(0).Data;
}

TEST(ArchiveImageryBsi, ContentTest) {
  TBSIFileFormat bsi;
  const std::vector<uint8_t> single = Image({{"BHDR", Header(1, 1, 1)}, {"DATA", {1}}});
  // In the texbsi cases a 9-byte name and a 4-byte size come first, so the chunk id that decides
  // is at byte 13.
  ExpectContentTest(bsi, {
      {"single image", single, true},
      {"texbsi with IFHD", TBytes().Text("NAME00001").U32(60).Text("IFHD").Fill(20, 0).Data, true},
      {"texbsi with BSIF", TBytes().Text("NAME00001").U32(60).Text("BSIF").Fill(20, 0).Data, true},
      {"other", TBytes().Text("IFHX").Fill(20, 0).Data, false},
      {"short", TBytes().Text("IFH").Data, false},
  });
}

TEST(ArchiveImageryBsi, EightBitImagesWithOwnOrBuiltInPalette) {
  TBSIFileFormat bsi;
  std::vector<uint8_t> cmap(768, 0);
  cmap[3 * 2] = 255;  // entry 2 red
  // The loader must step over XTRA by its length to reach CMAP and DATA behind it.
  const TImageDataList own =
      LoadWith(bsi, Image({{"BHDR", Header(2, 1, 1)}, {"XTRA", {1, 2, 3}}, {"CMAP", cmap}, {"DATA", {2, 0}}}));
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].Format(), ifIndex8);
  EXPECT_EQ(own[0].PixelARGB(0, 0), 0xFFFF0000u);
  EXPECT_EQ(own[0].PixelARGB(1, 0), 0x00000000u) << "entry 0 is transparent";

  const TImageDataList builtIn = LoadWith(bsi, Image({{"BHDR", Header(1, 1, 1)}, {"DATA", {16}}}));
  ASSERT_EQ(builtIn.size(), 1u);
  // Without a CMAP the colour comes from BSIPalette, whose entry 16 is 133, 196, 183.
  EXPECT_EQ(builtIn[0].PixelARGB(0, 0), 0xFF85C4B7u);

  // Two frames of 2 x 2 through the row table (offsets from the start of DATA).
  TBytes data;
  // Two frames of two rows need four offsets, 16 bytes in all, so pixels start at 16. Frame 1 uses
  // the third and fourth offsets, 20 and 22, which hold 5, 6 and 7, 8.
  data.U32(16).U32(18).U32(20).U32(22).Bytes({1, 2, 3, 4, 5, 6, 7, 8});
  const TImageDataList frames = LoadWith(bsi, Image({{"BHDR", Header(2, 2, 2)}, {"DATA", data.Data}}));
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(Row(frames[1], 0), (std::vector<uint8_t>{5, 6}));
  EXPECT_EQ(Row(frames[1], 1), (std::vector<uint8_t>{7, 8}));
}

TEST(ArchiveImageryBsi, HighColourImages) {
  TBSIFileFormat bsi;
  std::vector<uint8_t> hicl(256, 0);
  hicl[1] = 63;
  // 0x40 | 21 is 85, but masked to six bits it is 21, and 21 * 255 / 63 gives the grey level 0x55
  // expected below.
  hicl[2] = 0x40 | 21;  // only the low six bits count
  const TImageDataList one =
      LoadWith(bsi, Image({{"BHDR", Header(3, 1, 1)}, {"HICL", hicl}, {"DATA", {0, 1, 2}}}));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].Format(), ifA8R8G8B8);
  EXPECT_EQ(one[0].PixelARGB(0, 0), 0x00000000u);
  EXPECT_EQ(one[0].PixelARGB(1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(one[0].PixelARGB(2, 0), 0xFF555555u);

  // Several frames: colours from the 16-bit table, entry P + 3840; row offsets use their low 16 bits.
  std::vector<uint8_t> htbl(8192, 0);
  // Entries are stored low byte first. The table has 4096 of them, so 3840 + 255 is exactly the
  // last.
  const auto setEntry = [&](int entry, int colour) {
    htbl[2 * entry] = static_cast<uint8_t>(colour);
    htbl[2 * entry + 1] = static_cast<uint8_t>(colour >> 8);
  };
  setEntry(3840 + 1, 31 << 10);        // red
  setEntry(3840 + 2, (31 << 5) | 31);  // cyan
  TBytes data;
  // One row per frame gives two offsets, 8 bytes. 0x00010008 counts as 8 and finds 1, 2; taken
  // whole it would point far past the 12 bytes of DATA. The second offset, 10, finds 0, 2.
  data.U32(0x00010008).U32(0x0000000A).Bytes({1, 2, 0, 2});
  const TImageDataList two =
      LoadWith(bsi, Image({{"BHDR", Header(2, 1, 2)}, {"HICL", hicl}, {"HTBL", htbl}, {"DATA", data.Data}}));
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].PixelARGB(0, 0), 0xFFFF0000u);
  EXPECT_EQ(two[0].PixelARGB(1, 0), 0xFF00FFFFu);
  EXPECT_EQ(two[1].PixelARGB(0, 0), 0x00000000u) << "index 0 is transparent";
}

TEST(ArchiveImageryBsi, TexbsiFilesHoldSeveralImages) {
  TBSIFileFormat bsi;
  TBytes file;
  for (int colour : {20, 21}) {
    const std::vector<uint8_t> image = Image({{"BHDR", Header(1, 1, 1)}, {"DATA", {static_cast<uint8_t>(colour)}}});
    file.Text("IMAGE0000").U32(static_cast<uint32_t>(image.size())).Bytes(image);
  }
  // A closing entry of size 0 must not add a third image.
  file.Text("IMAGE0000").U32(0);
  const TImageDataList images = LoadWith(bsi, file.Data);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[1].ScanLine(0)[0], 21);
}

TEST(ArchiveImageryBsi, RefusesMalformedImages) {
  TBSIFileFormat bsi;
  TBytes cut;
  Chunk(cut, "IFHD", {});
  Chunk(cut, "BHDR", Header(1, 1, 1));
  // Written by hand because Chunk always stores the true length: 50 bytes are announced and 3
  // follow.
  cut.Text("DATA").U32BE(50).Fill(3, 0);
  struct Case {
    const char* Name;
    std::vector<uint8_t> File;
    std::string Message;
  };
  // An empty message means that only the exception type matters. 0xFFFF is -1 as a signed 16-bit
  // width, three frames of two rows need a 24-byte table where DATA has 3 bytes, and 30000 x 30000
  // asks for 900 million pixels from one byte.
  const Case cases[] = {
      {"chunk ends early", cut.Data, "Error when reading DATA chunk data."},
      {"short BHDR", Image({{"BHDR", Header(1, 1, 1, 10)}, {"DATA", {1}}}), ""},
      {"no BHDR", Image({{"DATA", {1}}}), ""},
      {"negative width", Image({{"BHDR", Header(0xFFFF, 1, 1)}, {"DATA", {1}}}), ""},
      {"row table past DATA", Image({{"BHDR", Header(2, 2, 3)}, {"DATA", {1, 2, 3}}}), ""},
      {"short HTBL", Image({{"BHDR", Header(1, 1, 2)}, {"HICL", {}}, {"HTBL", {1, 2}}, {"DATA", std::vector<uint8_t>(9)}}), ""},
      {"huge from little", Image({{"BHDR", Header(30000, 30000, 1)}, {"DATA", {1}}}), ""},
  };
  for (const Case& c : cases) {
    TImageStream stream(c.File);
    TImageDataList images;
    try {
      bsi.Load(stream, images);
      ADD_FAILURE() << c.Name << " was read";
    } catch (const EImagingError& e) {
      if (!c.Message.empty()) {
        EXPECT_EQ(e.Message(), c.Message);
      }
    }
    // A refused file must leave the list empty, with no partly decoded picture in it.
    EXPECT_TRUE(images.empty()) << c.Name;
  }
}

}  // namespace
