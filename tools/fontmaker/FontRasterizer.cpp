#include "FontRasterizer.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

// Bytes 0x80..0xFF of Windows-1250, the code page the game's names are written in.
constexpr char32_t kHighHalf[128] = {
    0x20AC, 0, 0x201A, 0, 0x201E, 0x2026, 0x2020, 0x2021,
    0, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

struct LibraryDeleter {
  void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

int Pixels26Dot6(FT_Pos value) { return static_cast<int>(std::lround(value / 64.0)); }

}  // namespace

char32_t CharsetToUnicode(uint8_t code) {
  if (code < 0x80) return code == 0x7F ? 0 : code;
  return kHighHalf[code - 0x80];
}

TRasterFont RasterizeFont(const std::string& fontFile, int pixelSize) {
  if (pixelSize < 4 || pixelSize > 256) throw std::runtime_error("pixel size must be 4..256");
  FT_Library rawLib = nullptr;
  if (FT_Init_FreeType(&rawLib) != 0) throw std::runtime_error("FreeType did not start");
  std::unique_ptr<FT_LibraryRec_, LibraryDeleter> lib(rawLib);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(lib.get(), fontFile.c_str(), 0, &rawFace) != 0)
    throw std::runtime_error("cannot open font " + fontFile);
  std::unique_ptr<FT_FaceRec_, FaceDeleter> face(rawFace);
  if (FT_Set_Pixel_Sizes(face.get(), 0, pixelSize) != 0)
    throw std::runtime_error("font " + fontFile + " has no size " + std::to_string(pixelSize));

  const FT_Size_Metrics& metrics = face->size->metrics;
  const int ascender = Pixels26Dot6(metrics.ascender);
  const int descender = Pixels26Dot6(metrics.descender);  // negative below the baseline
  TRasterFont font;
  font.Name = std::string(face->family_name ? face->family_name : "Font");
  if (face->style_name && std::string(face->style_name) != "Regular") font.Name += std::string(" ") + face->style_name;
  font.Name += " " + std::to_string(pixelSize);
  font.LineHeight = std::max(Pixels26Dot6(metrics.height), ascender - descender);
  font.TextHeight = ascender - descender;

  for (int code = FirstCode; code <= LastCode; ++code) {
    const char32_t unicode = CharsetToUnicode(static_cast<uint8_t>(code));
    if (unicode == 0) continue;
    const FT_UInt index = FT_Get_Char_Index(face.get(), unicode);
    if (index == 0 && code != ' ') continue;
    if (FT_Load_Glyph(face.get(), index, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0) continue;
    TRasterGlyph glyph;
    glyph.Code = code;
    glyph.Width = static_cast<int>(bitmap.width);
    glyph.Height = static_cast<int>(bitmap.rows);
    glyph.XOffset = slot->bitmap_left;
    glyph.YOffset = ascender - slot->bitmap_top;
    glyph.Advance = Pixels26Dot6(slot->advance.x);
    glyph.Coverage.resize(static_cast<size_t>(glyph.Width) * glyph.Height);
    for (int y = 0; y < glyph.Height; ++y)
      for (int x = 0; x < glyph.Width; ++x)
        glyph.Coverage[static_cast<size_t>(y) * glyph.Width + x] = bitmap.buffer[y * bitmap.pitch + x];
    font.Glyphs.push_back(std::move(glyph));
  }
  return font;
}
