// The TGA reader of the image library, and writing what it read.
#include <cstdint>

#include "ImageFileFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TImageFileFormat* format = FindImageFileFormatByName("Truevision Targa Image");
  TImageStream stream(data, size);
  format->TestFormat(stream);
  TImageDataList images;
  try {
    format->Load(stream, images);
    if (!images.empty()) {
      TImageStream out;
      format->Save(out, images);
    }
  } catch (const EImagingError&) {
  }
  return 0;
}
