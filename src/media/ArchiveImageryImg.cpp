/*
 * Loads and saves single 8-bit pictures. The size comes from the headerless table if the file size
 * is listed there, otherwise from the 12-byte header; the pixels are then read raw or run-decoded,
 * and a trailing palette, if there is one, replaces the default.
 */
#include <vector>

#include "ArchiveImagery.h"

TIMGFileFormat::TIMGFileFormat() : TArchiveFileFormat("Legacy Image", {"*.img"}, true, false, LegacyPalette()) {}

bool TIMGFileFormat::LoadData(TImageStream& stream, TImageDataList& images, bool) {
  int64_t budget = ImagePixelBudget(stream.Size());
  int width = 0, height = 0;
  bool encoded = false;
  uint16_t dataSize = 0;
  if (HeaderlessSize(scIMG, stream.Size(), width, height)) {
    stream.Seek(0);
  } else {
    TArchiveRecordHeader header;
    if (!TArchiveRecordHeader::Read(stream, header)) Refuse("the header runs past the end of the file");
    // These two kinds are declined with false, without an error and without adding a picture.
    if (header.Compression == 0x0104 || header.Compression == 0x0108) return false;
    width = header.Width;
    height = header.Height;
    encoded = header.Compression == 2;
    dataSize = header.DataSize;
  }
  TImageData picture = NewPicture(width, height, budget);
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
  if (encoded) {
    std::vector<uint8_t> data(dataSize);
    ReadOrRefuse(stream, data.data(), data.size(), "the picture data");
    // The buffer starts zeroed, so runs that end early leave index 0.
    DecodeRLE(data, pixels);
  } else {
    ReadOrRefuse(stream, pixels.data(), pixels.size(), "the picture data");
  }
  SetPixels(picture, pixels);
  // A picture may carry its own palette in the file's last 768 bytes.
  if (stream.Tell() + 768 == stream.Size()) {
    TRawPalette raw;
    ReadOrRefuse(stream, raw.data(), raw.size(), "the palette");
    picture.SetPalette(ConvertRawPalette(raw));
  }
  images.push_back(std::move(picture));
  return true;
}

void TIMGFileFormat::SaveData(TImageStream& stream, const TImageDataList& images, int first, int) {
  WriteRecord(stream, images[first], "Size of image in IMG format cannot exceed 65535 bytes. %s");
}
