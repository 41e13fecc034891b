#include "BmpFormat.h"

#include <array>
#include <bit>
#include <span>

#include "QtFileFormats.h"

namespace {

constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr int V4HeaderSize = 108;   // BITMAPV4HEADER: masks, colour space
constexpr uint32_t BI_RGB = 0, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

uint32_t U32At(std::span<const uint8_t> b, size_t at) {
  return at + 4 > b.size() ? 0 : uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
                                     uint32_t{b[at + 3]} << 24;
}
uint16_t U16At(std::span<const uint8_t> b, size_t at) {
  return at + 2 > b.size() ? 0 : static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// The channel masks (red, green, blue, alpha) a bitmap header declares; all zero when not known.
std::array<uint32_t, 4> ChannelMasks(std::span<const uint8_t> b) {
  const uint32_t headerSize = U32At(b, FileHeaderSize);
  const uint16_t bitCount = U16At(b, FileHeaderSize + 14);
  const uint32_t compression = U32At(b, FileHeaderSize + 16);
  if (headerSize < InfoHeaderSize) return {};
  if (compression == BI_RGB) {
    if (bitCount == 16) return {0x7C00, 0x03E0, 0x001F, 0};
    return {};
  }
  if (compression != BI_BITFIELDS && compression != BI_ALPHABITFIELDS) return {};
  // The masks sit inside a longer header, or follow a plain one.
  const size_t at = FileHeaderSize + InfoHeaderSize;
  const bool alphaMask = headerSize >= 56 || compression == BI_ALPHABITFIELDS;
  return {U32At(b, at), U32At(b, at + 4), U32At(b, at + 8), alphaMask ? U32At(b, at + 12) : 0};
}

// Qt widens a channel of n < 8 bits by shifting it left; the full range scales it by 255 / (2^n - 1).
void ScaleChannel(QImage& image, int shift, int bits) {
  std::array<uint8_t, 256> table;
  const int top = (1 << bits) - 1;
  for (int v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>(((v >> (8 - bits)) * 255 + top / 2) / top);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const uint32_t v = (line[x] >> shift) & 0xFF;
      line[x] = (line[x] & ~(0xFFu << shift)) | uint32_t{table[v]} << shift;
    }
  }
}

class TBmpFileFormat : public TQtFileFormat {
public:
  TBmpFileFormat(std::string name, std::vector<std::string> masks, bool canSave)
      : TQtFileFormat(std::move(name), std::move(masks), "bmp", canSave, false) {}

  void SaveData(TImageStream& stream, const TImageDataList& images, int first, int last) override {
    const QImage& image = images[first].QtImage();
    if (!image.hasAlphaChannel()) return TQtFileFormat::SaveData(stream, images, first, last);
    WriteWithAlpha(stream, image.convertToFormat(QImage::Format_ARGB32));
  }

protected:
  QImage Decoded(const QImage& decoded, std::span<const uint8_t> file) const override {
    const auto masks = ChannelMasks(file);
    QImage image = decoded;
    // Qt's ARGB32 word: alpha 24, red 16, green 8, blue 0.
    const int shifts[] = {16, 8, 0, 24};
    for (int c = 0; c < 4; ++c) {
      const int bits = std::popcount(masks[c]);
      if (bits == 0 || bits >= 8) continue;
      if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32) {
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
      }
      ScaleChannel(image, shifts[c], bits);
    }
    return image;
  }

private:
  // 32 bits a pixel, bottom-up rows, a version 4 header with the alpha mask and the sRGB colour space.
  static void WriteWithAlpha(TImageStream& stream, const QImage& image) {
    const uint32_t rowBytes = static_cast<uint32_t>(image.width()) * 4;
    const uint32_t dataSize = rowBytes * static_cast<uint32_t>(image.height());
    const uint32_t offset = FileHeaderSize + V4HeaderSize;
    const uint32_t fileHeader[] = {offset + dataSize, 0, offset};
    const uint32_t infoHeader[] = {V4HeaderSize, static_cast<uint32_t>(image.width()),
                               static_cast<uint32_t>(image.height()), 1 | 32 << 16, BI_BITFIELDS, dataSize,
                               2835, 2835, 0, 0,
                               0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000,
                               0x73524742 /* 'sRGB' */};
    stream.Write("BM", 2);
    for (uint32_t field : fileHeader) stream.WriteU32LE(field);
    for (uint32_t field : infoHeader) stream.WriteU32LE(field);
    // The colour endpoints and gammas, unused with sRGB.
    const std::vector<uint8_t> unused(V4HeaderSize - sizeof infoHeader, 0);
    stream.Write(unused.data(), unused.size());
    // ARGB32 words in little-endian order are the bitmap's blue, green, red, alpha bytes.
    std::vector<uint8_t> row(rowBytes);
    for (int y = image.height() - 1; y >= 0; --y) {
      const auto* line = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        for (int k = 0; k < 4; ++k) row[x * 4 + k] = static_cast<uint8_t>(line[x] >> (8 * k));
      }
      stream.Write(row.data(), row.size());
    }
  }
};

}  // namespace

std::unique_ptr<TImageFileFormat> CreateBmpFileFormat(std::string name, std::vector<std::string> masks,
                                                      bool canSave) {
  return std::make_unique<TBmpFileFormat>(std::move(name), std::move(masks), canSave);
}
