/*
 * Reads a JNG file by walking its chunks, collecting the JPEG colour data and the alpha data, and
 * handing each to Qt's decoder. The walk relies on TestFormat leaving the stream just behind the
 * signature. Both the size in JHDR and the one inside each embedded stream are held to the same
 * pixel budget before decoding. The alpha, when there is one, is then merged into the colour
 * picture; errors after the signature are raised as exceptions rather than returned as false.
 */
#include "JngFormat.h"

#include <cstring>

#include <QBuffer>
#include <QImageReader>

#include "Format.h"
#include "PictureHeaders.h"
#include "PngChunks.h"

namespace {

constexpr uint8_t JngSignature[8] = {0x8B, 'J', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

uint32_t U32BE(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The embedded stream may claim a larger picture than the JHDR chunk: its header is checked too.
QImage Decode(const std::vector<uint8_t>& bytes, const char* format, int64_t budget) {
  CheckPictureHeader(bytes, format, budget, "JNG picture");
  QByteArray array(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&array);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  // Only the named decoder may read the bytes, so the header check above covers the format that is
  // really decoded.
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

struct TJngHeader {
  uint32_t Width = 0, Height = 0;
  int ColorType = 0, AlphaDepth = 0, AlphaCompression = 0, AlphaInterlace = 0;
  bool HasAlpha() const { return ColorType == 12 || ColorType == 14; }
};

class TJngFileFormat : public TImageFileFormat {
public:
  // Load-only and single-image: Save refuses before it would ask IsSupported or
  // ConvertToSupported.
  TJngFileFormat() : TImageFileFormat("JPEG Network Graphics", {"*.jng"}, true, false, false) {}

  bool TestFormat(TImageStream& stream) const override {
    uint8_t signature[8];
    return stream.ReadExact(signature, 8) && std::memcmp(signature, JngSignature, 8) == 0;
  }

  bool LoadData(TImageStream& stream, TImageDataList& images, bool) override {
    if (!TestFormat(stream)) return false;
    TJngHeader header;
    bool haveHeader = false, colourDone = false;
    std::vector<uint8_t> jpeg, alphaJpeg, alphaPng;
    for (;;) {
      uint8_t head[8];
      if (!stream.ReadExact(head, 8)) Fail("the file ends before its IEND chunk");
      const uint32_t length = U32BE(head);
      // Everything from data to data + length is then inside the buffer, which the inserts below
      // depend on. The CRC is not counted in.
      if (length > stream.Remaining()) Fail("a chunk runs past the end of the file");
      const uint8_t* data = stream.Data().data() + stream.Tell();
      const std::string type(reinterpret_cast<const char*>(head + 4), 4);
      stream.Seek(stream.Tell() + length + 4);  // data and CRC
      if (type == "IEND") break;
      if (type == "JHDR") {
        if (length < 16) Fail("the JHDR chunk is too short");
        header = {U32BE(data), U32BE(data + 4), data[8], data[12], data[13], data[15]};
        haveHeader = true;
      } else if (type == "JDAT" && !colourDone) {
        // The picture may be split over several chunks; joined in file order they form one JPEG
        // stream.
        jpeg.insert(jpeg.end(), data, data + length);
      } else if (type == "JSEP") {
        colourDone = true;  // the 12-bit copy of a 20-bit picture follows; the 8-bit one is enough
      } else if (type == "IDAT") {
        alphaPng.insert(alphaPng.end(), data, data + length);
      } else if (type == "JDAA") {
        alphaJpeg.insert(alphaJpeg.end(), data, data + length);
      }
    }
    if (!haveHeader) Fail("there is no JHDR chunk");
    const int64_t budget = ImagePixelBudget(stream.Size());
    // Each side is compared alone first, so the product is formed only from sides within the
    // budget.
    if (header.Width == 0 || header.Height == 0 || header.Width > budget || header.Height > budget ||
        int64_t{header.Width} * header.Height > budget) {
      Fail("the picture size is not supported");
    }
    const QImage colour = Decode(jpeg, "jpeg", budget);
    if (colour.isNull() || colour.width() != static_cast<int>(header.Width) ||
        colour.height() != static_cast<int>(header.Height)) {
      Fail("the JPEG data does not decode to the picture");
    }
    if (!header.HasAlpha()) {
      images.emplace_back(colour.convertToFormat(QImage::Format_RGB888));
      return true;
    }
    QImage alpha;
    if (header.AlphaCompression == 8) {
      alpha = Decode(alphaJpeg, "jpeg", budget);
    } else {
      // The alpha channel is the image data of a grey PNG picture: wrap it in one.
      std::vector<uint8_t> png(PngSignature, PngSignature + 8);
      std::vector<uint8_t> ihdr;
      AppendU32BE(ihdr, header.Width);
      AppendU32BE(ihdr, header.Height);
      // Four bytes each for width and height and these five make the 13 bytes of IHDR; the zeros
      // are colour type grey, compression and filter method.
      ihdr.insert(ihdr.end(), {static_cast<uint8_t>(header.AlphaDepth), 0, 0, 0,
                               static_cast<uint8_t>(header.AlphaInterlace)});
      AppendChunk(png, "IHDR", ihdr);
      AppendChunk(png, "IDAT", alphaPng);
      AppendChunk(png, "IEND", {});
      alpha = Decode(png, "png", budget);
    }
    // A failed decode gives a null image of size 0 x 0, so this one test catches that and a wrong
    // size.
    if (alpha.size() != colour.size()) Fail("the alpha channel does not decode to the picture");
    // ARGB32 keeps colours unmultiplied, so alpha can be replaced without touching them.
    QImage result = colour.convertToFormat(QImage::Format_ARGB32);
    alpha = alpha.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < result.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
      const uchar* a = alpha.constScanLine(y);
      // Only the top byte changes: 0xFF102030 with alpha 0x80 becomes 0x80102030.
      for (int x = 0; x < result.width(); ++x) line[x] = (line[x] & 0x00FFFFFFu) | (QRgb{a[x]} << 24);
    }
    images.emplace_back(result);
    return true;
  }

  bool IsSupported(const TImageData&) const override { return false; }
  void ConvertToSupported(TImageData&) const override {}

private:
  [[noreturn]] static void Fail(const char* reason) {
    throw EImagingError(Format("Cannot read JNG picture: %s.", reason));
  }
};

}  // namespace

std::unique_ptr<TImageFileFormat> CreateJngFileFormat() { return std::make_unique<TJngFileFormat>(); }
