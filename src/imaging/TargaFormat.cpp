/*
 * Reads and writes TGA pictures, plain or run-length packed on reading and always plain on
 * writing. TTargaHeader parses and vets the fixed header for both TestFormat and LoadData, so the
 * decoding loop can rely on the depths that Plausible lets through. LoadData decodes every picture
 * to 32-bit colours, placing pixels by the header's origin bits, and drops to 24 bits at the end
 * when there is no alpha to keep. EncodeTarga builds the file in memory and also serves callers
 * outside the format class.
 */
#include "TargaFormat.h"

#include <cstring>

#include "Format.h"

namespace {

constexpr int HeaderSize = 18;

struct TTargaHeader {
  // Read fills these by position, so their order must match its initialiser list.
  int IdLength, ColorMapType, ImageType, MapFirst, MapLength, MapEntryBits, Width, Height, PixelBits,
      Descriptor;

  bool Read(TImageStream& stream) {
    uint8_t b[HeaderSize];
    if (!stream.ReadExact(b, sizeof b)) return false;
    // Low byte first: the bytes 0x80, 0x02 give 0x0280 = 640.
    const auto u16 = [&](int i) { return b[i] | (b[i + 1] << 8); };
    *this = {b[0], b[1], b[2], u16(3), u16(5), b[7], u16(12), u16(14), b[16], b[17]};
    return true;
  }
  // Bit 3 marks run-length packing, so type 10 is type 2 packed.
  int BaseType() const { return ImageType & ~8; }  // 1 mapped, 2 true colour, 3 grey
  bool Compressed() const { return (ImageType & 8) != 0; }
  int AlphaBits() const { return Descriptor & 15; }
  // Rounds up to whole bytes: 15 bits give 22 / 8 = 2.
  int MapEntryBytes() const { return (MapEntryBits + 7) / 8; }
  int PixelBytes() const { return (PixelBits + 7) / 8; }

  // Also bounds the buffers: no accepted depth needs more than 4 bytes, the size of LoadData's
  // pixel buffer. A true-colour file may still bring a colour map.
  bool Plausible() const {
    if (Width == 0 || Height == 0 || ColorMapType > 1) return false;
    if (ColorMapType == 1 && MapEntryBits != 15 && MapEntryBits != 16 && MapEntryBits != 24 && MapEntryBits != 32) {
      return false;
    }
    switch (ImageType) {
      case 1: case 9: return ColorMapType == 1 && PixelBits == 8 && MapLength > 0;
      case 2: case 10: return PixelBits == 15 || PixelBits == 16 || PixelBits == 24 || PixelBits == 32;
      case 3: case 11: return PixelBits == 8;
      default: return false;
    }
  }
};

// Stored bytes run blue, green, red, alpha; the result is ARGB. Five-bit channels are stretched so
// that 31 becomes 255 and 16 becomes 131. In 16-bit values the top bit is alpha, all or nothing;
// 15-bit values are always opaque.
TColor32 FromBits(const uint8_t* p, int bits, bool alpha) {
  switch (bits) {
    case 15:
    case 16: {
      const int v = p[0] | (p[1] << 8);
      const auto five = [](int c) { return static_cast<TColor32>((c & 31) * 255 / 31); };
      const TColor32 a = (bits == 16 && alpha && !(v & 0x8000)) ? 0 : 0xFF000000u;
      return a | (five(v >> 10) << 16) | (five(v >> 5) << 8) | five(v);
    }
    case 24:
      return 0xFF000000u | (TColor32{p[2]} << 16) | (TColor32{p[1]} << 8) | p[0];
    default:
      return (alpha ? TColor32{p[3]} << 24 : 0xFF000000u) | (TColor32{p[2]} << 16) | (TColor32{p[1]} << 8) | p[0];
  }
}

class TTargaFileFormat : public TImageFileFormat {
public:
  TTargaFileFormat() : TImageFileFormat("Truevision Targa Image", {"*.tga"}, true, true, false) {}

  // TGA has no signature: the header must make sense and the file must be long enough for it.
  bool TestFormat(TImageStream& stream) const override {
    TTargaHeader h;
    if (!h.Read(stream) || !h.Plausible()) return false;
    // ColorMapType is 0 or 1 here, so the product drops the map when the file has none.
    const int64_t prefix = h.IdLength + int64_t{h.ColorMapType} * h.MapLength * h.MapEntryBytes();
    // The packed size cannot be known from the header, so one byte is enough; a plain 640 x 480
    // picture at 24 bits needs 921600.
    const int64_t pixels = h.Compressed() ? 1 : int64_t{h.Width} * h.Height * h.PixelBytes();
    return stream.Remaining() >= prefix + pixels;
  }
  bool HasSignature() const override { return false; }

  bool LoadData(TImageStream& stream, TImageDataList& images, bool) override {
    TTargaHeader h;
    if (!h.Read(stream) || !h.Plausible()) return false;
    stream.Seek(stream.Tell() + h.IdLength);
    // 32-bit (and 16-bit) pixels carry alpha when the header says so; files that claim none but store
    // all-zero alpha bytes are taken as opaque.
    const bool mapped = h.BaseType() == 1;
    // In a mapped picture the alpha sits in the map's entries, not in the 8-bit indices.
    const int bits = mapped ? h.MapEntryBits : h.PixelBits;
    bool alpha = bits == 32 || (bits == 16 && h.AlphaBits() > 0);
    TPalette map;
    // The map precedes the pixels, so it is read even when a true-colour picture does not use it.
    if (h.ColorMapType == 1) {
      std::vector<uint8_t> raw(static_cast<size_t>(h.MapLength) * h.MapEntryBytes());
      if (!stream.ReadExact(raw.data(), raw.size())) Fail("the colour map");
      for (int i = 0; i < h.MapLength; ++i) map.push_back(FromBits(&raw[i * h.MapEntryBytes()], h.MapEntryBits, true));
    }

    const int bpp = h.PixelBytes();
    // Widened first because 65535 x 65535 overflows a 32-bit int.
    const int64_t count = int64_t{h.Width} * h.Height;
    // A run packet gives at most 128 pixels: a file too short even for that is refused before the
    // picture is allocated.
    if (count * (h.Compressed() ? 1 : bpp) > stream.Remaining() * (h.Compressed() ? 128 : 1)) Fail("the pixel data");
    TImageData picture(h.Width, h.Height, ifA8R8G8B8);
    // Outlives each pass of the loop: a repeat packet reads its pixel once, and later passes use
    // it again.
    uint8_t pixel[4] = {};
    const auto colour = [&]() -> TColor32 {
      if (h.BaseType() == 3) return 0xFF000000u | pixel[0] * 0x010101u;
      if (!mapped) return FromBits(pixel, h.PixelBits, true);
      // Indices count from MapFirst: with MapFirst 16, a stored 20 picks entry 4, while a stored 3
      // falls outside and gives opaque black.
      const int index = pixel[0] - h.MapFirst;
      return index >= 0 && index < static_cast<int>(map.size()) ? map[index] : 0xFF000000u;
    };
    bool anyAlpha = false;
    int runLeft = 0;
    bool runRepeats = false;
    for (int64_t i = 0; i < count; ++i) {
      if (h.Compressed()) {
        if (runLeft == 0) {
          uint8_t packet = 0;
          if (!stream.ReadU8(packet)) Fail("the pixel data");
          // 0x83 repeats one pixel 4 times; 0x02 announces 3 pixels stored one by one. The count
          // carries over row ends, so a packet may span two rows.
          runLeft = (packet & 0x7F) + 1;
          runRepeats = (packet & 0x80) != 0;
          if (runRepeats && !stream.ReadExact(pixel, bpp)) Fail("the pixel data");
        }
        if (!runRepeats && !stream.ReadExact(pixel, bpp)) Fail("the pixel data");
        --runLeft;
      } else if (!stream.ReadExact(pixel, bpp)) {
        Fail("the pixel data");
      }
      const TColor32 c = colour();
      anyAlpha = anyAlpha || (c >> 24) != 0;
      const int64_t col = i % h.Width;
      const int64_t row = i / h.Width;
      // Bit 0x10 means rows run right to left. Bit 0x20 means the top row comes first; without it
      // the first stored row lands at Height - 1.
      const int x = static_cast<int>((h.Descriptor & 0x10) ? h.Width - 1 - col : col);
      const int y = static_cast<int>((h.Descriptor & 0x20) ? row : h.Height - 1 - row);
      reinterpret_cast<TColor32*>(picture.ScanLine(y))[x] = c;
    }
    // One non-zero alpha byte is enough to keep the channel, and so is a header that declares
    // alpha bits, even if every pixel is transparent.
    if (alpha && h.AlphaBits() == 0 && !anyAlpha) alpha = false;
    if (!alpha) picture.ConvertTo(ifR8G8B8);
    // Added only once complete, so a file that breaks off leaves the list as it was.
    images.push_back(std::move(picture));
    return true;
  }

  void SaveData(TImageStream& stream, const TImageDataList& images, int first, int) override {
    const std::vector<uint8_t> bytes = EncodeTarga(images[first]);
    stream.Write(bytes.data(), bytes.size());
  }
  // These are the two formats EncodeTarga accepts; it raises an error for others.
  bool IsSupported(const TImageData& image) const override {
    return image.Format() == ifR8G8B8 || image.Format() == ifA8R8G8B8;
  }
  void ConvertToSupported(TImageData& image) const override { image.ConvertTo(ifA8R8G8B8); }

private:
  [[noreturn]] static void Fail(const char* what) {
    throw EImagingError(Format("Cannot read TGA picture: %s runs past the end of the file.", what));
  }
};

}  // namespace

std::unique_ptr<TImageFileFormat> CreateTargaFileFormat() { return std::make_unique<TTargaFileFormat>(); }

std::vector<uint8_t> EncodeTarga(const TImageData& image) {
  const bool alpha = image.Format() == ifA8R8G8B8;
  if (!alpha && image.Format() != ifR8G8B8) throw EImagingError("TGA pictures are saved from 24-bit or 32-bit images.");
  const int w = image.Width();
  const int h = image.Height();
  // The header holds each side in 16 bits, so a larger one would be cut to its low bytes.
  if (w > 0xFFFF || h > 0xFFFF) throw EImagingError("The picture is too large for a TGA file.");
  const int bpp = alpha ? 4 : 3;
  std::vector<uint8_t> out(HeaderSize, 0);
  out[2] = 2;  // uncompressed true colour
  out[12] = static_cast<uint8_t>(w);
  out[13] = static_cast<uint8_t>(w >> 8);
  out[14] = static_cast<uint8_t>(h);
  out[15] = static_cast<uint8_t>(h >> 8);
  out[16] = static_cast<uint8_t>(bpp * 8);
  out[17] = alpha ? 8 : 0;  // alpha bits; origin bottom-left
  out.reserve(out.size() + static_cast<size_t>(w) * h * bpp);
  // Bottom row first, matching the clear 0x20 bit in the descriptor, so LoadData turns the rows
  // back.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const TColor32 c = image.PixelARGB(x, y);
      // The colour's low byte is blue, which gives the blue, green, red, alpha order that FromBits
      // reads.
      out.push_back(static_cast<uint8_t>(c));
      out.push_back(static_cast<uint8_t>(c >> 8));
      out.push_back(static_cast<uint8_t>(c >> 16));
      if (alpha) out.push_back(static_cast<uint8_t>(c >> 24));
    }
  }
  return out;
}
