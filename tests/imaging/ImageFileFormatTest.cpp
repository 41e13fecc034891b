/*
 * Checks the file side of the imaging library: how a format is found by name or content, what the
 * readers and writers do with real bytes, and how damaged input is refused. Tests either write a
 * picture and load it again, or build a file byte by byte and look at what the reader makes of it.
 * Two kinds of failure are kept apart: a file no format recognises makes the load return false,
 * while one that is recognised but cannot be decoded raises EImagingError. The temporary folder is
 * shared by the tests, so their file names must stay distinct.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Images.h"
#include "PngChunks.h"
#include "SamePixels.h"

namespace {

namespace fs = std::filesystem;

fs::path TempFile(const std::string& name) {
  const fs::path dir = fs::path(::testing::TempDir()) / "imaging_formats";
  fs::create_directories(dir);
  return dir / name;
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A file that cannot be opened gives an empty vector and no error, so callers check the size
// before reading bytes.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Opaque, half transparent and fully transparent pixels are mixed, and no two are equal, so a
// swapped channel or a flipped row shows up. Converting to a format without alpha keeps the
// colours and makes them opaque.
TImageData Sample(TImageFormat format) {
  TImageData image(3, 2, ifA8R8G8B8);
  const TColor32 pixels[] = {0xFFFF0000u, 0x8000FF00u, 0x000000FFu, 0xFF102030u, 0xFFFFFFFFu, 0x40808080u};
  for (int i = 0; i < 6; ++i) image.SetPixelARGB(i % 3, i / 3, pixels[i]);
  image.ConvertTo(format);
  return image;
}

TEST(ImageFileFormats, CommonFormatsAreRegisteredWithTheirCapabilities) {
  struct Case {
    const char* File;
    const char* Name;
    bool CanSave;
  };
  for (const Case& c : {Case{"a.PNG", "Portable Network Graphics", true}, Case{"b.bmp", "Windows Bitmap", true},
                        Case{"c.jpeg", "Joint Photographic Experts Group Image", true},
                        Case{"d.gif", "Graphics Interchange Format", false},
                        Case{"dir/e.tga", "Truevision Targa Image", true}}) {
    TImageFileFormat* format = FindImageFileFormatByFileName(c.File);
    ASSERT_NE(format, nullptr) << c.File;
    EXPECT_EQ(format->Name(), c.Name);
    EXPECT_EQ(format->CanSave(), c.CanSave) << c.File;
    // With true as the second argument the search is limited to formats that can save, so for GIF
    // it must not return the format found above.
    EXPECT_EQ(FindImageFileFormatByFileName(c.File, true) == format, c.CanSave) << c.File;
  }
  EXPECT_EQ(FindImageFileFormatByFileName("x.xyz"), nullptr);
  EXPECT_EQ(FindImageFileFormatByName("Windows Bitmap")->Extensions(), (std::vector<std::string>{"bmp", "dib"}));
}

TEST(ImageFileFormats, SavesAndLoadsLosslessFormatsUnchanged) {
  for (const char* name : {"round.png", "round.bmp", "round.tga"}) {
    // The name decides which sample is used: PNG and TGA make the round trip with alpha, the
    // bitmap with the opaque 24-bit picture.
    const bool keepsAlpha = std::string(name) != "round.bmp";
    const TImageData original = Sample(keepsAlpha ? ifA8R8G8B8 : ifR8G8B8);
    TSingleImage(original).SaveToFile(TempFile(name).string());
    TSingleImage loaded;
    ASSERT_TRUE(loaded.LoadFromFile(TempFile(name).string())) << name;
    EXPECT_TRUE(SamePixels(loaded, original)) << name << ": " << loaded.Description();
  }
}

TEST(ImageFileFormats, TargaWriterStoresUncompressedRowsBottomUp) {
  const TImageData image = Sample(ifR8G8B8);
  TImageStream stream;
  FindImageFileFormatByName("Truevision Targa Image")->Save(stream, {image});
  const std::vector<uint8_t>& b = stream.Data();
  // An 18-byte header and 3 * 2 pixels of 3 bytes, 36 in all, so neither row padding nor a footer
  // is written.
  ASSERT_EQ(b.size(), 18u + 3 * 2 * 3);
  EXPECT_EQ(b[2], 2);                      // uncompressed true colour
  // Width and height are 16-bit values stored low byte first.
  EXPECT_EQ(b[12] | (b[13] << 8), 3);
  EXPECT_EQ(b[14] | (b[15] << 8), 2);
  EXPECT_EQ(b[16], 24);
  EXPECT_EQ(b[17], 0);                     // bottom-left origin, no alpha bits
  // First stored row is the picture's bottom row, in blue, green, red order.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 18, b.begin() + 21), (std::vector<uint8_t>{0x30, 0x20, 0x10}));

  TImageStream alpha;
  FindImageFileFormatByName("Truevision Targa Image")->Save(alpha, {Sample(ifA8R8G8B8)});
  EXPECT_EQ(alpha.Data()[16], 32);
  // The low four bits of the descriptor hold the number of alpha bits, 8 here, and the origin bit
  // stays clear as in the opaque file.
  EXPECT_EQ(alpha.Data()[17], 8);
  EXPECT_EQ(alpha.Size(), 18 + 4 * 6);
}

TEST(ImageFileFormats, TargaReaderHonoursTheOriginFlag) {
  // A 1 x 2 picture stored top row first: red above blue.
  const std::vector<uint8_t> topDown = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 24, 0x20,
                                        0, 0, 255, 255, 0, 0};
  // Byte 17 is 0x20, the flag for a top-left origin. A reader that ignored it would take the first
  // stored row as the bottom one and return blue above red.
  WriteBytes(TempFile("topdown.tga"), topDown);
  TSingleImage image;
  ASSERT_TRUE(image.LoadFromFile(TempFile("topdown.tga").string()));
  EXPECT_EQ(image.PixelARGB(0, 0), 0xFFFF0000u);
  EXPECT_EQ(image.PixelARGB(0, 1), 0xFF0000FFu);
}

TEST(ImageFileFormats, LoadsByContentBeforeTheName) {
  TSingleImage(Sample(ifA8R8G8B8)).SaveToFile(TempFile("real.png").string());
  // Overwriting is allowed because the copy from an earlier run may still be in the temporary
  // folder.
  fs::copy_file(TempFile("real.png"), TempFile("misnamed.bmp"), fs::copy_options::overwrite_existing);
  TImageDataList images;
  TImageFileFormat* format = LoadImagesFromFile(TempFile("misnamed.bmp").string(), images);
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->Name(), "Portable Network Graphics");
  ASSERT_EQ(images.size(), 1u);
}

TEST(ImageFileFormats, UnknownMissingAndBrokenFiles) {
  WriteBytes(TempFile("noise.png"), {1, 2, 3, 4, 5, 6, 7, 8, 9});
  WriteBytes(TempFile("noise.xyz"), {1, 2, 3, 4, 5, 6, 7, 8, 9});
  for (const char* name : {"noise.png", "noise.xyz", "missing.png"}) {
    TMultiImage images;
    // The list starts with a picture in it, so the check below shows that a failed load empties it
    // and does not leave old content behind.
    images.AddImage(Sample(ifR8G8B8));
    EXPECT_FALSE(images.LoadFromFile(TempFile(name).string())) << name;
    EXPECT_TRUE(images.Empty()) << name;
  }
  // A PNG signature followed by nothing a PNG reader can decode.
  WriteBytes(TempFile("broken.png"), {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
  TSingleImage image;
  EXPECT_THROW(image.LoadFromFile(TempFile("broken.png").string()), EImagingError);

  // Three reasons to refuse a save: no format has the extension, the format can only be read, and
  // there is no picture. The last must fail before a file is created.
  EXPECT_THROW(TSingleImage(Sample(ifR8G8B8)).SaveToFile(TempFile("out.xyz").string()), EImagingError);
  EXPECT_THROW(TSingleImage(Sample(ifR8G8B8)).SaveToFile(TempFile("out.gif").string()), EImagingError);
  EXPECT_THROW(TSingleImage().SaveToFile(TempFile("empty.png").string()), EImagingError);
  EXPECT_FALSE(fs::exists(TempFile("empty.png")));
}

// A PNG that declares a Width x Height RGBA picture, optionally with a text chunk claiming TextLength bytes.
std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height, uint32_t textLength = 0) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> ihdr;
  AppendU32BE(ihdr, width);
  AppendU32BE(ihdr, height);
  // Eight bits per channel and colour type 6, which is RGBA, then the default compression, filter
  // and no interlacing.
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  AppendChunk(png, "IHDR", ihdr);
  if (textLength) {
    // The position is noted before the chunk is appended, because a PNG chunk begins with its
    // length. The four bytes there are then overwritten, high byte first, with the false length.
    // The checksum covers the type and the data but not the length, so it stays valid.
    const size_t at = png.size();
    AppendChunk(png, "zTXt", std::vector<uint8_t>{'k', 0, 0, 0x78, 0x9C});
    for (int i = 0; i < 4; ++i) png[at + size_t(i)] = uint8_t(textLength >> (24 - 8 * i));  // the claimed length
  }
  // One transparent pixel's row, deflated.
  AppendChunk(png, "IDAT", std::vector<uint8_t>{0x78, 0x9C, 0x63, 0x60, 0x00, 0x02, 0x00, 0x00, 0x05, 0x00, 0x01});
  AppendChunk(png, "IEND", {});
  return png;
}

TEST(ImageFileFormats, HeadersClaimingMoreThanTheFileHoldsAreRefusedBeforeDecoding) {
  struct Case {
    const char* Format;
    std::vector<uint8_t> Bytes;
    const char* Reason;
  };
  const char* const tooLarge = "picture is more than the file can hold.";
  // The sizes are chosen to strain the arithmetic as well as memory. 40000 x 40000 RGBA pixels are
  // 6.4 billion bytes from a few bytes of data, and 0x7FFFFFFF on both sides comes to just under
  // 2^64, too much for a signed 64-bit number. The Exif segment claims 0x4000 bytes where four
  // follow its length field.
  const Case cases[] = {
      {"Portable Network Graphics", PngHeader(40000, 40000), "a 40000 x 40000 picture is more than the file can hold."},
      {"Portable Network Graphics", PngHeader(0x7FFFFFFF, 0x7FFFFFFF), tooLarge},
      {"Portable Network Graphics", PngHeader(2, 2, 0x7FFFFFF0), "a chunk runs past the end of the file."},
      // Logical screen of 65535 x 65535.
      {"Graphics Interchange Format", {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x3B}, tooLarge},
      // A 2 x 2 screen whose one frame lies at 60000, 60000.
      {"Graphics Interchange Format",
       {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0, 0, 0, 0x21, 0xF9, 4, 0, 0, 0, 0, 0,
        0x2C, 0x60, 0xEA, 0x60, 0xEA, 2, 0, 2, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B},
       tooLarge},
      // Baseline frame header of 65535 x 65535, three components.
      {"Joint Photographic Experts Group Image",
       {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xC0, 0, 17, 8, 0xFF, 0xFF, 0xFF, 0xFF, 3, 1, 0x11, 0, 2, 0x11, 0,
        3, 0x11, 0, 0xFF, 0xD9},
       tooLarge},
      {"Joint Photographic Experts Group Image", {0xFF, 0xD8, 0xFF, 0xE1, 0x40, 0x00, 'E', 'x', 'i', 'f'},
       "a header segment runs past the end of the file."},
      // 50000 x -50000 (top-down rows), 24 bits.
      {"Windows Bitmap",
       {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 0x50, 0xC3, 0, 0, 0xB0, 0x3C, 0xFF, 0xFF, 1, 0,
        24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 4, 5, 6, 0},
       tooLarge},
  };
  for (const Case& c : cases) {
    // The format is looked up by name and called directly, so the bytes reach the intended reader
    // without any detection by content.
    TImageFileFormat* format = FindImageFileFormatByName(c.Format);
    ASSERT_NE(format, nullptr) << c.Format;
    TImageStream stream(c.Bytes);
    TImageDataList images;
    // Written as try and catch, not EXPECT_THROW, because the text of the message is checked too.
    // ADD_FAILURE is reached only if Load returns normally.
    try {
      format->Load(stream, images);
      ADD_FAILURE() << c.Format << " loaded " << images.size() << " pictures";
    } catch (const EImagingError& e) {
      const std::string message = e.what();
      // Searching backwards from position 0 can match only at the start, so this is a test for the
      // prefix.
      EXPECT_EQ(message.rfind(std::string("Cannot read ") + c.Format + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
    }
    // A refused file must not leave a partly read picture in the list.
    EXPECT_TRUE(images.empty()) << c.Format;
  }
  // The same header with a size the file can hold still decodes.
  TImageStream small(PngHeader(1, 1));
  TImageDataList images;
  // Guards against a size check so strict that it turns away valid files.
  EXPECT_TRUE(FindImageFileFormatByName("Portable Network Graphics")->Load(small, images));
}

TEST(ImageFileFormats, SavingReplacesTheOldFileWhole) {
  const fs::path path = TempFile("replace.bmp");
  // The old file is much longer than the 3 x 2 bitmap that replaces it. Writing over it without
  // truncating would leave the old tail in place and keep the size at 5000.
  WriteBytes(path, std::vector<uint8_t>(5000, 7));
  TSingleImage(Sample(ifR8G8B8)).SaveToFile(path.string());
  const std::vector<uint8_t> bytes = ReadBytes(path);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_LT(bytes.size(), 5000u);
}

TEST(ImageFileFormats, DialogFiltersListLoadableAndSavableFormats) {
  const std::string open = GetImageFileFormatsFilter(true);
  // The list for saving has no combined entry and leaves out GIF, which can only be loaded.
  // Entries are joined by two semicolons, the separator Qt file dialogs use.
  const std::string save = GetImageFileFormatsFilter(false);
  EXPECT_EQ(open.rfind("All image files (", 0), 0u) << open;
  EXPECT_NE(open.find(";;Graphics Interchange Format (*.gif)"), std::string::npos) << open;
  EXPECT_NE(save.find("Portable Network Graphics (*.png)"), std::string::npos) << save;
  EXPECT_NE(save.find("Truevision Targa Image (*.tga)"), std::string::npos) << save;
  EXPECT_EQ(save.find("*.gif"), std::string::npos) << save;
  EXPECT_EQ(save.find("All image files"), std::string::npos) << save;
}

TEST(ImageFileFormats, MasksMatchWholeNamesIgnoringCaseAndFolders) {
  // A minimal format made only to test the name masks. The overrides are there because the base
  // class needs them, and the object is used directly, not through the search functions.
  struct TMaskFormat : TImageFileFormat {
    TMaskFormat() : TImageFileFormat("Masks", {"texture.*", "*.a?c"}, true, false, false) {}
    bool TestFormat(TImageStream&) const override { return false; }
    bool LoadData(TImageStream&, TImageDataList&, bool) override { return false; }
    bool IsSupported(const TImageData&) const override { return true; }
    void ConvertToSupported(TImageData&) const override {}
  } format;
  struct Case {
    const char* Name;
    bool Matches;
  };
  // A question mark stands for exactly one character, so "*.a?c" takes "x.ABC" but not "x.ac".
  // "texture.*" must match from the first character of the name and needs the dot, which rules out
  // "mytexture.000" and "texture". Both kinds of slash end the folder part.
  for (const Case& c : {Case{"TEXTURE.000", true}, Case{"Arena\\texture.12", true}, Case{"dir/x.ABC", true},
                        Case{"mytexture.000", false}, Case{"x.ac", false}, Case{"texture", false}}) {
    EXPECT_EQ(format.TestFileName(c.Name), c.Matches) << c.Name;
  }
  EXPECT_EQ(format.Extensions(), std::vector<std::string>{}) << "masks with wildcards in the extension";
}

}  // namespace
