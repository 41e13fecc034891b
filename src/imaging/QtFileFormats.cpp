#include "QtFileFormats.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include "Format.h"
#include "PictureHeaders.h"

namespace {

// An animation with more frames (or pixels in all) than this is cut short instead of filling memory.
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
    const std::span<const uint8_t> view(stream.Data().data() + stream.Tell(), bytes.size());
    CheckPictureHeader(view, FQtFormat.constData(), ImagePixelBudget(bytes.size()), FName);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, FQtFormat);
    reader.setAutoDetectImageFormat(false);
    const size_t before = images.size();
    int64_t pixels = 0;
    for (int frame = 0; frame < MaxFrames && pixels <= MaxImagePixels; ++frame) {
      QImage image;
      if (!reader.read(&image)) break;
      pixels += int64_t{image.width()} * image.height();
      images.emplace_back(image);
      if (onlyFirst || !FIsMultiImageFormat || !reader.supportsAnimation()) break;
    }
    stream.Seek(stream.Size());
    return images.size() > before;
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
  // A view of the unread bytes, not a copy: the buffers over it are only read.
  static QByteArray Remainder(const TImageStream& stream) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(stream.Data().data()) + stream.Tell(),
                                   static_cast<qsizetype>(stream.Remaining()));
  }

  QByteArray FQtFormat;
};

}  // namespace

std::vector<std::unique_ptr<TImageFileFormat>> CreateQtFileFormats() {
  // Qt's own limit on one decoded picture, in megabytes: the largest picture we accept, 4 bytes a pixel.
  QImageReader::setAllocationLimit(static_cast<int>(MaxImagePixels * 4 >> 20));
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
  return formats;
}
