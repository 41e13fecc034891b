/*
 * Holds a picture in a QImage and keeps it either null, meaning empty, or in one of three pixel
 * formats, with indexed pictures carrying 256 palette entries. Pictures coming from Qt are brought
 * into that form on entry, and a failed allocation becomes an exception, so the pixel code needs
 * to handle just those cases. The larger operations rest on the smaller ones: pasting copies a
 * clipped piece, converts it and moves it row by row, while filtered resizing of an indexed
 * picture goes through full colour and back by palette matching.
 */
#include "ImageData.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "Format.h"

namespace {

constexpr TColor32 OpaqueBlack = 0xFF000000u;

// Works both ways: a 16-colour palette gains 240 black entries, and one longer than 256 is cut.
TPalette PadPalette(TPalette palette) {
  palette.resize(PaletteEntries, OpaqueBlack);
  return palette;
}

void CheckSize(int64_t width, int64_t height) {
  // The product is taken in 64 bits; in 32 bits 65536 x 65536 would wrap to 0 and pass. The
  // largest square allowed is 8192 x 8192, and zero sizes pass as empty pictures.
  if (width < 0 || height < 0 || width * height > MaxImagePixels) {
    throw EImagingError(Format("Image size %d x %d is not supported.", width, height));
  }
}

// Qt reports a failed allocation as a null image, which here would be mistaken for an empty
// picture. Callers must therefore handle empty pictures before they get here.
QImage Allocated(QImage image) {
  if (image.isNull()) throw EImagingError("Not enough memory for the image.");
  return image;
}

// Brings any Qt picture into one of the three formats this library works with.
QImage Normalized(const QImage& image) {
  switch (image.format()) {
    case QImage::Format_Invalid:
      return {};
    case QImage::Format_Indexed8:
    case QImage::Format_RGB888:
    case QImage::Format_ARGB32:
      return image;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
      // One-bit pictures become indexed rather than RGB, so their two colours survive as a
      // palette.
      return Allocated(image.convertToFormat(QImage::Format_Indexed8));
    default:
      // For example, RGB32 without alpha goes to 24 bits, and premultiplied ARGB goes to plain
      // ARGB32.
      return Allocated(image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                     : QImage::Format_RGB888));
  }
}

QList<QRgb> ToColorTable(const TPalette& palette) { return QList<QRgb>(palette.begin(), palette.end()); }

int Channel(TColor32 color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

}  // namespace

// Adds the squared differences of the four channels, alpha counting as much as a colour. For
// 0xFF0A0000, the entry 0xFF000000 is at distance 100 and 0xFF100000 at 36, so the latter wins. An
// empty palette gives 0.
int NearestPaletteIndex(const TPalette& palette, TColor32 color) {
  int best = 0;
  int64_t bestDistance = INT64_MAX;
  for (size_t i = 0; i < palette.size(); ++i) {
    int64_t distance = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const int d = Channel(palette[i], shift) - Channel(color, shift);
      distance += d * d;
    }
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
      if (distance == 0) break;
    }
  }
  return best;
}

std::string ImageFormatName(TImageFormat format) {
  switch (format) {
    case ifIndex8: return "8-bit indexed";
    case ifR8G8B8: return "24-bit RGB";
    case ifA8R8G8B8: return "32-bit ARGB";
    default: return "unknown";
  }
}

TImageData::TImageData(int width, int height, TImageFormat format, const TPalette& palette) {
  CheckSize(width, height);
  // A zero side leaves the picture empty, and its format then reads as ifUnknown whatever was
  // asked for.
  if (width == 0 || height == 0) return;
  switch (format) {
    case ifIndex8:
      FImage = Allocated(QImage(width, height, QImage::Format_Indexed8));
      FImage.setColorTable(ToColorTable(PadPalette(palette)));
      break;
    case ifR8G8B8:
      FImage = Allocated(QImage(width, height, QImage::Format_RGB888));
      break;
    case ifA8R8G8B8:
      FImage = Allocated(QImage(width, height, QImage::Format_ARGB32));
      break;
    default:
      throw EImagingError("Cannot create an image of unknown pixel format.");
  }
  // QImage does not clear the memory it allocates.
  FImage.fill(0);
}

TImageData::TImageData(const QImage& image) {
  CheckSize(image.width(), image.height());
  FImage = Normalized(image);
  // Qt tables may be shorter, two entries for a former one-bit picture, say; padding keeps the
  // 256-entry rule.
  if (FImage.format() == QImage::Format_Indexed8 && FImage.colorCount() != PaletteEntries) {
    const auto table = FImage.colorTable();
    FImage.setColorTable(ToColorTable(PadPalette(TPalette(table.begin(), table.end()))));
  }
}

TImageFormat TImageData::Format() const {
  switch (FImage.format()) {
    case QImage::Format_Indexed8: return ifIndex8;
    case QImage::Format_RGB888: return ifR8G8B8;
    case QImage::Format_ARGB32: return ifA8R8G8B8;
    default: return ifUnknown;
  }
}

int TImageData::BytesPerPixel() const {
  switch (Format()) {
    case ifIndex8: return 1;
    case ifR8G8B8: return 3;
    case ifA8R8G8B8: return 4;
    default: return 0;
  }
}

int64_t TImageData::Size() const { return int64_t{Width()} * Height() * BytesPerPixel(); }

TPalette TImageData::Palette() const {
  if (Format() != ifIndex8) return {};
  const auto table = FImage.colorTable();
  return TPalette(table.begin(), table.end());
}

void TImageData::SetPalette(const TPalette& palette) {
  if (Format() != ifIndex8) throw EImagingError("Only indexed images have a palette.");
  FImage.setColorTable(ToColorTable(PadPalette(palette)));
}

// Writing access makes QImage detach from copies that share its pixels, so fetch the pointer again
// after copying the picture. The const version below does not detach.
uint8_t* TImageData::ScanLine(int y) { return FImage.scanLine(y); }
const uint8_t* TImageData::ScanLine(int y) const { return FImage.constScanLine(y); }

// The coordinates are not checked; the caller must keep x and y inside the picture.
TColor32 TImageData::PixelARGB(int x, int y) const {
  const uint8_t* line = ScanLine(y);
  switch (Format()) {
    case ifIndex8: return FImage.color(line[x]);
    case ifR8G8B8: {
      const uint8_t* p = line + 3 * x;
      // The bytes 10 20 30 (hex) give 0xFF102030.
      return OpaqueBlack | (TColor32{p[0]} << 16) | (TColor32{p[1]} << 8) | p[2];
    }
    case ifA8R8G8B8: return reinterpret_cast<const TColor32*>(line)[x];
    default: return 0;
  }
}

void TImageData::SetPixelARGB(int x, int y, TColor32 color) {
  uint8_t* line = ScanLine(y);
  switch (Format()) {
    case ifIndex8:
      // This copies and searches the palette for each pixel set, which is slow in bulk;
      // MapToPalette and FillRect avoid that.
      line[x] = static_cast<uint8_t>(NearestPaletteIndex(Palette(), color));
      break;
    case ifR8G8B8:
      line[3 * x] = static_cast<uint8_t>(color >> 16);
      line[3 * x + 1] = static_cast<uint8_t>(color >> 8);
      line[3 * x + 2] = static_cast<uint8_t>(color);
      break;
    case ifA8R8G8B8:
      reinterpret_cast<TColor32*>(line)[x] = color;
      break;
    default:
      break;
  }
}

void TImageData::ConvertTo(TImageFormat format, const TPalette& palette) {
  // An indexed picture still has work to do when a different palette is given. The comparison is
  // with the padded table, so a palette of fewer than 256 entries counts as different and is
  // mapped again.
  if (Empty() || (format == Format() && (format != ifIndex8 || palette.empty() || palette == Palette()))) return;
  switch (format) {
    case ifIndex8:
      if (!palette.empty()) {
        MapToPalette(palette);
      } else {
        *this = TImageData(FImage.convertToFormat(QImage::Format_Indexed8, Qt::AvoidDither));
      }
      break;
    case ifR8G8B8:
      FImage = Allocated(FImage.convertToFormat(QImage::Format_RGB888));
      break;
    case ifA8R8G8B8:
      FImage = Allocated(FImage.convertToFormat(QImage::Format_ARGB32));
      break;
    default:
      throw EImagingError("Cannot convert an image to unknown pixel format.");
  }
}

void TImageData::MapToPalette(const TPalette& palette) {
  if (palette.empty()) throw EImagingError("Cannot map an image to an empty palette.");
  if (Empty()) return;
  // The result's palette is padded to 256 entries, but the search below uses the palette as given,
  // so the black padding is not matched.
  TImageData result(Width(), Height(), ifIndex8, palette);
  // Each distinct colour is searched for once: a 320 x 200 picture in 16 colours needs 16 searches
  // instead of 64000.
  std::unordered_map<TColor32, uint8_t> cache;
  for (int y = 0; y < Height(); ++y) {
    uint8_t* out = result.ScanLine(y);
    for (int x = 0; x < Width(); ++x) {
      const TColor32 color = PixelARGB(x, y);
      auto [it, added] = cache.try_emplace(color, 0);
      if (added) it->second = static_cast<uint8_t>(NearestPaletteIndex(palette, color));
      out[x] = it->second;
    }
  }
  *this = std::move(result);
}

void TImageData::FlipVertical() {
  // Without the test, the null result of mirroring an empty picture would be reported as lack of
  // memory.
  if (!Empty()) FImage = Allocated(FImage.mirrored(false, true));
}

TImageData TImageData::CopyRect(int x, int y, int width, int height) const {
  // The result can be smaller than asked: x = -2 with width 5 gives the three columns 0 to 2.
  const QRect rect = QRect(x, y, width, height).intersected(FImage.rect());
  if (rect.isEmpty()) return {};
  TImageData result;
  result.FImage = Allocated(FImage.copy(rect));
  return result;
}

void TImageData::ReplaceRect(int dstX, int dstY, const TImageData& source) {
  ReplaceRect(dstX, dstY, source, 0, 0, source.Width(), source.Height());
}

void TImageData::ReplaceRect(int dstX, int dstY, const TImageData& source, int srcX, int srcY, int width,
                             int height) {
  if (Empty() || source.Empty()) return;
  // Clip against both pictures, moving the other corner along.
  int sx = srcX, sy = srcY, dx = dstX, dy = dstY, w = width, h = height;
  // Cuts a negative start off one side and moves the other side's start by the same amount. With
  // dstX = -3, srcX = 0 and width 8, the paste begins at column 0 from source column 3 and is 5
  // wide.
  const auto clipStart = [](int& a, int& b, int& extent) {
    if (a < 0) { b -= a; extent += a; a = 0; }
  };
  clipStart(sx, dx, w);
  clipStart(sy, dy, h);
  clipStart(dx, sx, w);
  clipStart(dy, sy, h);
  // The starts are settled by now, so this trims the far edges; rectangles that do not overlap end
  // up at zero or below.
  w = std::min({w, source.Width() - sx, Width() - dx});
  h = std::min({h, source.Height() - sy, Height() - dy});
  if (w <= 0 || h <= 0) return;
  // The piece is a separate copy, so a picture can be pasted onto itself even where the areas
  // overlap.
  TImageData piece = source.CopyRect(sx, sy, w, h);
  // An index means something only with its own palette, so the piece is matched to this picture's
  // colours.
  piece.ConvertTo(Format(), Format() == ifIndex8 ? Palette() : TPalette{});
  const int rowBytes = w * BytesPerPixel();
  for (int row = 0; row < h; ++row) {
    // Copying goes row by row because QImage pads its rows, and the two pictures differ in row
    // length.
    std::memcpy(ScanLine(dy + row) + dx * BytesPerPixel(), piece.ScanLine(row), rowBytes);
  }
}

void TImageData::Resize(int width, int height, TResizeFilter filter) {
  if (width <= 0 || height <= 0) throw EImagingError(::Format("Cannot resize an image to %d x %d.", width, height));
  CheckSize(width, height);
  if (Empty() || (width == Width() && height == Height())) return;
  const TImageFormat format = Format();
  const TPalette palette = Palette();
  TImageData source = *this;
  // Indexes cannot be averaged: halfway between entries 10 and 20 lies entry 15, which may be any
  // colour.
  if (filter == rfBilinear && format == ifIndex8) source.ConvertTo(ifA8R8G8B8);
  const int bpp = source.BytesPerPixel();
  TImageData result(width, height, source.Format(), palette);
  const int srcW = source.Width();
  const int srcH = source.Height();
  for (int y = 0; y < height; ++y) {
    uint8_t* out = result.ScanLine(y);
    if (filter == rfNearest) {
      // Rounding down stays within the source: two rows enlarged to four are read as 0, 0, 1, 1.
      const uint8_t* in = source.ScanLine(static_cast<int>(int64_t{y} * srcH / height));
      for (int x = 0; x < width; ++x) {
        std::memcpy(out + x * bpp, in + static_cast<int>(int64_t{x} * srcW / width) * bpp, bpp);
      }
      continue;
    }
    // Sample at pixel centres; every channel is one byte, so the byte order does not matter.
    const double fy = std::clamp((y + 0.5) * srcH / height - 0.5, 0.0, srcH - 1.0);
    const int y0 = static_cast<int>(fy);
    // The last row has no successor and is paired with itself.
    const int y1 = std::min(y0 + 1, srcH - 1);
    const double wy = fy - y0;
    const uint8_t* row0 = source.ScanLine(y0);
    const uint8_t* row1 = source.ScanLine(y1);
    for (int x = 0; x < width; ++x) {
      // Two columns enlarged to four give the positions 0, 0.25, 0.75 and 1; the outer two were
      // -0.25 and 1.25 before clamping.
      const double fx = std::clamp((x + 0.5) * srcW / width - 0.5, 0.0, srcW - 1.0);
      const int x0 = static_cast<int>(fx);
      const int x1 = std::min(x0 + 1, srcW - 1);
      const double wx = fx - x0;
      for (int c = 0; c < bpp; ++c) {
        const double top = row0[x0 * bpp + c] * (1 - wx) + row0[x1 * bpp + c] * wx;
        const double bottom = row1[x0 * bpp + c] * (1 - wx) + row1[x1 * bpp + c] * wx;
        // The weights add up to 1, so the value stays within 0..255, and the 0.5 makes the cast
        // round to nearest.
        out[x * bpp + c] = static_cast<uint8_t>(top * (1 - wy) + bottom * wy + 0.5);
      }
    }
  }
  // Here the result is 32-bit, and matching it to the saved palette restores the original format.
  if (format == ifIndex8 && filter == rfBilinear) result.MapToPalette(palette);
  *this = std::move(result);
}

void TImageData::FillRect(int x, int y, int width, int height, TColor32 color) {
  const QRect rect = QRect(x, y, width, height).intersected(FImage.rect());
  // An empty picture also leaves here, before a pixel of unknown format would be requested.
  if (rect.isEmpty()) return;
  // One pixel in this picture's format, repeated.
  TImageData pixel(1, 1, Format(), Palette());
  // For an indexed picture the palette is searched once, however large the rectangle.
  pixel.SetPixelARGB(0, 0, color);
  const int bpp = BytesPerPixel();
  // QRect's bottom is the last row inside the rectangle, hence the <=.
  for (int row = rect.top(); row <= rect.bottom(); ++row) {
    uint8_t* out = ScanLine(row) + rect.x() * bpp;
    for (int i = 0; i < rect.width(); ++i) std::memcpy(out + i * bpp, pixel.ScanLine(0), bpp);
  }
}

void TImageData::Fill(TColor32 color) { FillRect(0, 0, Width(), Height(), color); }

std::string TImageData::Description() const {
  if (Empty()) return "empty image";
  // Inside the class, plain Format is the member that tells the pixel format; the text function
  // needs the :: prefix.
  return ::Format("%d x %d, %s, %d bytes", Width(), Height(), ImageFormatName(Format()), Size());
}
