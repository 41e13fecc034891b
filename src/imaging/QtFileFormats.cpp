#include "QtFileFormats.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include "Format.h"

namespace {

// An animation with more frames than this is cut short instead of filling memory.
constexpr int MaxFrames = 4096;

class TQtFileFormat : public TImageFileFormat {
public:
  TQtFileFormat(std::string name, std::vector<std::string> masks, const char* qtFormat, bool canSave,
                bool isMultiImage)
      : TImageFileFormat(std::move(name), std::move(masks), true, canSave, isMultiImage), FQtFormat(qtFormat) {}

  bool TestFormat(TImageStream& stream) const override {
    QByteArray bytes = Remainder(stream);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, FQtFormat);
    reader.setAutoDetectImageFormat(false);
    return reader.canRead();
  }

  bool LoadData(TImageStream& stream, TImageDataList& images, bool onlyFirst) override {
    QByteArray bytes = Remainder(stream);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, FQtFormat);
    reader.setAutoDetectImageFormat(false);
    for (int frame = 0; frame < MaxFrames; ++frame) {
      QImage image;
      if (!reader.read(&image)) break;
      images.emplace_back(image);
      if (onlyFirst || !FIsMultiImageFormat || !reader.supportsAnimation()) break;
    }
    stream.Seek(stream.Size());
    if (images.empty()) return false;
    return true;
  }

  void SaveData(TImageStream& stream, const TImageDataList& images, int first, int) override {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, FQtFormat);
    if (!writer.write(images[first].QtImage())) {
      throw EImagingError(Format("Cannot save the image as %s: %s", FName, writer.errorString().toStdString()));
    }
    stream.Write(bytes.constData(), bytes.size());
  }

  bool IsSupported(const TImageData& image) const override { return !image.Empty(); }
  void ConvertToSupported(TImageData& image) const override { image.ConvertTo(ifA8R8G8B8); }

private:
  static QByteArray Remainder(const TImageStream& stream) {
    return QByteArray(reinterpret_cast<const char*>(stream.Data().data()) + stream.Tell(), stream.Remaining());
  }

  QByteArray FQtFormat;
};

// Qt reads TGA; writing it is ours.
class TTargaFileFormat : public TQtFileFormat {
public:
  TTargaFileFormat() : TQtFileFormat("Truevision Targa Image", {"*.tga"}, "tga", true, false) {}

  void SaveData(TImageStream& stream, const TImageDataList& images, int first, int) override {
    const std::vector<uint8_t> bytes = EncodeTarga(images[first]);
    stream.Write(bytes.data(), bytes.size());
  }
  bool IsSupported(const TImageData& image) const override {
    return image.Format() == ifR8G8B8 || image.Format() == ifA8R8G8B8;
  }
};

}  // namespace

std::vector<uint8_t> EncodeTarga(const TImageData& image) {
  const bool alpha = image.Format() == ifA8R8G8B8;
  if (!alpha && image.Format() != ifR8G8B8) throw EImagingError("TGA pictures are saved from 24-bit or 32-bit images.");
  const int w = image.Width();
  const int h = image.Height();
  if (w > 0xFFFF || h > 0xFFFF) throw EImagingError("The picture is too large for a TGA file.");
  const int bpp = alpha ? 4 : 3;
  std::vector<uint8_t> out(18, 0);
  out[2] = 2;  // uncompressed true colour
  out[12] = static_cast<uint8_t>(w);
  out[13] = static_cast<uint8_t>(w >> 8);
  out[14] = static_cast<uint8_t>(h);
  out[15] = static_cast<uint8_t>(h >> 8);
  out[16] = static_cast<uint8_t>(bpp * 8);
  out[17] = alpha ? 8 : 0;  // alpha bits; origin bottom-left
  out.reserve(out.size() + static_cast<size_t>(w) * h * bpp);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const TColor32 c = image.PixelARGB(x, y);
      out.push_back(static_cast<uint8_t>(c));
      out.push_back(static_cast<uint8_t>(c >> 8));
      out.push_back(static_cast<uint8_t>(c >> 16));
      if (alpha) out.push_back(static_cast<uint8_t>(c >> 24));
    }
  }
  return out;
}

std::vector<std::unique_ptr<TImageFileFormat>> CreateQtFileFormats() {
  const auto readable = QImageReader::supportedImageFormats();
  const auto writable = QImageWriter::supportedImageFormats();
  struct TEntry {
    const char* Name;
    std::vector<std::string> Masks;
    const char* QtFormat;
    bool MultiImage;
  };
  const TEntry entries[] = {
      {"Portable Network Graphics", {"*.png"}, "png", false},
      {"Windows Bitmap", {"*.bmp", "*.dib"}, "bmp", false},
      {"Joint Photographic Experts Group Image", {"*.jpg", "*.jpeg", "*.jfif", "*.jpe"}, "jpeg", false},
      {"Graphics Interchange Format", {"*.gif"}, "gif", true},
      {"Multiple Network Graphics", {"*.mng"}, "mng", true},
  };
  std::vector<std::unique_ptr<TImageFileFormat>> formats;
  for (const auto& e : entries) {
    if (!readable.contains(e.QtFormat)) continue;
    formats.push_back(std::make_unique<TQtFileFormat>(e.Name, e.Masks, e.QtFormat, writable.contains(e.QtFormat),
                                                      e.MultiImage));
  }
  if (readable.contains("tga")) formats.push_back(std::make_unique<TTargaFileFormat>());
  return formats;
}
