#pragma once
// Renders the glyphs of the kit fonts' 8-bit character set (KitCharset.h) from an outline font with FreeType.
#include <cstdint>
#include <string>
#include <vector>

struct TRasterGlyph {
  int Code = 0;                  // character code in the program's character set
  int Width = 0, Height = 0;     // bitmap size
  int XOffset = 0, YOffset = 0;  // from the pen position at the top of the line, y downwards
  int Advance = 0;
  std::vector<uint8_t> Coverage;  // Width * Height bytes, row by row
};

struct TRasterFont {
  std::string Name;  // family, style and pixel size, e.g. "DejaVu Sans Bold 16"
  int LineHeight = 0;
  int TextHeight = 0;  // ascender to descender
  std::vector<TRasterGlyph> Glyphs;  // ascending codes
};

// Raises std::runtime_error when the font cannot be opened or the size is out of range. Codes
// FirstCode..LastCode are rendered where the font has a glyph (the blank always is).
TRasterFont RasterizeFont(const std::string& fontFile, int pixelSize);

constexpr int FirstCode = 32;
constexpr int LastCode = 254;
