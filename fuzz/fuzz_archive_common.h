#pragma once
// Shared body of the archive picture fuzzers: content test, load, a look at every row, and for the
// formats that save, writing the pictures back.
#include <cstdint>

#include "ArchiveImagery.h"

template <class TFormat>
int FuzzArchiveFormat(const uint8_t* data, size_t size) {
  static TFormat format;
  TImageStream stream(data, size);
  format.TestFormat(stream);
  if (stream.Tell() != 0) __builtin_trap();
  TImageDataList images;
  try {
    format.Load(stream, images);
  } catch (const EImagingError&) {
    if (!images.empty()) __builtin_trap();
    return 0;
  }
  uint32_t sum = 0;
  for (const TImageData& image : images) {
    for (int y = 0; y < image.Height(); y += 1 + image.Height() / 8) {
      sum += image.PixelARGB(0, y) + image.PixelARGB(image.Width() - 1, y);
    }
  }
  if (format.CanSave() && !images.empty()) {
    TImageStream out;
    try {
      format.Save(out, images);
    } catch (const EImagingError&) {
    }
  }
  return static_cast<int>(sum & 0);
}
