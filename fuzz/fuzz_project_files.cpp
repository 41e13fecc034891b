// A whole project read by path: the input is the project file and its four catalogs. Any error must be
// a clean exception (the open project then stays as it was); crashes, hangs and leaks are findings.
#include "EngineStartup.h"
#include "Errors.h"
#include "GameHost.h"
#include "GameProjects.h"
#include "fuzz_scratch_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool started = (StartEngine(), true);
  (void)started;
  static const char* const names[] = {"P.gameproj", "P/Heroes/Heroes.xml", "P/Minions/Minions.xml",
                                      "P/Tiles/Tiles.xml", "P/Objects/Objects.xml"};
  const std::vector<std::string> parts = SplitInput(Data, Size, 5);
  for (size_t i = 0; i < 5; ++i) PutScratchFile(names[i], i < parts.size() ? parts[i] : std::string());
  GameHost().Project->SetDataDir(ScratchFolder());
  try {
    GameHost().Project->LoadFromFile("P");
  } catch (const Exception&) {
  }
  GameHost().Project->Clear();
  return 0;
}
