// The legacy BSI and texbsi pictures reader.
#include "fuzz_archive_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzArchiveFormat<TBSIFileFormat>(data, size);
}
