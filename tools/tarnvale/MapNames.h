#pragma once
// What the map commands share: the report of piece names a map uses that the project's catalogs lack.
#include <ostream>

#include "GameMaps.h"

// "Unknown tiles (cells left empty):" and the same for objects, one "  NAME (N cells)" line each.
void PrintUnknownNames(std::ostream& AOut, const TMapUnknownNames& AUnknown);
