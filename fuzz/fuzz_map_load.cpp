// The map reader on arbitrary bytes read as a map file's XML: the size checks, the start positions
// and the cell names against a small catalog, then a save of what was read. Any error must be a
// clean exception; crashes, hangs, leaks and unbounded allocations are findings.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "Configs.h"
#include "EngineStartup.h"
#include "Errors.h"
#include "GameBase.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GameProjects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool started = [] {
    StartEngine();
    for (const char* name : {"Grass", "Water", "empty"}) GameHost().Project->Tiles().AddObject(new TMapTile(name));
    GameHost().Project->Objects().AddObject(new TMapObject("Tree"));
    return true;
  }();
  (void)started;
  std::istringstream in(std::string(reinterpret_cast<const char*>(Data), Size));
  TXMLConfig config;
  try {
    config.LoadFromStream(in);
  } catch (const Exception&) {
    return 0;
  }
  TGameMap map;
  try {
    LoadMapFromConfig(map, config, *GameHost().Project);
  } catch (const Exception&) {
  }
  TXMLConfig saved;
  SaveMapToConfig(map, config.ReadString("Info.Name", "New Map"), saved);
  const std::string text = saved.SaveToString();
  if (text.empty()) __builtin_trap();
  return 0;
}
