// The legacy TEXTURE files reader.
#include "fuzz_archive_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzArchiveFormat<TTextureFileFormat>(data, size);
}
