// The map file: "Info" (name, size, start positions), "Tiles" and "Objects" (one "Loc_X_Y" value
// per cell, "Empty" for nothing), written and read as XML whatever the extension.
#include <charconv>
#include <string>
#include <unordered_map>

#include "Configs.h"
#include "Errors.h"
#include "Format.h"
#include "GameMaps.h"
#include "GameProjects.h"

namespace {

constexpr char SEmptyCell[] = "Empty";

std::string StartPosKey(int Index) { return "Info.StartPos" + std::to_string(Index); }

int32_t DecimalInteger(std::string_view Text) {
  std::string_view digits = Text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars takes a minus sign itself; a plus sign may not be followed by another sign.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
      (digits.size() != Text.size() && digits.front() == '-'))
    throw EConvertError(Format("'%s' is not a valid integer value", std::string(Text)));
  return value;
}

// "X;Y": the integers before and after the first semicolon.
TMapPoint ParseStartPosition(const std::string& Text) {
  const size_t semicolon = Text.find(';');
  if (semicolon == std::string::npos)
    throw EConvertError(Format("'%s' is not a valid integer value", Text));
  const std::string_view view(Text);
  return {DecimalInteger(view.substr(0, semicolon)), DecimalInteger(view.substr(semicolon + 1))};
}

int MapDimension(const TConfig& AConfig, const char* Key) {
  const int64_t value = AConfig.ReadInteger(Key, 8);
  if (value < 0 || value > TGameMap::MaxSize)
    throw EFormatError(Format("Invalid map file: %s is %d, it must lie between 0 and %d", std::string(Key),
                              value, TGameMap::MaxSize));
  return static_cast<int>(value);
}

// "Loc_X_Y" built in place: the loads and saves make one per cell and layer.
class TCellKey {
public:
  const std::string& operator()(int X, int Y) {
    FKey.assign("Loc_");
    Append(X);
    FKey.push_back('_');
    Append(Y);
    return FKey;
  }

private:
  void Append(int Value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, Value).ptr;
    FKey.append(digits, end);
  }
  std::string FKey;
};

// Places the catalog piece named in each cell; "Empty" and names the catalog lacks leave it empty.
// Neighbouring cells mostly repeat a name, so each name is looked up in the catalog once.
void ReadLayer(TGameMap& AMap, const TConfig& AConfig, const char* Layer, const TMapPieceList& ACatalog,
               std::map<std::string, int>* Unknown) {
  const TConfig* node = AConfig.FindNode(Layer);
  if (!node) return;
  TCellKey key;
  std::unordered_map<std::string, TMapPiece*> found;
  for (int x = 0; x < AMap.Width(); ++x)
    for (int y = 0; y < AMap.Height(); ++y) {
      const std::string name = node->ReadString(key(x, y), SEmptyCell);
      if (name == SEmptyCell) continue;
      auto it = found.find(name);
      if (it == found.end()) it = found.emplace(name, ACatalog.Objects(name)).first;
      if (it->second)
        AMap.PlacePiece(x, y, it->second);
      else if (Unknown)
        ++(*Unknown)[name];
    }
}

}  // namespace

std::string MapFileName(const std::string& AFileName) {
  const size_t separator = AFileName.find_last_of("/\\");
  const size_t dot = AFileName.rfind('.');
  const bool hasExtension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
  if (!hasExtension) return AFileName + ".gamemap";
  if (AFileName.compare(dot + 1, std::string::npos, "gamemap") == 0) return AFileName;
  return AFileName.substr(0, dot) + ".gamemap";
}

void SaveMapToConfig(const TGameMap& AMap, const std::string& AMapName, TConfig& AConfig) {
  AConfig.WriteString("Info.Name", AMapName);
  AConfig.WriteInteger("Info.Width", AMap.Width());
  AConfig.WriteInteger("Info.Height", AMap.Height());
  for (int i = 0; i < 4; ++i) {
    const TMapPoint p = AMap.StartPosition(i);
    AConfig.WriteString(StartPosKey(i), Format("%d;%d", p.X, p.Y));
  }
  TCellKey key;
  TConfig* tiles = AConfig.AddNode("Tiles");
  for (int x = 0; x < AMap.Width(); ++x)
    for (int y = 0; y < AMap.Height(); ++y) {
      const TMapPiece* tile = AMap.TileAt(x, y);
      tiles->WriteString(key(x, y), tile ? tile->Name() : SEmptyCell);
    }
  TConfig* objects = AConfig.AddNode("Objects");
  for (int x = 0; x < AMap.Width(); ++x)
    for (int y = 0; y < AMap.Height(); ++y) {
      const TMapPiece* object = AMap.ObjectAt(x, y);
      objects->WriteString(key(x, y), object ? object->Name() : SEmptyCell);
    }
}

std::string SaveMapToFile(const TGameMap& AMap, const std::string& AMapName, const std::string& AFileName) {
  TXMLConfig config;
  SaveMapToConfig(AMap, AMapName, config);
  const std::string fileName = MapFileName(AFileName);
  config.SaveToFile(fileName);
  return fileName;
}

void LoadMapFromConfig(TGameMap& AMap, const TConfig& AConfig, const TGameProject& AProject,
                       TMapUnknownNames* Unknown, const std::string& AFileName) {
  // Both sizes are checked before the grid is touched.
  const int width = MapDimension(AConfig, "Info.Width");
  const int height = MapDimension(AConfig, "Info.Height");
  AMap.SetSize(width, height);
  for (int i = 0; i < 4; ++i) {
    try {
      AMap.SetStartPosition(i, ParseStartPosition(AConfig.ReadString(StartPosKey(i), "0;0")));
    } catch (const EConvertError& e) {
      // Where, before what: "Info.StartPos1 in arena.gamemap: '5' is not a valid integer value".
      const std::string where = AFileName.empty() ? StartPosKey(i) : StartPosKey(i) + " in " + AFileName;
      throw EConvertError(where + ": " + e.what());
    }
  }
  ReadLayer(AMap, AConfig, "Tiles", AProject.Tiles(), Unknown ? &Unknown->Tiles : nullptr);
  ReadLayer(AMap, AConfig, "Objects", AProject.Objects(), Unknown ? &Unknown->Objects : nullptr);
}

std::unique_ptr<TGameMap> LoadMapForEditor(const std::string& AFileName, const TGameProject& AProject,
                                           std::string& AMapName, TMapUnknownNames* Unknown) {
  TXMLConfig config;
  config.LoadFromFile(AFileName);
  auto map = std::make_unique<TGameMap>();
  map->SetShowGrid(true);
  const std::string name = config.ReadString("Info.Name", "New Map");
  TMapUnknownNames unknown;
  LoadMapFromConfig(*map, config, AProject, &unknown, AFileName);
  AMapName = name;
  if (Unknown) *Unknown = std::move(unknown);
  return map;
}

void LoadMapForGame(TGameMap& AMap, const std::string& AFileName, const TGameProject& AProject) {
  TXMLConfig config;
  config.LoadFromFile(AFileName);
  LoadMapFromConfig(AMap, config, AProject, nullptr, AFileName);
}
