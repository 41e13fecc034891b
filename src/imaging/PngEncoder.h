#pragma once
// PNG files of true-colour pictures, deflated on several threads: the filtered rows are cut into runs
// of about a megabyte, each run is deflated on its own (primed with the 32 KB of filtered data before
// it, so little is lost to the cuts) and the runs are joined into one zlib stream.
#include <cstdint>
#include <vector>

#include "ImageData.h"

struct TPngEncodeOptions {
  int Level = 6;    // zlib's 1 (fastest) .. 9 (smallest)
  int Threads = 0;  // 0: one per hardware thread; pictures of one run are encoded on the caller's thread
};

// The whole PNG file of an R8G8B8 (colour type 2) or A8R8G8B8 (colour type 6, not premultiplied)
// picture, 8 bits a channel, each row with the filter that leaves the smallest sum of absolute
// differences. Raises EImagingError for empty and Index8 pictures.
std::vector<uint8_t> EncodePng(const TImageData& image, const TPngEncodeOptions& options = {});
