#pragma once
// The large map the drawing benchmarks share: every cell one of the bundled project's tiles, every
// other cell one of its objects, in a scattered order ((7 x + 3 y) and (x + 5 y) modulo the counts).
#include "GameHost.h"
#include "GameMaps.h"
#include "GameProjects.h"

inline void FillWithTutorialPieces(TGameMap& map, int size) {
  map.SetSize(size, size);
  const auto& tiles = GameHost().Project->Tiles();
  const auto& objects = GameHost().Project->Objects();
  for (int x = 0; x < size; ++x)
    for (int y = 0; y < size; ++y) {
      map.PlacePiece(x, y, tiles.ObjectsByIndex((x * 7 + y * 3) % tiles.Count()));
      if ((x + y) % 2 == 0) map.PlacePiece(x, y, objects.ObjectsByIndex((x + y * 5) % objects.Count()));
    }
}
