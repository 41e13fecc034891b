// The JNG reader of the image library (chunks, then Qt's JPEG and PNG decoders).
#include <cstdint>

#include "ImageFileFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TImageFileFormat* format = FindImageFileFormatByName("JPEG Network Graphics");
  TImageStream stream(data, size);
  TImageDataList images;
  try {
    format->Load(stream, images);
  } catch (const EImagingError&) {
  }
  return 0;
}
