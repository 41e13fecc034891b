#pragma once
// Picture comparison for tests: the same size and the same ARGB colour at every pixel.
#include "ImageData.h"

inline bool SamePixels(const TImageData& a, const TImageData& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.PixelARGB(x, y) != b.PixelARGB(x, y)) return false;
  return true;
}
