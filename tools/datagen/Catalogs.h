#pragma once
// Catalog and map files made from the readable sources under data/.
#include <string>

// A catalog ("Count" and one "Item%.3d" record per piece) from a manifest of lines
//   STEM | NAME | CATEGORY | ANCESTOR [| SCRIPT]
// beside the pieces' scripts. Records come ancestors first, otherwise in name order, so every
// piece finds its ancestor already loaded when the catalog is read. Raises std::runtime_error
// naming the line for a malformed manifest, a missing script, a name used twice or an ancestor
// cycle.
void WriteCatalog(const std::string& manifestFile, const std::string& outFile);

// A map file from a map source: "name", four "start X Y" lines, then a "tiles" and an "objects"
// legend (CHAR PIECE NAME lines), each followed by "grid" and one row of characters per map row;
// "." is an empty cell.
void WriteMap(const std::string& sourceFile, const std::string& outFile);
