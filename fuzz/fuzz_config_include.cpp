// Configuration files loaded by path with their CfgLoad includes: the input is up to four files
// (main.cfg, b.cfg, c.xml, sub/d.cfg), which may include each other, themselves or missing files.
// Any error must be a clean exception; crashes, hangs and unbounded growth are findings.
#include "Configs.h"
#include "Errors.h"
#include "fuzz_scratch_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const char* const names[] = {"main.cfg", "b.cfg", "c.xml", "sub/d.cfg"};
  const std::vector<std::string> parts = SplitInput(Data, Size, 4);
  for (size_t i = 0; i < 4; ++i) PutScratchFile(names[i], i < parts.size() ? parts[i] : std::string());
  TConfig config;
  try {
    config.LoadFromFile(ScratchFolder() + "/main.cfg");
    config.SaveToString();
  } catch (const Exception&) {
  }
  return 0;
}
