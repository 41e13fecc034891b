// Picture files by path, as the editor and the tools open them: the first byte picks the file's
// extension among every registered format's (so the by-name fallback and the legacy formats' loose
// tests are reached), the rest is the file. Any error must be an EImagingError; crashes, hangs and
// unbounded allocations are findings.
#include "ArchiveImagery.h"
#include "ImageFileFormat.h"
#include "fuzz_scratch_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const std::vector<std::string> extensions = [] {
    RegisterArchiveFormats();
    std::vector<std::string> all{"dat"};
    for (const TImageFileFormat* format : ImageFileFormats())
      for (const std::string& ext : format->Extensions()) all.push_back(ext);
    return all;
  }();
  if (Size == 0) return 0;
  const std::string& ext = extensions[Data[0] % extensions.size()];
  const std::string file = PutScratchFile("picture." + ext, std::string_view(reinterpret_cast<const char*>(Data) + 1, Size - 1));
  TImageDataList images;
  std::vector<std::string> warnings;
  try {
    LoadImagesFromFile(file, images, false, &warnings);
  } catch (const EImagingError&) {
  }
  return 0;
}
