// The common picture formats that Qt decodes (PNG, BMP, JPEG, GIF), found by content as a file would be.
#include <cstdint>

#include "ImageFileFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TImageStream stream(data, size);
  TImageDataList images;
  try {
    LoadImagesFromStream(stream, images);
  } catch (const EImagingError&) {
  }
  return 0;
}
