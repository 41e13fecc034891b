// The legacy IMG pictures reader.
#include "fuzz_archive_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzArchiveFormat<TIMGFileFormat>(data, size);
}
