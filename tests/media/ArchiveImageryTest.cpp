/*
 * Tests the legacy picture formats both through the library, which picks a format by content, and
 * through the IMG and CIF objects directly. Small files built with TBytes are loaded, or pictures
 * are saved and read back, and the results are compared by size, palette index or colour. The
 * palettes and the byte-run decoder are checked on their own, because the picture tests rely on
 * them. Tests that go through the library call RegisterArchiveFormats first, and since repeated
 * calls add nothing, they can run in any order.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ArchiveImageryFixtures.h"
#include "Images.h"

namespace {

TEST(ArchiveImagery, RegistersTheFourFormatsInOrderOnce) {
  RegisterArchiveFormats();
  // The second call must change nothing; otherwise eight formats would be counted below.
  RegisterArchiveFormats();
  struct Case {
    const char* Name;
    std::vector<std::string> Masks;
    bool CanSave, Multi;
  };
  const Case expected[] = {{"Legacy BSI Image", {"*.bsi", "texbsi.*"}, false, true},
                           {"Legacy MultiImage", {"*.cif", "*.rci"}, true, true},
                           {"Legacy Image", {"*.img"}, true, false},
                           {"Legacy Texture", {"texture.*", "*.dagtexture"}, false, true}};
  std::vector<TImageFileFormat*> archive;
  for (auto* format : ImageFileFormats()) {
    // rfind with position 0 is a prefix test. Other formats may sit in the same registry, so only
    // the relative order of the legacy ones is compared.
    if (format->Name().rfind("Legacy", 0) == 0) archive.push_back(format);
  }
  // This has to be an ASSERT, since the loop below indexes four elements.
  ASSERT_EQ(archive.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(archive[i]->Name(), expected[i].Name);
    EXPECT_EQ(archive[i]->Masks(), expected[i].Masks);
    EXPECT_TRUE(archive[i]->CanLoad());
    EXPECT_EQ(archive[i]->CanSave(), expected[i].CanSave) << expected[i].Name;
    EXPECT_EQ(archive[i]->IsMultiImageFormat(), expected[i].Multi) << expected[i].Name;
  }
  // With true the filter lists formats that can be loaded, with false those that can be saved. BSI
  // cannot be saved, so it must be absent from the second.
  EXPECT_NE(GetImageFileFormatsFilter(true).find("Legacy Texture (texture.* *.dagtexture)"), std::string::npos);
  EXPECT_NE(GetImageFileFormatsFilter(false).find("Legacy Image (*.img)"), std::string::npos);
  EXPECT_EQ(GetImageFileFormatsFilter(false).find("Legacy BSI"), std::string::npos);
}

TEST(ArchiveImagery, TheLibraryRecognisesEachFormatByContent) {
  RegisterArchiveFormats();
  TBytes texture;
  texture.U16(2).Text("Blue").To(2586);
  TBytes bsi;
  // This BHDR is only 16 bytes long and its frame count, at byte 14, is 0; the file still has to
  // give one picture.
  bsi.Text("IFHD").U32BE(0).Text("BHDR").U32BE(16).U16(0).U16(0).U16(1).U16(1).Fill(8, 0);
  bsi.Text("DATA").U32BE(1).U8(9).Text("END ").U32BE(0);
  // Pictures with a signature are never taken for legacy ones, whatever their name.
  auto written = [](const char* fileName) {
    // The file is saved under its real extension and returned as bytes, so that the cases below
    // can present an icon as .cif and a bitmap as .img.
    const std::string path = ::testing::TempDir() + fileName;
    TSingleImage(TImageData(16, 16, ifA8R8G8B8)).SaveToFile(path);
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  struct Case {
    const char* FileName;
    std::vector<uint8_t> File;
    const char* Format;
    size_t Images;
  };
  // The name is only a hint: anything.dat is still found to be an IMG because its 12-byte header
  // and 4 data bytes account for the whole file. In sprites.cif a second record follows the first,
  // which makes it a CIF.
  const Case cases[] = {
      {"tile.img", TBytes().Fill(4096, 1).Data, "Legacy Image", 1},
      {"anything.dat", TBytes().Record(2, 2, 0, 4).Fill(4, 1).Data, "Legacy Image", 1},
      {"sprites.cif", TBytes().Record(2, 1, 0, 2).Fill(2, 1).Record(1, 1, 0, 1).U8(1).Data, "Legacy MultiImage", 2},
      {"TEXTURE.001", texture.Data, "Legacy Texture", 2},
      {"picture.bsi", bsi.Data, "Legacy BSI Image", 1},
      {"icon.cif", written("icon.ico"), "Windows Icon", 1},
      {"bitmap.img", written("bitmap.bmp"), "Windows Bitmap", 1},
  };
  for (const Case& c : cases) {
    TImageStream stream(c.File);
    TImageDataList images;
    TImageFileFormat* format = LoadImagesFromStream(stream, images, false, c.FileName);
    // The next line dereferences format, so an unrecognised file has to end the test here.
    ASSERT_NE(format, nullptr) << c.FileName;
    EXPECT_EQ(format->Name(), c.Format) << c.FileName;
    EXPECT_EQ(images.size(), c.Images) << c.FileName;
  }
}

TEST(ArchiveImagery, BuiltInPalettesHoldTheGameRows) {
  struct Entry {
    int Index, R, G, B;
  };
  // Raw palettes are flat bytes, three per entry, so entry 32 occupies bytes 96 to 98.
  const auto check = [](const TRawPalette& p, std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) {
      EXPECT_EQ(p[3 * e.Index], e.R) << e.Index;
      EXPECT_EQ(p[3 * e.Index + 1], e.G) << e.Index;
      EXPECT_EQ(p[3 * e.Index + 2], e.B) << e.Index;
    }
  };
  check(LegacyPalette(), {{0, 0, 0, 0}, {1, 255, 0, 255}, {31, 255, 0, 255}, {32, 244, 202, 167},
                          {33, 227, 180, 144}, {48, 232, 196, 196}, {64, 245, 212, 172}, {80, 205, 205, 224}});
  check(BSIPalette(), {{0, 0, 0, 0}, {1, 255, 0, 255}, {15, 255, 0, 255}, {16, 133, 196, 183},
                       {17, 100, 181, 153}, {18, 66, 165, 124}, {19, 33, 150, 94}});
  // Beyond the given rows the palettes are full: no other entry is black or magenta.
  for (const TRawPalette* p : {&LegacyPalette(), &BSIPalette()}) {
    // The loop starts at 32 because the lower entries may be magenta: up to 31 in the legacy
    // palette and up to 15 in the BSI one.
    for (int i = 32; i < 256; ++i) {
      const int r = (*p)[3 * i], g = (*p)[3 * i + 1], b = (*p)[3 * i + 2];
      EXPECT_FALSE(r == 255 && g == 0 && b == 255) << i;
      EXPECT_GT(r + g + b, 0) << i;
    }
  }
  const TPalette argb = ConvertRawPalette(LegacyPalette());
  ASSERT_EQ(argb.size(), 256u);
  EXPECT_EQ(argb[0], 0x00000000u);
  // Entry 32 is 244, 202, 167, or F4 CA A7 in hex, with full alpha added. Entry 0 is the one that
  // gets alpha 0.
  EXPECT_EQ(argb[32], 0xFFF4CAA7u);
}

TEST(ArchiveImagery, DecodesByteRunsAndClipsThemAtTheTarget) {
  struct Case {
    std::vector<uint8_t> Source;
    size_t TargetSize;
    std::vector<uint8_t> Expected;
  };
  // A control byte n below 0x80 copies the next n + 1 bytes; from 0x80 up it repeats the next byte
  // n - 127 times. So 0x02 copies three, 0x81 repeats twice and 0xFF repeats 128 times.
  const Case cases[] = {
      {{0x02, 0x0A, 0x0B, 0x0C, 0x81, 0x07}, 5, {0x0A, 0x0B, 0x0C, 0x07, 0x07}},
      {{0xFF, 0x05}, 3, {5, 5, 5}},                     // a run of 128 clipped to the target
      {{0x05, 1, 2}, 4, {1, 2, 0, 0}},                  // a literal cut short by the source
      {{0x81}, 2, {0, 0}},                              // a run without its byte
      {{0x00, 9, 0x00, 8, 0x00, 7}, 2, {9, 8}},         // stops when the target is full
  };
  for (const Case& c : cases) {
    // The size of the target sets the limit for decoding. It is zeroed first, so bytes that a
    // short source never reaches show up as 0 in the expected values.
    std::vector<uint8_t> target(c.TargetSize, 0);
    DecodeRLE(c.Source, target);
    EXPECT_EQ(target, c.Expected);
  }
}

TEST(ArchiveImagery, ImgAndCifContentTests) {
  TIMGFileFormat img;
  TCIFFileFormat cif;
  struct Case {
    const char* Name;
    std::vector<uint8_t> File;
    bool IsImg, IsCif;
  };
  // A size alone can decide: 4096 is 64 x 64, and 2601 is nine pictures of 17 x 17. Otherwise the
  // first header decides: a record of 12 + 8 bytes that ends with the file is an IMG, and one with
  // more behind it is a CIF. Data may not exceed width * height, so 5 bytes for 2 x 2 fail, and
  // 256 x 256 is one pixel over the limit of 65535.
  const Case cases[] = {
      {"any 4096 bytes", TBytes().Fill(4096, 0xAB).Data, true, false},
      {"headerless CIF size", TBytes().Fill(2601, 0).Data, false, true},
      {"one exact record", TBytes().Record(4, 2, 0, 8).Fill(8, 1).Data, true, false},
      {"records follow", TBytes().Record(4, 2, 0, 8).Fill(8, 1).Record(1, 1, 0, 1).U8(0).Data, false, true},
      {"data larger than picture", TBytes().Record(2, 2, 0, 5).Fill(5, 1).Data, false, false},
      {"zero width", TBytes().Record(0, 2, 0, 1).Fill(1, 1).Data, false, false},
      {"more than 65535 pixels", TBytes().Record(256, 256, 0, 100).Fill(100, 1).Data, false, false},
      {"too short for a header", TBytes().Fill(7, 1).Data, false, false},
  };
  for (const Case& c : cases) {
    TImageStream stream(c.File);
    // Both tests share one stream, so the first must restore the position or the second would
    // start reading in the wrong place.
    EXPECT_EQ(img.TestFormat(stream), c.IsImg) << c.Name;
    EXPECT_EQ(cif.TestFormat(stream), c.IsCif) << c.Name;
    EXPECT_EQ(stream.Tell(), 0) << c.Name;
  }
}

TEST(ArchiveImagery, LoadsImgPictures) {
  TIMGFileFormat img;
  const TPalette legacy = ConvertRawPalette(LegacyPalette());

  // A file of exactly 4096 bytes has no header: it is read as 64 x 64 pixels with the built-in
  // palette.
  const TImageDataList square = LoadWith(img, TBytes().Fill(4096, 7).Data);
  ASSERT_EQ(square.size(), 1u);
  EXPECT_EQ(square[0].Width(), 64);
  EXPECT_EQ(square[0].Height(), 64);
  EXPECT_EQ(square[0].Palette(), legacy);

  // 320 x 200 followed by its own palette (entry 5 is pure green, entry 0 transparent).
  TBytes screen;
  // The palette starts at 64000, so entry 5 is at 64000 + 3 * 5 = 64015. The total of 64768 is
  // 64000 pixels plus 768 palette bytes, and this size is what tells the loader that a palette
  // follows.
  screen.Fill(64000, 5).To(64000 + 15).U8(0).U8(255).U8(0).To(64768);
  // Gives entry 0 a red of 10, so that the check on Palette()[0] shows its colour being kept while
  // its alpha is 0.
  screen.Data[64000] = 10;
  const TImageDataList pictures = LoadWith(img, screen.Data);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].Description(), "320 x 200, 8-bit indexed, 64000 bytes");
  EXPECT_EQ(pictures[0].PixelARGB(0, 0), 0xFF00FF00u);
  EXPECT_EQ(pictures[0].Palette()[0], 0x000A0000u);

  // Compression 2 means byte runs: three literal bytes and a run of two fill the 5 x 1 picture
  // from 6 bytes.
  const TImageDataList encoded =
      LoadWith(img, TBytes().Record(5, 1, 2, 6).Bytes({0x02, 0x0A, 0x0B, 0x0C, 0x81, 0x07}).Data);
  ASSERT_EQ(encoded.size(), 1u);
  EXPECT_EQ(Row(encoded[0], 0), (std::vector<uint8_t>{0x0A, 0x0B, 0x0C, 0x07, 0x07}));

  const TImageDataList raw = LoadWith(img, TBytes().Record(3, 2, 0, 6).Bytes({1, 2, 3, 4, 5, 6}).Data);
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(Row(raw[0], 1), (std::vector<uint8_t>{4, 5, 6}));
}

TEST(ArchiveImagery, ImgFilesItCannotReadOrThatAreMalformed) {
  TIMGFileFormat img;
  // These two compression values are recognised but not decoded. Load reports that by returning
  // false, which callers must tell apart from the exception thrown for malformed data.
  for (int compression : {0x0104, 0x0108}) {
    TImageStream stream(TBytes().Record(2, 2, compression, 4).Fill(4, 1).Data);
    TImageDataList images;
    EXPECT_FALSE(img.Load(stream, images));
    EXPECT_TRUE(images.empty());
  }
  // In turn: 10000 pixels with only 10 bytes present, 900 bytes announced and none there, a width
  // of 0, and a file shorter than the 12-byte header.
  for (const auto& file : {TBytes().Record(100, 100, 0, 10).Fill(10, 1).Data, TBytes().Record(4, 4, 2, 900).Data,
                           TBytes().Record(0, 5, 0, 0).Data, TBytes().Fill(5, 0).Data}) {
    TImageStream stream(file);
    TImageDataList images;
    EXPECT_THROW(img.Load(stream, images), EImagingError);
  }
  // Through the library: a recognised file that does not decode is an error.
  RegisterArchiveFormats();
  TImageStream stream(TBytes().Record(2, 2, 0x0104, 4).Fill(4, 1).Data);
  TImageDataList images;
  // LoadImagesFromStream turns the false from Load into an exception, so its callers don't mistake
  // the file for one of unknown format.
  EXPECT_THROW(LoadImagesFromStream(stream, images, false, "x.img"), EImagingError);
}

TEST(ArchiveImagery, ImgAndCifWritersAndTheirLimits) {
  TIMGFileFormat img;
  TCIFFileFormat cif;
  const TPalette legacy = ConvertRawPalette(LegacyPalette());
  // Both pictures are already 8-bit with the legacy palette, so the writers store their indexes
  // unchanged.
  TImageData a(3, 2, ifIndex8, legacy), b(2, 1, ifIndex8, legacy);
  a.ScanLine(1)[2] = 200;
  b.ScanLine(0)[0] = 77;

  TImageStream one;
  img.Save(one, {a, b});
  // IMG holds a single picture, so b is dropped. The output is the 12-byte header and 6 raw bytes,
  // with index 200 last because it was set at row 1, column 2.
  EXPECT_EQ(one.Data(), TBytes().Record(3, 2, 0, 6).Bytes({0, 0, 0, 0, 0, 200}).Data) << "first image, no palette";

  TImageStream many;
  cif.Save(many, {a, b});
  // A fresh stream over the written bytes starts at position 0.
  TImageStream reread(many.Data());
  TImageDataList back;
  ASSERT_TRUE(cif.Load(reread, back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(Row(back[0], 1), (std::vector<uint8_t>{0, 0, 200}));
  EXPECT_EQ(Row(back[1], 0), (std::vector<uint8_t>{77, 0}));

  // 256 * 256 is 65536, one byte over the limit. Being in the legacy format already, the picture
  // is not scaled down on saving and so runs into the error.
  const TImageData big(256, 256, ifIndex8, legacy);
  struct Case {
    TImageFileFormat* Format;
    const char* Message;
  };
  for (const Case& c : {Case{&img, "Size of image in IMG format cannot exceed 65535 bytes. "},
                        Case{&cif, "Size of image in IMG/CIF format cannot exceed 65535 bytes. "}}) {
    TImageStream stream;
    try {
      c.Format->Save(stream, {big});
      ADD_FAILURE() << "saved " << c.Format->Name();
    } catch (const EImagingError& e) {
      // The message must end with the description of the picture, so the user can tell which one
      // was too large.
      EXPECT_EQ(e.Message(), std::string(c.Message) + big.Description());
    }
  }
}

TEST(ArchiveImagery, ConvertsOtherPicturesBeforeSaving) {
  TIMGFileFormat img;
  const TPalette legacy = ConvertRawPalette(LegacyPalette());
  struct Case {
    int W, H, ExpectedW, ExpectedH;
  };
  // The longer side is held to 320 and the shorter to 200, with the proportions kept, fractions
  // dropped and nothing enlarged. For 400 x 300 the factor is 200 / 300, giving 266 x 200; for
  // 1000 x 100 it is 320 / 1000, giving 320 x 32.
  for (const Case& c : {Case{400, 300, 266, 200}, Case{300, 400, 200, 266}, Case{1000, 100, 320, 32},
                        Case{200, 200, 200, 200}, Case{100, 50, 100, 50}}) {
    TImageData picture(c.W, c.H, ifA8R8G8B8);
    // The fill is an exact palette colour, so neither scaling nor colour matching can lead to an
    // index other than 32.
    picture.Fill(0xFFF4CAA7u);  // legacy entry 32
    EXPECT_FALSE(img.IsSupported(picture));
    TImageStream stream;
    img.Save(stream, {picture});
    TImageStream reread(stream.Data());
    TImageDataList back;
    ASSERT_TRUE(img.Load(reread, back));
    EXPECT_EQ(back[0].Width(), c.ExpectedW) << c.W << "x" << c.H;
    EXPECT_EQ(back[0].Height(), c.ExpectedH) << c.W << "x" << c.H;
    EXPECT_EQ(back[0].ScanLine(back[0].Height() / 2)[back[0].Width() / 2], 32);
  }
  TImageData legacyPicture(2, 2, ifIndex8, legacy);
  EXPECT_TRUE(img.IsSupported(legacyPicture));
  // Only the palette changes here, which shows that being 8-bit is not enough to be supported.
  legacyPicture.SetPalette(ConvertRawPalette(BSIPalette()));
  EXPECT_FALSE(img.IsSupported(legacyPicture));
}

TEST(ArchiveImagery, LoadsCifLayouts) {
  TCIFFileFormat cif;
  // Headerless: as many whole 17 x 17 pictures as the size allows.
  const TImageDataList headerless = LoadWith(cif, TBytes().Fill(2601, 3).Data);
  ASSERT_EQ(headerless.size(), 9u);
  EXPECT_EQ(headerless[0].Width(), 17);

  // Plain records, the second byte-run encoded.
  const TImageDataList plain =
      LoadWith(cif, TBytes().Record(2, 1, 0, 2).Bytes({1, 2}).Record(3, 1, 2, 2).Bytes({0x82, 9}).Data);
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(Row(plain[1], 0), (std::vector<uint8_t>{9, 9, 9}));

  // A weapon group: 2 x 1 frames at offsets 76 and 78, total size 80.
  const auto group = [](TBytes& b, std::vector<int> offsets, int total, std::vector<uint8_t> frames) {
    const size_t start = b.Size();
    b.U16(2).U16(1).U16(0).U16(0).U16(21).U16(0);
    for (int i = 0; i < 31; ++i) b.U16(i < static_cast<int>(offsets.size()) ? offsets[i] : 0);
    b.U16(total).Bytes(frames);
    EXPECT_EQ(b.Size(), start + total);
  };
  TBytes weapons;
  group(weapons, {76, 78}, 80, {0x81, 4, 0x81, 5});
  // This group starts at byte 80 of the file, yet its frame offset is 76 again because offsets are
  // relative to the group.
  group(weapons, {76}, 78, {0x81, 6});
  const TImageDataList frames = LoadWith(cif, weapons.Data);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(Row(frames[0], 0), (std::vector<uint8_t>{4, 4}));
  EXPECT_EQ(Row(frames[1], 0), (std::vector<uint8_t>{5, 5}));
  EXPECT_EQ(Row(frames[2], 0), (std::vector<uint8_t>{6, 6}));

  // A raw picture whose header's DataSize is ignored, then weapon groups.
  TBytes mixed;
  mixed.Record(2, 2, 0, 4).Bytes({1, 2, 3, 4});
  group(mixed, {76}, 78, {0x81, 8});
  const TImageDataList mixedImages = LoadWith(cif, mixed.Data);
  ASSERT_EQ(mixedImages.size(), 2u);
  EXPECT_EQ(Row(mixedImages[0], 1), (std::vector<uint8_t>{3, 4}));
  EXPECT_EQ(Row(mixedImages[1], 0), (std::vector<uint8_t>{8, 8}));

  // Every slot filled: the last frame runs to the group's end.
  TBytes full;
  std::vector<int> offsets;
  std::vector<uint8_t> data;
  // Each frame is a two-byte run, so slot 30 is at 76 + 60 = 136 and ends at 138, the total passed
  // below. With no zero slot left, the loader must stop after 31.
  for (int i = 0; i < 31; ++i) offsets.push_back(76 + 2 * i), data.push_back(0x81), data.push_back(i);
  group(full, offsets, 76 + 62, data);
  EXPECT_EQ(LoadWith(cif, full.Data).size(), 31u);
}

TEST(ArchiveImagery, RefusesMalformedCifFiles) {
  TCIFFileFormat cif;
  // 12 + 2 + 60 + 2 bytes make a full 76-byte header, with every slot after the first left at 0.
  const auto groupHeader = [](int total, int firstOffset) {
    TBytes b;
    b.U16(2).U16(1).U16(0).U16(0).U16(21).U16(0).U16(firstOffset);
    b.Fill(60, 0).U16(total);
    return b;
  };
  struct Case {
    const char* Name;
    std::vector<uint8_t> File;
  };
  // The totals are wrong in both directions: 0 is less than the header's 76 bytes, and 500 exceeds
  // the 84 bytes present. In the third case the frame offset 90 lies beyond the total of 80. The
  // last asks for over four billion pixels from a single byte run and must be refused.
  const Case cases[] = {
      {"group smaller than its header", groupHeader(0, 76).Fill(8, 0).Data},
      {"group past the end", groupHeader(500, 76).Fill(8, 0).Data},
      {"frame beyond the group", groupHeader(80, 90).Fill(4, 0).Data},
      {"record data past the end", TBytes().Record(4, 4, 0, 16).Fill(3, 0).Data},
      {"a 65535 x 65535 picture from a few bytes", TBytes().Record(0xFFFF, 0xFFFF, 2, 2).Bytes({0xFF, 1}).Data},
  };
  for (const Case& c : cases) {
    TImageStream stream(c.File);
    TImageDataList images;
    EXPECT_THROW(cif.Load(stream, images), EImagingError) << c.Name;
    EXPECT_TRUE(images.empty()) << c.Name;
  }
}

}  // namespace

namespace {

TEST(ArchiveImagery, FilesOfManyRecordsYieldAtMostTheLimitWithAWarning) {
  RegisterArchiveFormats();
  TBytes cif;
  // Five records more than the limit: the surplus is dropped with one warning, and the load still
  // succeeds.
  for (int i = 0; i < MaxImagesPerFile + 5; ++i) cif.Record(1, 1, 0, 1).U8(1);
  TImageStream stream(cif.Data);
  TImageDataList images;
  std::vector<std::string> warnings;
  ASSERT_NE(LoadImagesFromStream(stream, images, false, "many.cif", &warnings), nullptr);
  EXPECT_EQ(images.size(), size_t{MaxImagesPerFile});
  ASSERT_EQ(warnings.size(), 1u);
  // The limit is spelled out in this text, so changing MaxImagesPerFile means changing it here
  // too.
  EXPECT_NE(warnings[0].find("Only the first 4096 pictures"), std::string::npos) << warnings[0];
}

}  // namespace
