/*
 * Recognises and writes Windows icon and cursor files, with one class for both kinds, told apart
 * by the type number in the file header. The content test checks the whole picture directory
 * before it hands over to the inherited Qt test. Saving encodes all the pictures in memory first,
 * then writes header, directory and picture data in that order, since the directory must state
 * sizes and offsets of data that comes after it.
 */
#include "IconFormat.h"

#include <QBuffer>
#include <QImageWriter>

#include "Format.h"
#include "QtFileFormats.h"

namespace {

constexpr int64_t HeaderSize = 6, EntrySize = 16;

class TIconFileFormat : public TQtFileFormat {
public:
  TIconFileFormat(std::string name, std::vector<std::string> masks, const char* qtFormat, bool canSave)
      : TQtFileFormat(std::move(name), std::move(masks), qtFormat, canSave, true),
        FType(FQtFormat == "cur" ? 2 : 1) {}

  // Reserved 0, the type, at least one picture, and every directory entry pointing past the directory
  // to data inside the file.
  bool TestFormat(TImageStream& stream) const override {
    const int64_t size = stream.Remaining();
    if (size < HeaderSize) return false;
    // The bytes are looked at in place, so the checks themselves do not move the stream position.
    const uint8_t* b = stream.Data().data() + stream.Tell();
    auto u16 = [&](int64_t at) { return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8; };
    auto u32 = [&](int64_t at) { return u16(at) | u16(at + 2) << 16; };
    const int64_t count = u16(4);
    if (u16(0) != 0 || u16(2) != FType || count == 0) return false;
    // Two pictures give 6 + 2 * 16 = 38, the first offset at which picture data may begin.
    const int64_t directoryEnd = HeaderSize + count * EntrySize;
    if (directoryEnd > size) return false;
    for (int64_t at = HeaderSize; at < directoryEnd; at += EntrySize) {
      // Held in 64 bits, so offset + bytes cannot wrap around and slip under the size check.
      const int64_t bytes = u32(at + 8), offset = u32(at + 12);
      if (b[at + 3] != 0 || bytes == 0 || offset < directoryEnd || offset + bytes > size) return false;
    }
    return TQtFileFormat::TestFormat(stream);
  }

  // Every picture, each stored as a PNG (Qt's writer keeps only the first picture).
  void SaveData(TImageStream& stream, const TImageDataList& images, int first, int last) override {
    std::vector<QByteArray> pngs;
    for (int i = first; i <= last; ++i) {
      const QImage& image = images[i].QtImage();
      // Width and height have one byte each in the directory. Throwing here, before the first
      // write, leaves the stream untouched.
      if (image.width() > 256 || image.height() > 256) {
        throw EImagingError(Format("Cannot save the image as %s: pictures are at most 256 x 256 pixels.", FName));
      }
      pngs.emplace_back();
      // The buffer points into the vector's last element, so it must be gone before the next
      // emplace_back may move the elements; its scope ends with each round.
      QBuffer buffer(&pngs.back());
      buffer.open(QIODevice::WriteOnly);
      QImageWriter(&buffer, "png").write(image);
    }
    stream.WriteU16LE(0), stream.WriteU16LE(static_cast<uint16_t>(FType));
    stream.WriteU16LE(static_cast<uint16_t>(pngs.size()));
    // Data starts right after the directory. With two PNGs of 100 and 200 bytes the offsets are 38
    // and 138.
    uint32_t offset = static_cast<uint32_t>(HeaderSize + EntrySize * static_cast<int64_t>(pngs.size()));
    for (int i = first; i <= last; ++i) {
      const QImage& image = images[i].QtImage();
      // 256 is stored as 0; planes and bit count (or a cursor's hot spot) are left 0 for PNG pictures.
      const uint8_t entry[4] = {static_cast<uint8_t>(image.width()), static_cast<uint8_t>(image.height()), 0, 0};
      stream.Write(entry, sizeof entry);
      // An icon entry gets 1 plane and 32 bits a pixel; in a cursor entry the same two words are
      // the hot spot, written as 0, 0.
      stream.WriteU16LE(FType == 1 ? 1 : 0), stream.WriteU16LE(FType == 1 ? 32 : 0);
      const auto& png = pngs[i - first];
      stream.WriteU32LE(static_cast<uint32_t>(png.size())), stream.WriteU32LE(offset);
      offset += static_cast<uint32_t>(png.size());
    }
    // The order must match the directory loop, which added up the offsets in this sequence.
    for (const auto& png : pngs) stream.Write(png.constData(), png.size());
  }

private:
  // The header's type word, 1 for icons and 2 for cursors; it is both demanded by TestFormat and
  // written by SaveData.
  uint32_t FType;
};

}  // namespace

std::unique_ptr<TImageFileFormat> CreateIconFileFormat(std::string name, std::vector<std::string> masks,
                                                       const char* qtFormat, bool canSave) {
  return std::make_unique<TIconFileFormat>(std::move(name), std::move(masks), qtFormat, canSave);
}
