/*
 * Opens a font with FreeType, renders each character of the kit's code range at one pixel size and
 * collects coverage bitmaps with their metrics. Characters that cannot be used are skipped rather
 * than reported, so the result may hold fewer glyphs than the range has codes.
 */
#include "FontRasterizer.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "KitCharset.h"

namespace {

struct LibraryDeleter {
  void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// FreeType counts in 64ths of a pixel: 96 is 1.5 pixels and rounds to 2, -96 to -2.
int Pixels26Dot6(FT_Pos value) { return static_cast<int>(std::lround(value / 64.0)); }

}  // namespace

TRasterFont RasterizeFont(const std::string& fontFile, int pixelSize) {
  if (pixelSize < 4 || pixelSize > 256) throw std::runtime_error("pixel size must be 4..256");
  FT_Library rawLib = nullptr;
  if (FT_Init_FreeType(&rawLib) != 0) throw std::runtime_error("FreeType did not start");
  std::unique_ptr<FT_LibraryRec_, LibraryDeleter> lib(rawLib);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(lib.get(), fontFile.c_str(), 0, &rawFace) != 0)
    throw std::runtime_error("cannot open font " + fontFile);
  // Declared after lib and so destroyed before it; the face must be released while its library
  // still exists.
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
  // Some fonts state a line height smaller than ascender to descender, which would make lines
  // overlap.
  font.LineHeight = std::max(Pixels26Dot6(metrics.height), ascender - descender);
  font.TextHeight = ascender - descender;

  for (int code = FirstCode; code <= LastCode; ++code) {
    const char32_t unicode = CharsetToUnicode(static_cast<uint8_t>(code));
    if (unicode == 0) continue;
    const FT_UInt index = FT_Get_Char_Index(face.get(), unicode);
    // Index 0 is the font's "missing" box. Only the space is kept in that case, as text needs its
    // advance.
    if (index == 0 && code != ' ') continue;
    if (FT_Load_Glyph(face.get(), index, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // The copy below expects one byte per pixel. An empty bitmap passes whatever its mode, since
    // there is nothing to copy.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0) continue;
    TRasterGlyph glyph;
    glyph.Code = code;
    glyph.Width = static_cast<int>(bitmap.width);
    glyph.Height = static_cast<int>(bitmap.rows);
    glyph.XOffset = slot->bitmap_left;
    // FreeType measures bitmap_top upwards from the baseline, while this offset runs down from the
    // ascender line: ascender 15 and top 11 give 4.
    glyph.YOffset = ascender - slot->bitmap_top;
    glyph.Advance = Pixels26Dot6(slot->advance.x);
    glyph.Coverage.resize(static_cast<size_t>(glyph.Width) * glyph.Height);
    // Source rows are pitch bytes apart, which may exceed the width, while Coverage is packed
    // without padding.
    for (int y = 0; y < glyph.Height; ++y)
      for (int x = 0; x < glyph.Width; ++x)
        glyph.Coverage[static_cast<size_t>(y) * glyph.Width + x] = bitmap.buffer[y * bitmap.pitch + x];
    font.Glyphs.push_back(std::move(glyph));
  }
  return font;
}
