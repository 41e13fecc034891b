// tarnvale map info: what a map file holds (name, size, start positions, pieces placed) and, with a
// project, the piece names its catalogs lack and the start positions too close to an edge for the
// minions that stand around them.
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "BattleSetup.h"
#include "Commands.h"
#include "Configs.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GameProjects.h"
#include "MapNames.h"
#include "ProjectOptions.h"

namespace {

const char SInfoUsage[] = "FILE [--project NAME|PATH] [--data DIR]";

// Cells naming a piece; without a project every name counts, with one only the names its catalog holds.
int CountPlaced(const TConfig& AConfig, const char* ALayer, int W, int H, const std::map<std::string, int>& AUnknown,
                bool AChecked) {
  const TConfig* node = AConfig.FindNode(ALayer);
  if (!node) return 0;
  int placed = 0;
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y) {
      const std::string name = node->ReadString("Loc_" + std::to_string(x) + "_" + std::to_string(y), "Empty");
      if (name != "Empty" && !(AChecked && AUnknown.count(name))) ++placed;
    }
  return placed;
}

std::string Where(int Index, TMapPoint P) {
  return "start position " + std::to_string(Index + 1) + " (" + std::to_string(P.X) + ";" + std::to_string(P.Y) + ")";
}

// What a battle on this map would meet at the start positions: armies off the map, start cells a unit
// cannot stand on, armies on top of each other.
void WarnOfStartPositions(std::ostream& Out, const TGameMap& Map) {
  const int w = Map.Width(), h = Map.Height();
  for (int i = 0; i < 4; ++i) {
    const TMapPoint p = Map.StartPosition(i);
    if (p.X < 0 || p.Y < 0 || p.X >= w || p.Y >= h) {
      Out << "Warning: " << Where(i, p) << " is outside the map\n";
      continue;
    }
    if (p.X < 1 || p.Y < 1 || p.X > w - 2 || p.Y > h - 2)
      Out << "Warning: " << Where(i, p) << " is closer than one cell to an edge; minions around it fall off the map\n";
    if (const TMapTile* tile = Map.TileAt(p.X, p.Y); tile && !tile->Walkable())
      Out << "Warning: " << Where(i, p) << " is on the tile " << tile->Name() << ", which is not walkable\n";
    if (const TMapObject* object = Map.ObjectAt(p.X, p.Y))
      Out << "Warning: " << Where(i, p) << " is on the object " << object->Name() << "\n";
  }
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) {
      const TMapPoint a = Map.StartPosition(i), b = Map.StartPosition(j);
      if (a == b)
        Out << "Warning: " << Where(i, a) << " and " << Where(j, b) << " are the same cell\n";
      else if (ArmiesOverlap(a, b))
        Out << "Warning: the armies of " << Where(i, a) << " and " << Where(j, b) << " overlap\n";
    }
}

int MapInfo(const std::vector<std::string>& Args) {
  TProjectOptions options;
  if (!ParseProjectOptions(Args, "map info", SInfoUsage, true, false, options)) return 2;
  const std::string& file = options.Target;
  const std::string& project = options.Project;

  TEngineSession engine;
  OpenProject(project, options.DataDir);

  TXMLConfig config;
  config.LoadFromFile(file);
  // The game's own reader checks the size and the start positions.
  TGameMap map;
  TMapUnknownNames unknown;
  LoadMapFromConfig(map, config, *GameHost().Project, &unknown, file);
  const int w = map.Width(), h = map.Height();

  std::cout << "Name: " << config.ReadString("Info.Name", "New Map") << "\n";
  std::cout << "Width: " << w << "\nHeight: " << h << "\n";
  for (int i = 0; i < 4; ++i) {
    const TMapPoint p = map.StartPosition(i);
    std::cout << "Start position " << i + 1 << ": " << p.X << ";" << p.Y << "\n";
  }
  const bool checked = !project.empty();
  std::cout << "Tiles placed: " << CountPlaced(config, "Tiles", w, h, unknown.Tiles, checked) << " of " << w * h
            << " cells\n";
  std::cout << "Objects placed: " << CountPlaced(config, "Objects", w, h, unknown.Objects, checked) << "\n";
  if (!checked) return 0;

  std::cout << "Project: " << GameHost().Project->Name() << "\n";
  PrintUnknownNames(std::cout, unknown);
  WarnOfStartPositions(std::cout, map);
  return unknown.Empty() ? 0 : 1;
}

const TCommandRegistration MapInfoCommand({
    "map info",
    SInfoUsage,
    "Show a map file's name, size, start positions and the number of tiles and objects placed; with a "
    "project, list the piece names its catalogs lack (exit 1) and warn of start positions a battle cannot use: "
    "outside the map or at an edge, on a tile that is not walkable or on an object, or with armies that overlap.",
    MapInfo,
});

}  // namespace

void PrintUnknownNames(std::ostream& AOut, const TMapUnknownNames& AUnknown) {
  const auto print = [&AOut](const char* AWhat, const std::map<std::string, int>& ANames) {
    if (ANames.empty()) return;
    AOut << "Unknown " << AWhat << " (cells left empty):\n";
    for (const auto& [name, cells] : ANames)
      AOut << "  " << name << " (" << cells << (cells == 1 ? " cell)\n" : " cells)\n");
  };
  print("tiles", AUnknown.Tiles);
  print("objects", AUnknown.Objects);
}
