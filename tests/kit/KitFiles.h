/*
 * Assembles kit image and font files in memory for the tests. TKitBytes collects the bytes through
 * chained calls, and KitImageFile and TTestFont::Bytes use it to write a header, the records and
 * then the picture. Signature, version and other fields can be overridden to produce files that a
 * reader should object to.
 */
#pragma once
// Builders for kit image and font files in tests: fields are appended in file order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QBuffer>
#include <QImage>

struct TKitBytes {
  std::vector<uint8_t> Data;

  TKitBytes& Raw(std::string_view text) {
    Data.insert(Data.end(), text.begin(), text.end());
    return *this;
  }
  TKitBytes& Bytes(const std::vector<uint8_t>& bytes) {
    Data.insert(Data.end(), bytes.begin(), bytes.end());
    return *this;
  }
  TKitBytes& U8(uint8_t v) {
    Data.push_back(v);
    return *this;
  }
  // Low byte first: 18 becomes 12 00 00 00 in hex. The unsigned cast keeps the shifts well defined
  // for negative values, and -1 becomes four FF bytes.
  TKitBytes& I32(int32_t v) {
    for (int i = 0; i < 4; ++i) Data.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return *this;
  }
  TKitBytes& I64(int64_t v) {
    for (int i = 0; i < 8; ++i) Data.push_back(uint8_t(uint64_t(v) >> (8 * i)));
    return *this;
  }
  // A 16-bit length, low byte first, then the text without a terminator: "Serif" is 05 00 and five
  // letters. Text must stay below 65536 bytes for the length to hold.
  TKitBytes& Str(std::string_view text) {
    Data.push_back(uint8_t(text.size()));
    Data.push_back(uint8_t(text.size() >> 8));
    return Raw(text);
  }
};

// A PNG file of the given size; pixel (x, y) is opaque 0xRRGGBB with red = x, green = y.
inline std::vector<uint8_t> PngBytes(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  // qRgb keeps the low 8 bits of each channel, so the colours repeat once a coordinate passes 255.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x, y, 0x40));
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  const QByteArray& b = buffer.data();
  return std::vector<uint8_t>(b.begin(), b.end());
}

struct TTestPattern {
  std::string Name;
  int32_t X, Y, Width, Height;
};

// A phximg file with the given header fields, patterns and embedded picture.
inline TKitBytes KitImageFile(const std::vector<TTestPattern>& patterns, const std::vector<uint8_t>& picture,
                              std::string_view signature = "PHXIMG", int32_t version = 1) {
  TKitBytes b;
  b.Raw(signature).I32(version).Str("Sample").I32(999).I32(999).I32(int32_t(patterns.size()));
  for (const auto& p : patterns) b.Str(p.Name).I32(p.X).I32(p.Y).I32(p.Width).I32(p.Height);
  // The picture is preceded by its size in 64 bits, unlike the one in a font file.
  b.Str("sample.png").I64(int64_t(picture.size())).Bytes(picture);
  return b;
}

struct TTestCharacter {
  int32_t ID, X, Y, Width, Height, XOffset, YOffset, Advance;
};

struct TTestFont {
  std::string Signature = "PHXFNT";
  int32_t Version = 2;
  std::string Name = "Serif";
  std::string TextureName = "serif.png";
  uint8_t External = 0;
  int32_t LineHeight = 18, TextHeight = 14, TextureWidth = 64, TextureHeight = 32;
  std::vector<TTestCharacter> Characters;
  // Stored count; -1 means the number of records.
  int32_t Count = -1;
  std::vector<uint8_t> Picture = PngBytes(64, 32);

  TKitBytes Bytes() const {
    TKitBytes b;
    b.Raw(Signature).I32(Version).Str(Name).Str(TextureName).U8(External);
    b.I32(LineHeight).I32(TextHeight).I32(TextureWidth).I32(TextureHeight);
    // A Count of zero or more is written as it stands, even if it disagrees with the records that
    // follow.
    b.I32(Count >= 0 ? Count : int32_t(Characters.size()));
    for (const auto& c : Characters)
      b.I32(c.ID).I32(c.X).I32(c.Y).I32(c.Width).I32(c.Height).I32(c.XOffset).I32(c.YOffset).I32(c.Advance);
    // An embedded picture comes last and without a size, so it runs to the end of the file. With
    // External set, TextureName alone points to the texture.
    if (!External) b.Bytes(Picture);
    return b;
  }
};
