/*
 * Tests loading, measuring and drawing with TKitFont, and lookup in TKitFontList. Font files come
 * from TTestFont and mostly go through the fixture's Load as streams; one test uses real files.
 * Drawing goes to a recording context whose quad count and last quad are checked. Faults come in
 * two kinds: a wrong signature or version is only logged, while truncated data, too many
 * characters or a file that can't be opened throws.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Errors.h"
#include "KitFiles.h"
#include "KitFont.h"
#include "KitLog.h"
#include "KitRecording.h"

namespace {
class KitFontTest : public ::testing::Test {
protected:
  // The log is shared between tests, so entries left by an earlier one would upset the counts
  // here.
  void SetUp() override { KitLog().Clear(); }

  void Load(TKitFont& font, const TTestFont& file, const std::string& folder = {}) {
    TKitStream stream(file.Bytes().Data);
    font.LoadFromStream(stream, folder);
  }

  TKitRecordingContext Context;
  // Must stay declared after Context: it takes its address, and members are destroyed in reverse
  // order, so the scope ends while the context still exists.
  TKitContextScope Scope{&Context};
};

// Position, size and offsets are fixed, so only the id and the advance tell the glyphs apart in
// these tests.
TTestCharacter Glyph(int32_t id, int32_t advance) { return {id, 8, 16, 6, 12, -1, 2, advance}; }
}  // namespace

TEST_F(KitFontTest, ReadsMetricsCharactersAndTexture) {
  TTestFont file;
  // The ids 255 and -1 are skipped without a log entry, and the second A replaces the first.
  file.Characters = {Glyph('A', 7), Glyph('B', 9), Glyph(255, 50), Glyph(-1, 60), Glyph('A', 8), Glyph(0, 3),
                     Glyph(0xF8, 5)};
  TKitFont font;
  EXPECT_EQ(font.Color(), (TKitColor{1, 1, 1, 1}));
  Load(font, file);
  EXPECT_TRUE(KitLog().Entries().empty());
  EXPECT_EQ(font.Name(), "Serif");
  EXPECT_EQ(font.LineHeight(), 18);
  EXPECT_EQ(font.TextHeight(), 14);
  EXPECT_EQ(font.Characters('A'), (TKitCharacter{'A', 8, 16, 6, 12, -1, 2, 8}));  // the later record wins
  EXPECT_EQ(font.Characters('C'), TKitCharacter{});
  EXPECT_EQ(font.Characters(255), TKitCharacter{});
  // Corners are the offset and the offset plus size: -1 + 6 = 5 and 2 + 12 = 14. Texture
  // coordinates divide by the 64 x 32 texture: 8 / 64 = 0.125, 16 / 32 = 0.5, 14 / 64 = 0.21875
  // and 28 / 32 = 0.875.
  EXPECT_EQ(font.Quads('B'), (TKitQuad{-1, 2, 5, 14, 0.125f, 0.5f, 0.21875f, 0.875f}));
  ASSERT_NE(font.Texture(), nullptr);
  EXPECT_EQ(font.Texture()->Width(), 64);

  // Width is the sum of the advances, A being 8 and B 9. Characters the font lacks add nothing,
  // but a NUL ends the text: A, NUL, B measures 8 although codes 0 and B both have records. Any
  // text but the empty one is a line high, even if none of it can be drawn.
  const struct {
    std::string Text;
    int Width, Height;
  } measures[] = {
      {"", 0, 0}, {"AB", 17, 18}, {"BA", 17, 18}, {"ACB", 17, 18},
      {std::string("A\0B", 3), 8, 18}, {"A\xff" "B", 17, 18}, {"\xff", 0, 18},
      {"B\xC5\x99", 14, 18},  // UTF-8 r with caron: code 0xF8
      {"\xC5\x99\xC5", 5, 18}, {"A\xE4\xB8\xAD" "B", 17, 18},
  };
  for (const auto& m : measures) {
    EXPECT_EQ(font.TextWidth(m.Text), m.Width) << m.Text;
    EXPECT_EQ(font.TextHeight(m.Text), m.Height) << m.Text;
  }

  font.SetColor({0, 0, 0, 1});
  font.TextOut(100, 10, "A\xC5\x99\xff" "B");
  // The count builds up over calls: three quads here, as the FF byte draws none, and two more from
  // the next call make five.
  EXPECT_EQ(Context.QuadsDrawn(), 3);
  EXPECT_EQ(Context.LastQuad().X0, 100 + 8 + 5 - 1);  // after the advances of A and r with caron
  font.TextOut(100, 10, "AB\xff");
  EXPECT_EQ(Context.QuadsDrawn(), 5);
  EXPECT_EQ(Context.LastQuad().X0, 100 + 8 - 1);  // after A's advance, at B's offset
}

TEST_F(KitFontTest, SignatureAndVersionFaultsAreLoggedAndReadingGoesOn) {
  const struct {
    std::string Signature;
    int32_t Version;
    std::vector<std::string> Messages;
  } cases[] = {
      {"PHXFNT", 1, {"Font version missmatch."}},
      {"PHXIMG", 2, {"Not a valid kit font."}},
      {"XXXXXX", 7, {"Not a valid kit font.", "Font version missmatch."}},
  };
  for (const auto& c : cases) {
    KitLog().Clear();
    TTestFont file;
    // The replacement signatures have six letters like the real one, so the fields after them stay
    // in place and can still be read.
    file.Signature = c.Signature;
    file.Version = c.Version;
    file.Characters = {Glyph('x', 4)};
    TKitFont font;
    Load(font, file);
    EXPECT_EQ(font.Characters('x').Advance, 4);
    EXPECT_EQ(font.Name(), "Serif");
    ASSERT_EQ(KitLog().Entries().size(), c.Messages.size());
    for (std::size_t i = 0; i < c.Messages.size(); ++i) {
      EXPECT_EQ(KitLog().Entries()[i].Message, c.Messages[i]);
      EXPECT_EQ(KitLog().Entries()[i].Source, "TKitFont.LoadFont");
      EXPECT_EQ(KitLog().Entries()[i].Level, llCritical);
    }
  }
}

TEST_F(KitFontTest, CharacterCountLimit) {
  TTestFont file;
  // 255 records still load. The 256th, added below, is refused although it repeats id 1, so the
  // limit applies to records and not to distinct ids.
  for (int i = 0; i < 255; ++i) file.Characters.push_back(Glyph(i, i));
  TKitFont font;
  Load(font, file);
  EXPECT_EQ(font.Characters(254).Advance, 254);

  file.Characters.push_back(Glyph(1, 99));
  TKitFont refused;
  try {
    Load(refused, file);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Maximum number of characters in a characterset is 256.");
  }
  file.Characters.clear();
  file.Count = -5;  // read as no characters
  // Loading into a font already in use replaces its characters: code 1 had a record before and now
  // gives the default one.
  Load(font, file);
  EXPECT_EQ(font.Characters(1), TKitCharacter{});
}

TEST_F(KitFontTest, TruncatedFilesRaiseAndKeepTheFont) {
  TTestFont file;
  file.Characters = {Glyph('q', 5)};
  const TKitBytes full = file.Bytes();
  // The picture ends the file, so taking off its size gives the offset where it starts. Cutting
  // anywhere before that point leaves a header field or record incomplete.
  const std::size_t pictureStart = full.Data.size() - file.Picture.size();
  TKitFont font;
  Load(font, file);
  for (std::size_t length = 0; length < pictureStart; ++length) {
    TKitStream stream(std::vector<uint8_t>(full.Data.begin(), full.Data.begin() + std::ptrdiff_t(length)));
    EXPECT_THROW(font.LoadFromStream(stream), EStreamError) << length;
    // A failed load must leave the earlier contents alone, so the advance is still 5 after each
    // attempt.
    EXPECT_EQ(font.Characters('q').Advance, 5);
  }
}

TEST_F(KitFontTest, ExternalTextureAndFiles) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("kitfont-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto picture = PngBytes(16, 8);
  // The temporary stream is closed at the end of the statement, so the whole file is on disk
  // before a font reads it.
  std::ofstream((folder / "atlas.png").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(picture.data()), std::streamsize(picture.size()));

  TTestFont file;
  file.External = 1;
  // The texture is named once by its full path and once by its bare name, which has to be found
  // beside the font file.
  for (const std::string& name : {(folder / "atlas.png").string(), std::string("atlas.png")}) {
    file.TextureName = name;
    const auto bytes = file.Bytes();
    std::ofstream((folder / "f.phfnt").string(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.Data.data()), std::streamsize(bytes.Data.size()));
    TKitFont font;
    font.LoadFont((folder / "f.phfnt").string());
    ASSERT_NE(font.Texture(), nullptr) << name;
    // The header says 64, so a width of 16 shows that the texture really came from atlas.png.
    EXPECT_EQ(font.Texture()->Width(), 16);
  }
  file.TextureName = "missing.png";
  TKitFont font;
  // A missing texture file does not throw; the font loads and its texture stays null.
  Load(font, file, folder.string());
  EXPECT_EQ(font.Texture(), nullptr);
  EXPECT_THROW(font.LoadFont((folder / "none.phfnt").string()), EFOpenError);
  EXPECT_THROW(font.LoadFont(folder.string()), EFOpenError);  // a folder is no font file
  std::filesystem::remove_all(folder);
}

TEST(KitFontList, FirstOfEqualNamesExactly) {
  TKitFontList list;
  TKitFont* first = list.Add();
  EXPECT_EQ(first->Color(), (TKitColor{1, 1, 1, 1}));
  EXPECT_EQ(first->Texture(), nullptr);
  first->SetName("Interface\\Segoe16.phfnt");
  list.Add()->SetName("Interface\\Segoe16.phfnt");
  EXPECT_EQ(list.Find("Interface\\Segoe16.phfnt"), first);
  EXPECT_EQ(list.IndexOf("Interface\\Segoe16.phfnt"), 0);
  EXPECT_EQ(list.Fonts(1)->Name(), "Interface\\Segoe16.phfnt");
  EXPECT_THROW(list.Fonts(2), EListError);
  // The first name differs only in case and must fail while the list still holds both fonts. The
  // list is then cleared, so the second, exact name fails because nothing is left.
  for (const std::string name : {"interface\\segoe16.phfnt", "Interface\\Segoe16.phfnt"}) {
    try {
      list.Find(name);
      FAIL() << "found " << name;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Font " + name + " not found ");
    }
    list.Clear();
  }
  EXPECT_EQ(list.Count(), 0);
}
