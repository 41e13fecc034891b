/*
 * Reads and writes pictures by passing a stream's unread bytes to Qt's image plug-ins. LoadData
 * checks the header first, then reads picture after picture until the reader ends or a limit is
 * met, sending each through Decoded, which derived formats can override. CreateQtFileFormats asks
 * Qt at run time which plug-ins are present; PNG, BMP and icons come from their own factories, the
 * rest are plain TQtFileFormat objects.
 */
#include "QtFileFormats.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include "BmpFormat.h"
#include "Format.h"
#include "IconFormat.h"
#include "PictureHeaders.h"
#include "PngFormat.h"

TQtFileFormat::TQtFileFormat(std::string name, std::vector<std::string> masks, const char* qtFormat, bool canSave,
                             bool isMultiImage)
    : TImageFileFormat(std::move(name), std::move(masks), true, canSave, isMultiImage), FQtFormat(qtFormat) {}

// The array does not own its bytes, so it must not outlive the stream's data.
QByteArray TQtFileFormat::Remainder(const TImageStream& stream) {
  return QByteArray::fromRawData(reinterpret_cast<const char*>(stream.Data().data()) + stream.Tell(),
                                 static_cast<qsizetype>(stream.Remaining()));
}

bool TQtFileFormat::TestFormat(TImageStream& stream) const {
  QByteArray bytes = Remainder(stream);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, FQtFormat);
  // With detection on, Qt could let another plug-in accept the content, and this format would
  // claim a file that is not its own.
  reader.setAutoDetectImageFormat(false);
  return reader.canRead();
}

bool TQtFileFormat::LoadData(TImageStream& stream, TImageDataList& images, bool onlyFirst) {
  QByteArray bytes = Remainder(stream);
  const std::span<const uint8_t> view(stream.Data().data() + stream.Tell(), bytes.size());
  // This must come before the reader is made. The budget follows from the unread bytes, not from
  // the size of the whole stream.
  CheckPictureHeader(view, FQtFormat.constData(), ImagePixelBudget(bytes.size()), FName);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, FQtFormat);
  reader.setAutoDetectImageFormat(false);
  const size_t before = images.size();
  int64_t pixels = 0;
  bool more = true;
  while (more) {
    // One picture past the limit tells Load that there were more.
    if (images.size() - before > MaxImagesPerFile) break;
    // Tested before the next read, so the picture that crosses the limit is kept, and the warning
    // appears only when the reader seemed to have more.
    if (pixels > MaxImagePixels) {
      ReportImageWarning(Format("Only the first %d pictures of this %s file were read: together they reach the "
                                "limit of %d pixels.",
                                static_cast<int>(images.size() - before), FName, static_cast<int>(MaxImagePixels)));
      break;
    }
    QImage image;
    // A failed read keeps the pictures already decoded; the load fails only when there are none.
    if (!reader.read(&image)) break;
    pixels += int64_t{image.width()} * image.height();
    images.emplace_back(Decoded(image, view));
    // Animations advance as they are read; icons hold their pictures side by side.
    more = !onlyFirst && FIsMultiImageFormat && (reader.supportsAnimation() || reader.jumpToNextImage());
    // Asking now, rather than letting the next read fail, keeps a finished animation from raising
    // the pixel limit warning.
    if (more && reader.supportsAnimation() && !reader.canRead()) more = false;
  }
  // The reader moved only the buffer's position, so the stream is put at its end here.
  stream.Seek(stream.Size());
  return images.size() > before;
}

// Writes only the picture at First. Encoding goes to memory, so a failing writer raises its error
// before the stream is touched.
void TQtFileFormat::SaveData(TImageStream& stream, const TImageDataList& images, int first, int) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, FQtFormat);
  if (!writer.write(images[first].QtImage())) {
    throw EImagingError(Format("Cannot save the image as %s: %s", FName, writer.errorString().toStdString()));
  }
  stream.Write(bytes.constData(), bytes.size());
}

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
      {"Windows Icon", {"*.ico"}, "ico", true},
      {"Windows Cursor", {"*.cur"}, "cur", true},
      {"X PixMap", {"*.xpm"}, "xpm", false},
  };
  std::vector<std::unique_ptr<TImageFileFormat>> formats;
  for (const auto& e : entries) {
    // A format that Qt can write but not read is left out too.
    if (!readable.contains(e.QtFormat)) continue;
    const bool canSave = writable.contains(e.QtFormat);
    // The view makes the comparisons below compare text; on the bare char pointers they would
    // compare addresses.
    const std::string_view qtFormat = e.QtFormat;
    if (qtFormat == "png") {
      formats.push_back(CreatePngFileFormat(e.Name, e.Masks, canSave));
    } else if (qtFormat == "bmp") {
      formats.push_back(CreateBmpFileFormat(e.Name, e.Masks, canSave));
    } else if (qtFormat == "ico" || qtFormat == "cur") {
      formats.push_back(CreateIconFileFormat(e.Name, e.Masks, e.QtFormat, canSave));
    } else {
      formats.push_back(std::make_unique<TQtFileFormat>(e.Name, e.Masks, e.QtFormat, canSave, e.MultiImage));
    }
  }
  return formats;
}
