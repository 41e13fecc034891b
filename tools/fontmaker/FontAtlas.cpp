/*
 * Places glyph bitmaps in rows on a texture, then serialises metrics, character records and the
 * texture into one byte string that is written at the end. The atlas entries follow the order of
 * the font's glyphs, and the copying step pairs the two lists by index. WriteKitFont must be given
 * the atlas packed from the same font.
 */
#include "FontAtlas.h"

#include "SafeFileWrite.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>

#include <QBuffer>
#include <QByteArray>

namespace {

// 300 gives 512, an exact power such as 256 stays as it is, and anything up to 1 gives 1.
int NextPowerOfTwo(int value) {
  int result = 1;
  while (result < value) result *= 2;
  return result;
}

// Least significant byte first; going through unsigned makes negative offsets come out in two's
// complement, -1 as four 0xFF bytes.
void PutI32(std::string& out, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// A two-byte length, low byte first, precedes the text: 300 characters start with 0x2C 0x01. There
// is no terminator.
void PutKitString(std::string& out, const std::string& text) {
  if (text.size() > 0xFFFF) throw std::runtime_error("name too long for a kit string");
  out.push_back(static_cast<char>(text.size() & 0xFF));
  out.push_back(static_cast<char>(text.size() >> 8));
  out += text;
}

}  // namespace

TFontAtlas PackAtlas(const TRasterFont& font) {
  constexpr int kGap = 1;
  int maxWidth = 1;
  // Counting a gap on both sides ensures that even the widest glyph fits in an empty row.
  for (const auto& glyph : font.Glyphs) maxWidth = std::max(maxWidth, glyph.Width + 2 * kGap);
  const int width = NextPowerOfTwo(std::max(256, maxWidth));

  TFontAtlas atlas;
  int x = kGap, y = kGap, rowHeight = 0;
  for (const auto& glyph : font.Glyphs) {
    // At width 256, a 10-pixel glyph at x = 250 would need 261, so it opens a new row below the
    // tallest glyph of the current one.
    if (x + glyph.Width + kGap > width) {
      x = kGap;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    atlas.Entries.push_back({glyph.Code, x, y, glyph.Width, glyph.Height, glyph.XOffset, glyph.YOffset,
                             glyph.Advance});
    x += glyph.Width + kGap;
    rowHeight = std::max(rowHeight, glyph.Height);
  }
  const int height = NextPowerOfTwo(y + rowHeight + kGap);

  atlas.Texture = QImage(width, height, QImage::Format_ARGB32);
  // Empty pixels are transparent white rather than black, so filtering at glyph edges does not
  // darken them.
  atlas.Texture.fill(QColor(255, 255, 255, 0));
  for (size_t i = 0; i < font.Glyphs.size(); ++i) {
    const auto& glyph = font.Glyphs[i];
    const auto& entry = atlas.Entries[i];
    for (int gy = 0; gy < glyph.Height; ++gy)
      for (int gx = 0; gx < glyph.Width; ++gx)
        atlas.Texture.setPixel(entry.X + gx, entry.Y + gy,
                               qRgba(255, 255, 255, glyph.Coverage[static_cast<size_t>(gy) * glyph.Width + gx]));
  }
  return atlas;
}

void WriteKitFont(const std::string& fileName, const TRasterFont& font, const TFontAtlas& atlas,
                  const std::string& textureName) {
  if (atlas.Entries.size() > 255) throw std::runtime_error("a kit font holds at most 255 characters");
  std::string out = "PHXFNT";
  PutI32(out, 2);
  PutKitString(out, font.Name);
  PutKitString(out, textureName);
  out.push_back(0);  // the texture is embedded
  PutI32(out, font.LineHeight);
  PutI32(out, font.TextHeight);
  PutI32(out, atlas.Texture.width());
  PutI32(out, atlas.Texture.height());
  PutI32(out, static_cast<int32_t>(atlas.Entries.size()));
  for (const auto& e : atlas.Entries)
    for (int value : {e.Code, e.X, e.Y, e.Width, e.Height, e.XOffset, e.YOffset, e.Advance}) PutI32(out, value);

  // The PNG is appended without a length, so it must remain the last part of the file.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!atlas.Texture.save(&buffer, "PNG")) throw std::runtime_error("cannot encode the texture as PNG");
  out.append(png.constData(), static_cast<size_t>(png.size()));

  WriteFileSafely(fileName, out);
}
