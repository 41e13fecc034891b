// Map files read by path as the editor and the battle read them: the editor's load (with the names its
// catalogs lack), then the battle's set-up checks on what was read. Any error must be a clean
// exception; crashes, hangs and unbounded allocations are findings.
#include "BattleSetup.h"
#include "EngineStartup.h"
#include "Errors.h"
#include "GameBase.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GameProjects.h"
#include "fuzz_scratch_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool started = [] {
    StartEngine();
    for (const char* name : {"Grass", "Water"}) GameHost().Project->Tiles().AddObject(new TMapTile(name));
    GameHost().Project->Objects().AddObject(new TMapObject("Tree"));
    return true;
  }();
  (void)started;
  const std::string file = PutScratchFile("arena.gamemap", std::string_view(reinterpret_cast<const char*>(Data), Size));
  try {
    std::string name;
    TMapUnknownNames unknown;
    const std::unique_ptr<TGameMap> map = LoadMapForEditor(file, *GameHost().Project, name, &unknown);
    BattleSetupRefusal(*map, *GameHost().Project, DefaultPlayerSlots());
  } catch (const Exception&) {
  }
  return 0;
}
