// Kit image files (phximg): the reader, then the drawing data built from whatever it accepted.
#include <cstdint>
#include <vector>

#include "Errors.h"
#include "KitImage.h"
#include "KitRecording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TKitRecordingContext context;
  SetKitContext(&context);
  TKitImage image;
  TKitStream stream(std::vector<uint8_t>(data, data + size));
  try {
    image.LoadFromStream(stream);
  } catch (const Exception&) {
    return 0;
  }
  for (int i = 0; i < image.PatternCount(); ++i) image.DrawStretched(i, 3, 4, 10, 10);
  return 0;
}
