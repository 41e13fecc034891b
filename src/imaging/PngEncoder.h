#pragma once
// PNG files of true-colour pictures, deflated on several threads: the filtered rows are cut into runs
// of about a megabyte, each run is deflated on its own (primed with the 32 KB of filtered data before
// it, so little is lost to the cuts) and the runs are joined into one zlib stream. The bytes written do
// not depend on the number of threads.
#include <cstdint>
#include <memory>
#include <vector>

#include "ImageData.h"

struct TPngEncodeOptions {
  int Level = 6;    // zlib's 1 (fastest) .. 9 (smallest)
  int Threads = 0;  // 0: one per hardware thread; a picture of one run is encoded on the caller's thread
};

// A picture handed over a few rows at a time, top to bottom (as it is drawn): finished runs are
// converted, filtered and deflated on worker threads while more rows arrive. The encoder keeps a shared
// (copy-on-write) copy of each source until its rows are encoded; only a few runs wait at a time
// (AddRows waits for the workers when more would), so memory stays small whatever the picture's size.
// 8 bits a channel: colour type 6 (RGBA, not premultiplied) with alpha, else 2 (RGB); each row gets
// the filter of least sum of absolute differences.
class TPngRowEncoder {
public:
  // Raises EImagingError when a side is below 1.
  TPngRowEncoder(int width, int height, bool alpha, const TPngEncodeOptions& options = {});
  ~TPngRowEncoder();
  TPngRowEncoder(const TPngRowEncoder&) = delete;
  TPngRowEncoder& operator=(const TPngRowEncoder&) = delete;

  // Source's rows First .. First + Count - 1 become the picture's next rows. Source is as wide as the
  // picture, A8R8G8B8 when it has alpha, else R8G8B8. Raises EImagingError for other sources, rows
  // outside Source or past the picture's bottom, and when a worker failed.
  void AddRows(const TImageData& source, int first, int count);
  // The whole file, once every row was added; raises EImagingError when rows are missing.
  std::vector<uint8_t> Finish();

private:
  struct TState;
  std::unique_ptr<TState> F;
};

// The whole PNG file of an R8G8B8 or A8R8G8B8 picture. Raises EImagingError for empty and Index8 pictures.
std::vector<uint8_t> EncodePng(const TImageData& image, const TPngEncodeOptions& options = {});
