// The project loader on arbitrary bytes: the input is the hero catalog of a project whose other
// files are sound. Any error must be a clean exception; crashes, hangs and leaks are findings.
#include "EngineStartup.h"
#include "Errors.h"
#include "GameHost.h"
#include "GameProjects.h"
#include "fuzz_scratch_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool started = [] {
    StartEngine();
    PutScratchFile("P.gameproj", "<Config><name>P</name><directory>P</directory></Config>");
    return true;
  }();
  (void)started;
  GameHost().Project->SetDataDir(ScratchFolder());
  PutScratchFile("P/Heroes/Heroes.xml", std::string_view(reinterpret_cast<const char*>(Data), Size));
  try {
    GameHost().Project->LoadFromFile("P");
  } catch (const Exception&) {
  }
  GameHost().Project->Clear();
  return 0;
}
