// The interface fonts of the Data folder, as the kit reads them back, against the outline fonts
// they were made from.
#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "KitRecording.h"
#include "KitFont.h"
#include "KitLog.h"

namespace {

struct FontCase {
  const char* File;     // under Data/Common/Interface
  const char* Outline;  // the font it was made from
  int PixelSize;
};

// Shown in test names and failure reports instead of the structure's raw bytes.
void PrintTo(const FontCase& c, std::ostream* os) { *os << c.File; }

// The outline fonts are those the build made the Data folder from.
const FontCase kFonts[] = {
    {"Segoe16.phfnt", TARN_FONT_SANS, 16},
    {"Segoe16Bold.phfnt", TARN_FONT_SANS_BOLD, 16},
    {"Calligraphia24.phfnt", TARN_FONT_CALLIGRAPHIC, 24},
};

// Advances as FreeType gives them at the pixel size, one per Unicode character.
class OutlineFont {
public:
  OutlineFont(const char* file, int pixelSize) {
    FT_Init_FreeType(&FLibrary);
    FOpen = FT_New_Face(FLibrary, file, 0, &FFace) == 0 && FT_Set_Pixel_Sizes(FFace, 0, pixelSize) == 0;
  }
  ~OutlineFont() {
    if (FFace) FT_Done_Face(FFace);
    FT_Done_FreeType(FLibrary);
  }
  bool Open() const { return FOpen; }
  int Advance(char32_t c) const {
    if (FT_Load_Char(FFace, c, FT_LOAD_DEFAULT) != 0) return -1;
    return static_cast<int>((FFace->glyph->advance.x + 32) >> 6);
  }

private:
  FT_Library FLibrary = nullptr;
  FT_Face FFace = nullptr;
  bool FOpen = false;
};

class FontMakerTest : public ::testing::TestWithParam<FontCase> {
protected:
  void SetUp() override {
    KitLog().Clear();
    FFont.LoadFont(std::string(TARN_BIN_DIR) + "/Data/Common/Interface/" + GetParam().File);
  }
  TKitRecordingContext FContext;
  TKitContextScope FScope{&FContext};
  TKitFont FFont;
};

TEST_P(FontMakerTest, ReadsBackCleanWithItsTexture) {
  EXPECT_TRUE(KitLog().Entries().empty()) << KitLog().Entries().front().Message;
  ASSERT_NE(FFont.Texture(), nullptr);
  EXPECT_EQ(FFont.Texture()->Width(), FFont.TextureWidth());
  EXPECT_EQ(FFont.Texture()->Height(), FFont.TextureHeight());
  EXPECT_GE(FFont.LineHeight(), GetParam().PixelSize);
  EXPECT_GT(FFont.TextHeight(), 0);
  EXPECT_LE(FFont.TextHeight(), FFont.LineHeight());

  // Every printable character is there, lies inside the texture and has ink.
  const QImage& pixels = FFont.Texture()->Pixels();
  for (int code = 33; code <= 126; ++code) {
    const TKitCharacter& c = FFont.Characters(code);
    SCOPED_TRACE(code);
    ASSERT_GT(c.Width, 0);
    ASSERT_GT(c.Height, 0);
    ASSERT_LE(c.X + c.Width, pixels.width());
    ASSERT_LE(c.Y + c.Height, pixels.height());
    int ink = 0;
    for (int y = c.Y; y < c.Y + c.Height; ++y)
      for (int x = c.X; x < c.X + c.Width; ++x) ink += qAlpha(pixels.pixel(x, y)) > 128;
    EXPECT_GT(ink, 0);
  }
  // The blank has an advance but nothing to draw; codes the character set leaves free are absent.
  EXPECT_GT(FFont.Characters(' ').Advance, 0);
  EXPECT_EQ(FFont.Characters(0x7F).Advance, 0);
  EXPECT_EQ(FFont.Characters(0x81).Advance, 0);
}

TEST_P(FontMakerTest, TextWidthsMatchTheOutlineFont) {
  const OutlineFont outline(GetParam().Outline, GetParam().PixelSize);
  ASSERT_TRUE(outline.Open());
  // Plain text, and the UTF-8 name of a faction's minion (Zv, i acute, r caron, ka).
  const std::u32string unicode[] = {U"Hitpoints: 12/40", U"Team \"Order\" has won the battle", U"Zv\u00ED\u0159ka"};
  const std::string bytes[] = {"Hitpoints: 12/40", "Team \"Order\" has won the battle", "Zv\xC3\xAD\xC5\x99ka"};
  for (int i = 0; i < 3; ++i) {
    int expected = 0;
    for (char32_t c : unicode[i]) expected += outline.Advance(c);
    EXPECT_EQ(FFont.TextWidth(bytes[i]), expected) << bytes[i];
  }
  EXPECT_EQ(FFont.TextHeight("W"), FFont.LineHeight());
}

INSTANTIATE_TEST_SUITE_P(InterfaceFonts, FontMakerTest, ::testing::ValuesIn(kFonts),
                         [](const auto& info) {
                           std::string name = info.param.File;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
