/*
 * Turns readable text sources into the XML catalogs and maps. WriteCatalog parses a manifest into
 * piece records, lets LoadOrder sort them and stores each with the full text of its script.
 * WriteMap first gathers the legends and rows of both layers, then checks the grids against each
 * other, and only then translates characters into piece names. Both save as their last step, so a
 * malformed source throws before SaveToFile is reached. Errors in the text carry the source's
 * name, usually with the line number.
 */
#include "Catalogs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "Configs.h"
#include "Format.h"
#include "SafeFileRead.h"
#include "GameUtility.h"

namespace {

// Carriage return is among the trimmed characters, so sources with CR LF line ends parse like
// those with LF. Text of blanks alone gives an empty string.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '|');) fields.push_back(Trim(field));
  // getline yields nothing after a final bar, so the empty last field is added by hand: "a | b | c
  // |" gives four fields, the last one empty, which WriteCatalog reads as a piece without an
  // ancestor.
  if (!line.empty() && line.back() == '|') fields.emplace_back();
  return fields;
}

// Scripts are stored with CR LF line ends, as the editor writes them.
std::string ReadScript(const std::filesystem::path& file) {
  std::string raw;
  try {
    raw = ReadRegularFile(file.string());
  } catch (const EFOpenError& e) {
    throw std::runtime_error("cannot open script " + file.string() + ": " + e.what());
  }
  std::string text;
  // Dropping each CR and putting one before each LF gives the same result for LF and CR LF input,
  // with no line end doubled.
  for (char c : raw) {
    if (c == '\r') continue;
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

// One manifest line. Ancestor is empty for a piece that has none, and ScriptFile is relative to
// the manifest's folder.
struct TPieceSource {
  std::string Stem, Name, Category, Ancestor, ScriptFile;
};

// Ancestors before their descendants, otherwise in the catalog's name order.
std::vector<TPieceSource> LoadOrder(std::vector<TPieceSource> pieces, const std::string& manifest) {
  // Sorting also brings equal names together, so the check below needs to compare neighbours only.
  std::sort(pieces.begin(), pieces.end(),
            [](const TPieceSource& a, const TPieceSource& b) { return AsciiCompareText(a.Name, b.Name) < 0; });
  for (size_t i = 1; i < pieces.size(); ++i)
    if (AsciiCompareText(pieces[i - 1].Name, pieces[i].Name) == 0)
      throw std::runtime_error(manifest + ": two pieces are named " + pieces[i].Name);
  auto known = [&](const std::string& name) {
    return std::any_of(pieces.begin(), pieces.end(), [&](const TPieceSource& p) { return AsciiCompareText(p.Name, name) == 0; });
  };
  std::vector<TPieceSource> ordered;
  std::vector<bool> done(pieces.size(), false);
  auto emitted = [&](const std::string& name) {
    return std::any_of(ordered.begin(), ordered.end(), [&](const TPieceSource& p) { return AsciiCompareText(p.Name, name) == 0; });
  };
  // Each round appends the first piece in name order that is ready. With A descending from C, and
  // B and C free, the rounds give B, C, A.
  while (ordered.size() < pieces.size()) {
    bool progress = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (done[i]) continue;
      const auto& ancestor = pieces[i].Ancestor;
      // An ancestor that the manifest does not list holds nothing back; waiting for it would look
      // like a cycle.
      if (ancestor.empty() || !known(ancestor) || emitted(ancestor)) {
        ordered.push_back(pieces[i]);
        done[i] = true;
        progress = true;
        break;  // restart, so the name order decides among the pieces that are ready
      }
    }
    // A full pass without a ready piece means that each one left waits for another one left, or
    // for itself.
    if (!progress) throw std::runtime_error(manifest + ": the ancestors form a cycle");
  }
  return ordered;
}

}  // namespace

void WriteCatalog(const std::string& manifestFile, const std::string& outFile) {
  const std::filesystem::path manifest(manifestFile);
  // The name of the folder holding the manifest becomes the first part of the image paths: stem
  // "wolf" in Units/pieces.txt gives "Units\wolf.png".
  const std::string folder = manifest.parent_path().filename().string();
  std::istringstream in(ReadRegularFile(manifestFile));
  std::vector<TPieceSource> pieces;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Skipped lines still raise the number, so an error names the line an editor shows.
    if (Trim(line).empty() || Trim(line)[0] == '#') continue;
    const auto fields = SplitFields(line);
    // Stem and name must have text; category and ancestor may be empty, but their bars must be
    // there.
    if (fields.size() < 4 || fields.size() > 5 || fields[0].empty() || fields[1].empty())
      throw std::runtime_error(manifestFile + ":" + std::to_string(number) +
                               ": expected STEM | NAME | CATEGORY | ANCESTOR [| SCRIPT]");
    // Without a fifth field the script is named after the stem, "wolf.pas" for "wolf".
    pieces.push_back({fields[0], fields[1], fields[2], fields[3], fields.size() == 5 ? fields[4] : fields[0] + ".pas"});
  }

  TXMLConfig catalog;
  const auto ordered = LoadOrder(pieces, manifestFile);
  catalog.WriteInteger("Count", static_cast<int64_t>(ordered.size()));
  for (size_t i = 0; i < ordered.size(); ++i) {
    const auto& piece = ordered[i];
    // The index is padded to three digits: the eighth piece is stored under "Item007.".
    const std::string item = Format("Item%.3d", static_cast<int>(i)) + ".";
    catalog.WriteString(item + "Name", piece.Name);
    catalog.WriteString(item + "Category", piece.Category);
    catalog.WriteString(item + "Ancestor", piece.Ancestor);
    catalog.WriteString(item + "Image", folder + "\\" + piece.Stem + ".png");
    catalog.WriteString(item + "Script", ReadScript(manifest.parent_path() / piece.ScriptFile));
  }
  std::filesystem::create_directories(std::filesystem::path(outFile).parent_path());
  catalog.SaveToFile(outFile);
}

namespace {

// One layer of the map: the piece name for each legend character, and the grid rows from top to
// bottom.
struct TLayerSource {
  std::map<char, std::string> Legend;
  std::vector<std::string> Rows;
};

}  // namespace

void WriteMap(const std::string& sourceFile, const std::string& outFile) {
  std::istringstream in(ReadRegularFile(sourceFile));
  std::string name;
  std::vector<std::pair<int, int>> starts;
  std::map<std::string, TLayerSource> layers;
  // Points into the layers map. Adding the second layer does not move the first, since std::map
  // keeps its elements in place.
  TLayerSource* layer = nullptr;
  bool inGrid = false;
  std::string line;
  int number = 0;
  // Does not return. Checks made after the reading loop report the number of the last line.
  auto fail = [&](const std::string& what) {
    throw std::runtime_error(sourceFile + ":" + std::to_string(number) + ": " + what);
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // This holds inside a grid too, so a row can't start with '#', and an empty line does not make
    // a row.
    if (line.empty() || line[0] == '#') continue;
    // Inside a grid only a line that is exactly "tiles" or "objects" ends it; anything else is a
    // row. Name and start lines therefore have to stand outside the grids.
    if (inGrid && line != "tiles" && line != "objects") {
      layer->Rows.push_back(line);
      continue;
    }
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "name") name = Trim(line.substr(4));
    else if (first == "start") {
      int x = 0, y = 0;
      if (!(words >> x >> y)) fail("expected: start X Y");
      starts.emplace_back(x, y);
    } else if (first == "tiles" || first == "objects") {
      // Opens the layer for legend lines until "grid" comes: "T Old Tree" then maps 'T' to "Old
      // Tree".
      layer = &layers[first];
      inGrid = false;
    } else if (first == "grid" && layer) inGrid = true;
    else if (layer && first.size() == 1) layer->Legend[first[0]] = Trim(line.substr(1));
    else fail("unexpected line: " + line);
  }
  if (starts.size() != 4) fail("a map has exactly four start positions");
  // Indexing creates a layer the source never mentioned, with no rows, and the next check then
  // reports it.
  const auto& tiles = layers["tiles"].Rows;
  const auto& objects = layers["objects"].Rows;
  if (tiles.empty() || objects.size() != tiles.size()) fail("the tile and object grids must have the same rows");
  const int height = static_cast<int>(tiles.size()), width = static_cast<int>(tiles[0].size());
  for (const auto* rows : {&tiles, &objects})
    for (const auto& row : *rows)
      if (static_cast<int>(row.size()) != width) fail("every grid row must be " + std::to_string(width) + " wide");

  TXMLConfig map;
  map.WriteString("Info.Name", name);
  map.WriteInteger("Info.Width", width);
  map.WriteInteger("Info.Height", height);
  for (int i = 0; i < 4; ++i)
    map.WriteString("Info.StartPos" + std::to_string(i), Format("%d;%d", starts[i].first, starts[i].second));
  for (const char* kind : {"Tiles", "Objects"}) {
    const auto& source = layers[std::string(kind) == "Tiles" ? "tiles" : "objects"];
    for (int x = 0; x < width; ++x)
      for (int y = 0; y < height; ++y) {
        // Rows are picked by y and characters by x, so Loc_3_0 is the fourth character of the
        // first row.
        const char cell = source.Rows[y][x];
        std::string piece = "Empty";
        // A dot needs no legend entry and is written out as "Empty", so the file has a record for
        // each cell of both layers.
        if (cell != '.') {
          const auto entry = source.Legend.find(cell);
          if (entry == source.Legend.end()) fail(std::string("no legend entry for '") + cell + "' in " + kind);
          piece = entry->second;
        }
        map.WriteString(Format("%s.Loc_%d_%d", kind, x, y), piece);
      }
  }
  std::filesystem::create_directories(std::filesystem::path(outFile).parent_path());
  map.SaveToFile(outFile);
}
