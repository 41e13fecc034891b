#pragma once
// Pixels as the program holds them: one picture in one of three pixel formats, over QImage.
// QImage is implicitly shared, so copying a TImageData is cheap until one copy is written to.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

#include "Errors.h"

// Raised by the image library: unreadable pictures, unsupported formats, failed saves.
class EImagingError : public Exception { using Exception::Exception; };

enum TImageFormat {
  ifUnknown,    // the empty image
  ifIndex8,     // 8 bits per pixel, index into a 256-entry palette
  ifR8G8B8,     // 24 bits per pixel, no alpha
  ifA8R8G8B8,   // 32 bits per pixel with alpha (not premultiplied)
};

// Palette entries and single pixels are 32-bit 0xAARRGGBB values.
using TColor32 = uint32_t;
using TPalette = std::vector<TColor32>;
constexpr int PaletteEntries = 256;

enum TResizeFilter { rfNearest, rfBilinear };

// Pictures larger than this are refused: no file may make the program allocate without limit.
constexpr int64_t MaxImagePixels = int64_t{1} << 26;
// The most pixels that a file of FileSize bytes may decode to, yet a few bytes cannot claim gigabytes.
// Deflate expands at most about 1032:1, so a real PNG of one byte per pixel stays inside the ratio; the
// floor of 16M pixels (64 MB) lets small files of fewer bits per pixel (a plain 4096 x 4096 background)
// through.
constexpr int64_t ImagePixelBudget(int64_t fileSize) {
  return std::min(MaxImagePixels, std::max<int64_t>(int64_t{1} << 24, 1032 * fileSize));
}

class TImageData {
public:
  TImageData() = default;
  // A new picture, every pixel 0 (index 0, or transparent black); an Index8 picture gets an all-black
  // opaque palette unless one is given. Raises EImagingError for negative or too large sizes.
  TImageData(int width, int height, TImageFormat format, const TPalette& palette = {});
  // Adopts a Qt picture; formats other than the three are converted to the nearest of them.
  explicit TImageData(const QImage& image);

  bool Empty() const { return FImage.isNull(); }
  int Width() const { return FImage.width(); }
  int Height() const { return FImage.height(); }
  TImageFormat Format() const;
  int BytesPerPixel() const;
  // Bytes of pixel data (width x height x bytes per pixel).
  int64_t Size() const;

  // Index8 only: always 256 entries.
  TPalette Palette() const;
  void SetPalette(const TPalette& palette);

  // Row y's pixel bytes: 1 byte (index), 3 bytes (R, G, B) or one native-endian 32-bit ARGB value per pixel.
  uint8_t* ScanLine(int y);
  const uint8_t* ScanLine(int y) const;
  // Any format; an Index8 pixel gives its palette colour.
  TColor32 PixelARGB(int x, int y) const;
  // R8G8B8 and A8R8G8B8 (alpha dropped for 24-bit); Index8 takes the nearest palette colour.
  void SetPixelARGB(int x, int y, TColor32 color);

  const QImage& QtImage() const { return FImage; }

  // Pixel format conversion in place. To Index8 maps to the given palette (or, when none is given,
  // keeps an indexed picture as it is and maps others to a 256-colour palette built from the picture).
  void ConvertTo(TImageFormat format, const TPalette& palette = {});
  // Every pixel becomes the index of the nearest colour of Palette (red, green, blue and alpha
  // distance); the result is Index8 with exactly that palette.
  void MapToPalette(const TPalette& palette);
  // Reverses the row order.
  void FlipVertical();
  // The rectangle (clipped to the picture) as a new picture of the same format.
  TImageData CopyRect(int x, int y, int width, int height) const;
  // Replaces this picture's pixels at (DstX, DstY) with Source's rectangle, converted to this
  // picture's format; no blending, alpha included. Parts outside either picture are left out.
  void ReplaceRect(int dstX, int dstY, const TImageData& source, int srcX, int srcY, int width, int height);
  void ReplaceRect(int dstX, int dstY, const TImageData& source);
  // New size; bilinear filtering of an Index8 picture filters colours and maps back to its palette.
  void Resize(int width, int height, TResizeFilter filter);
  // Fills the rectangle (clipped) with a colour; an Index8 picture takes the nearest palette entry.
  void FillRect(int x, int y, int width, int height, TColor32 color);
  void Fill(TColor32 color);

  // One line: "320 x 200, 8-bit indexed, 64000 bytes"; "empty image" when empty.
  std::string Description() const;

private:
  QImage FImage;
};

// "8-bit indexed", "24-bit RGB", "32-bit ARGB", "unknown".
std::string ImageFormatName(TImageFormat format);
// Index of the entry nearest to Color (red, green, blue and alpha distance; first of equals).
int NearestPaletteIndex(const TPalette& palette, TColor32 color);
