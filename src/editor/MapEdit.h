#pragma once
// One undoable change of the map page's map: the cells it changes (before and after), and the map's
// size, start positions, display name and file name before and after. Every edit of the page (a
// placed piece, a paint stroke, a rectangle, cleared cells, a start position, a resize, a rename, a
// new map) is one of these, so one command type undoes them all.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GameMaps.h"

class TUnit;

// What stands in one cell. Tiles and objects are named, not pointed to, so history never refers to a
// catalog piece that has been freed since; units are the page's own clones, kept alive by every
// state that holds them.
struct TCellContent {
  std::string Tile;
  std::string Object;
  std::shared_ptr<TUnit> Unit;
  bool Empty() const { return Tile.empty() && Object.empty() && !Unit; }
  bool operator==(const TCellContent&) const = default;
};

struct TCellChange {
  int X = 0, Y = 0;
  TCellContent Before, After;
};

// The map-wide values an edit may change.
struct TMapProps {
  int Width = 0, Height = 0;
  std::array<TMapPoint, 4> StartPositions{};
  std::string Name;
  bool operator==(const TMapProps&) const = default;
};

struct TMapEdit {
  std::string Text;  // what the undo menu names: "Paint Tiles", "Resize Map", ...
  std::vector<TCellChange> Cells;
  TMapProps Before, After;
  // Only a new map changes the file the map is saved to.
  std::optional<std::pair<std::string, std::string>> FileName;
  bool Changes() const { return !Cells.empty() || Before != After || (FileName && FileName->first != FileName->second); }
};
