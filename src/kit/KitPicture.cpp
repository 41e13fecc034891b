/*
 * Loads pictures from memory or from a file through the image library and hands back the first
 * one, converted to ifA8R8G8B8, with a null QImage when there is none.
 */
#include "KitPicture.h"

#include <filesystem>

#include "ImageFileFormat.h"

namespace {
QImage FirstPicture(const TImageFileFormat* format, TImageDataList& images) {
  if (!format || images.empty() || images.front().Empty()) return QImage();
  TImageData picture = images.front();
  picture.ConvertTo(ifA8R8G8B8);
  return picture.QtImage();
}
}  // namespace

QImage DecodeKitPicture(std::span<const uint8_t> bytes) {
  TImageStream stream(bytes.data(), bytes.size());
  TImageDataList images;
  const TImageFileFormat* format = LoadImagesFromStream(stream, images, true);
  return FirstPicture(format, images);
}

QImage ReadKitPicture(const std::string& fileName) {
  std::error_code ec;
  // The error_code overload reports a failed lookup as false instead of throwing, so a missing
  // path or a folder ends here as a null image.
  if (fileName.empty() || !std::filesystem::is_regular_file(fileName, ec)) return QImage();
  TImageDataList images;
  const TImageFileFormat* format = LoadImagesFromFile(fileName, images, true);
  return FirstPicture(format, images);
}
