#include "GameProjects.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <typeinfo>
#include <unordered_set>

#include "Configs.h"
#include "Errors.h"
#include "Format.h"
#include "GameMaps.h"
#include "GameScripts.h"
#include "GameUnits.h"

const char* const SHeroesFile = "Heroes\\Heroes.xml";
const char* const SMinionsFile = "Minions\\Minions.xml";
const char* const STilesFile = "Tiles\\Tiles.xml";
const char* const SObjectsFile = "Objects\\Objects.xml";

namespace fs = std::filesystem;

namespace {

constexpr char SProjectExt[] = "gameproj";

bool IsFile(const std::string& APath) {
  std::error_code error;
  return !APath.empty() && fs::is_regular_file(APath, error);
}

// The C++ class name of a list, for the error that names it.
std::string ListClassName(const TMapPieceList* AList) {
  if (!AList) return "nil";
  const char* mangled = typeid(*AList).name();
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string result = status == 0 && plain ? plain : mangled;
  std::free(plain);
  return result;
}

// A stored folder or file name that, joined to a folder, stays inside it: relative, no "..".
bool StaysInside(const std::string& AStored) {
  std::string path = AStored;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.find('\0') != std::string::npos) return false;
  if (!path.empty() && path[0] == '/') return false;
  if (path.size() >= 2 && path[1] == ':') return false;  // a Windows drive
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

// Frees catalogs; the maps forget all their pieces at once, one pass over each map instead of one
// per piece.
void ClearCatalogs(std::initializer_list<TMapPieceList*> ALists) {
  std::unordered_set<const TMapPiece*> dying;
  for (const TMapPieceList* list : ALists)
    for (const TMapPiece* piece : *list) dying.insert(piece);
  TGameMap::ForgetPieces(dying);
  for (TMapPieceList* list : ALists) list->Clear();
}

// The catalog's items in load order: an item whose ancestor is another item of the same catalog loads
// after it (chains followed), so saving in name order never loses an inherited set-up. An item on
// an ancestor cycle, or whose ancestor is elsewhere, keeps its file order. Each item is walked once.
std::vector<TConfig*> AncestorsFirst(const std::vector<std::pair<int64_t, TConfig*>>& AItems) {
  const auto nameLess = [](const std::string& a, const std::string& b) { return AsciiCompareText(a, b) < 0; };
  std::map<std::string, size_t, decltype(nameLess)> byName(nameLess);  // the first item of each name
  std::vector<std::string> ancestors;
  ancestors.reserve(AItems.size());
  for (size_t i = 0; i < AItems.size(); ++i) {
    byName.emplace(AItems[i].second->ReadString("Name", ""), i);
    ancestors.push_back(AItems[i].second->ReadString("Ancestor", ""));
  }
  const auto ancestorOf = [&](size_t i) {
    auto found = ancestors[i].empty() ? byName.end() : byName.find(ancestors[i]);
    return found == byName.end() ? AItems.size() : found->second;
  };

  enum class TState { Waiting, OnPath, Placed };
  std::vector<TState> state(AItems.size(), TState::Waiting);
  std::vector<TConfig*> order;
  order.reserve(AItems.size());
  std::vector<size_t> path;
  for (size_t start = 0; start < AItems.size(); ++start) {
    if (state[start] != TState::Waiting) continue;
    path.assign(1, start);
    state[start] = TState::OnPath;
    size_t next = ancestorOf(start);
    while (next < AItems.size() && state[next] == TState::Waiting) {
      path.push_back(next);
      state[next] = TState::OnPath;
      next = ancestorOf(next);
    }
    if (next < AItems.size() && state[next] == TState::OnPath)
      std::sort(path.begin(), path.end());  // a cycle: no order is right, keep the file's
    else
      std::reverse(path.begin(), path.end());
    for (size_t i : path) {
      state[i] = TState::Placed;
      order.push_back(AItems[i].second);
    }
  }
  return order;
}

}  // namespace

TGameProject::TGameProject(const std::string& AName)
    : TNamedObject(AName),
      FDataDir(GetDataDir()),
      FConfig(std::make_unique<TXMLConfig>()),
      FHeroes(std::make_unique<THeroList>(true, true, true)),
      FMinions(std::make_unique<TMinionList>(true, true, true)),
      FTiles(std::make_unique<TMapPieceList>(true, true, true)),
      FObjects(std::make_unique<TMapPieceList>(true, true, true)),
      FScripts(std::make_unique<TScriptList>(true, true, true)) {}

TGameProject::~TGameProject() { Clear(); }

std::array<TGameProject::TCatalog, 4> TGameProject::Catalogs() const {
  return {{{SHeroesFile, FHeroes.get()},
           {SMinionsFile, FMinions.get()},
           {STilesFile, FTiles.get()},
           {SObjectsFile, FObjects.get()}}};
}

void TGameProject::Clear() {
  ClearCatalogs({FHeroes.get(), FMinions.get(), FTiles.get(), FObjects.get()});
  FCatalogLoads.clear();
  FScripts->Clear();
  FConfig->Clear();
}

std::string TGameProject::ProjectDir() const { return NativePath(FDataDir + "/" + FDirectory); }

std::string TGameProject::FindFile(const std::string& AFileName) const {
  const std::string asGiven = NativePath(AFileName);
  if (IsFile(asGiven)) return asGiven;
  const std::string inProject = NativePath(ProjectDir() + "/" + AFileName);
  if (IsFile(inProject)) return inProject;
  return NativePath(FDataDir + "/" + SCommonDir + "/" + AFileName);
}

std::string TGameProject::MakeRelativePath(const std::string& AFileName) const {
  std::error_code error;
  const fs::path file = fs::absolute(NativePath(AFileName), error).lexically_normal();
  const fs::path base = fs::absolute(ProjectDir() + "/", error).lexically_normal();
  const fs::path relative = file.lexically_relative(base);
  if (relative.empty()) return AFileName;
  // Stored names use "\" whatever the platform.
  std::string result = relative.generic_string();
  std::replace(result.begin(), result.end(), '/', '\\');
  return result;
}

TMapPieceList* TGameProject::GetPieceList(TMapPieceClass AClass) const {
  if (AClass == THero::ClassInfo()) return FHeroes.get();
  if (AClass == TMinion::ClassInfo()) return FMinions.get();
  if (AClass == TMapTile::ClassInfo()) return FTiles.get();
  if (AClass == TMapObject::ClassInfo()) return FObjects.get();
  throw Exception(Format("Unknown map piece class: %s", AClass ? AClass->ClassName : "nil"));
}

TMapPieceClass TGameProject::GetPieceClass(const TMapPieceList* AList) const {
  if (AList == FHeroes.get()) return THero::ClassInfo();
  if (AList == FMinions.get()) return TMinion::ClassInfo();
  if (AList == FTiles.get()) return TMapTile::ClassInfo();
  if (AList == FObjects.get()) return TMapObject::ClassInfo();
  throw Exception(Format("Unknown map piece list class: %s", ListClassName(AList)));
}

TMapPiece* TGameProject::FindPiece(const std::string& AName) const {
  const TMapPieceList* const lists[] = {FHeroes.get(), FMinions.get(), FObjects.get(), FTiles.get()};
  for (const TMapPieceList* list : lists) {
    if (TMapPiece* piece = list->Objects(AName)) return piece;
  }
  return nullptr;
}

std::vector<std::string> TGameProject::GetCategories(TMapPieceClass AClass) const {
  TSortedStringList categories;
  categories.SetDuplicates(dupIgnore);
  for (const TMapPiece* piece : *GetPieceList(AClass)) categories.Add(piece->Category());
  std::vector<std::string> result;
  result.reserve(categories.Count());
  for (int i = 0; i < categories.Count(); ++i) result.push_back(categories.Strings(i));
  return result;
}

void TGameProject::GetPiecesByCategory(TMapPieceClass AClass, const std::string& ACategory,
                                       TNamedObjectList& AList) const {
  // Catalog pieces belong to their catalog; a list that frees what it holds would free them twice.
  if (AList.OwnsObjects()) throw EListError("A list of catalog pieces must not own them");
  AList.Clear();
  for (TMapPiece* piece : *GetPieceList(AClass)) {
    if (ACategory == "*" || AsciiSameText(piece->Category(), ACategory)) AList.AddObject(piece);
  }
}

void TGameProject::LoadFromFile(const std::string& AFileName) {
  std::string path = NativePath(AFileName);
  if (!IsFile(path)) path = NativePath(FDataDir + "/" + AFileName + "." + SProjectExt);

  // Read into a fresh tree so a failed load leaves the open project untouched.
  auto config = std::make_unique<TXMLConfig>();
  try {
    config->LoadFromFile(path);
  } catch (const std::exception& e) {
    // The first line as it always was; the cause below it.
    throw Exception(Format("Error loading project file: %s\n%s", path, e.what()));
  }
  FConfig = std::move(config);
  SetName(FConfig->ReadString("name", ""));
  FDirectory = FConfig->ReadString("directory", "");

  // All four catalogs go before any loads, so no piece of the new project finds an ancestor
  // among the old project's pieces.
  ClearCatalogs({FHeroes.get(), FMinions.get(), FTiles.get(), FObjects.get()});
  FCatalogLoads.clear();
  for (const TCatalog& catalog : Catalogs()) LoadPieces(catalog.FileName, *catalog.List);
}

void TGameProject::LoadPieces(const std::string& ARelName, TMapPieceList& AList) {
  ClearCatalogs({&AList});
  std::erase_if(FCatalogLoads, [&](const TCatalogLoad& load) { return load.FileName == ARelName; });
  TCatalogLoad& report = FCatalogLoads.emplace_back();
  report.FileName = ARelName;
  const std::string path = NativePath(ProjectDir() + "/" + ARelName);
  std::error_code error;
  // A missing catalog is a new project's; anything else in its place must load or fail.
  if (!fs::exists(path, error)) return;
  report.Found = true;
  const TMapPieceClass pieceClass = GetPieceClass(&AList);

  TXMLConfig catalog;
  catalog.LoadFromFile(path);
  const int64_t count = catalog.ReadInteger("Count", 0);
  report.Count = count;
  // Items are read in index order. Only the nodes present are visited, so a "Count" larger than
  // the file's items neither loops for long nor invents pieces: a missing item is skipped.
  std::vector<std::pair<int64_t, TConfig*>> items;
  for (TConfig* node : catalog.Children()) {
    const std::string& name = node->Name();
    if (name.size() < 7 || !AsciiSameText(name.substr(0, 4), "Item")) continue;
    const std::string digits = name.substr(4);
    if (digits.size() > 18 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
      continue;
    const int64_t index = std::stoll(digits);
    if (Format("%.3d", index) != digits) continue;
    if (index < count) items.emplace_back(index, node);
    else report.Dropped.push_back(name);
  }
  report.Items = static_cast<int>(items.size());
  std::sort(items.begin(), items.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });

  for (TConfig* node : AncestorsFirst(items)) {
    std::unique_ptr<TMapPiece> piece = pieceClass->Create("");
    piece->LoadFromConfig(*node);
    try {
      AList.AddObject(piece.get());
    } catch (const EListError& e) {
      throw EListError(Format("%s\nThe piece name \"%s\" is used twice in %s", e.what(), piece->Name(), ARelName));
    }
    TMapPiece& loaded = *piece.release();
    if (FOnPieceLoaded) FOnPieceLoaded(loaded);
  }
}

void TGameProject::SaveToFile() {
  // Names read from a project file decide where we write: keep every write inside the data folder.
  const std::string name = Name();
  if (name.empty() || name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
    throw EFCreateError(Format("Cannot save project \"%s\": the name must be a plain file name", name));
  if (!StaysInside(FDirectory))
    throw EFCreateError(
        Format("Cannot save project \"%s\": its folder \"%s\" lies outside the data folder", name, FDirectory));

  // The project file goes last: it is what lists the project, so a failed catalog write leaves none.
  for (const TCatalog& catalog : Catalogs()) SavePieces(catalog.FileName, *catalog.List);
  FConfig->WriteString("name", name);
  FConfig->WriteString("directory", FDirectory);
  FConfig->SaveToFile(NativePath(FDataDir + "/" + name + "." + SProjectExt));
}

void TGameProject::SavePieces(const std::string& ARelName, const TMapPieceList& AList) const {
  TXMLConfig catalog;
  catalog.WriteInteger("Count", AList.Count());
  for (int i = 0; i < AList.Count(); ++i) {
    AList.ObjectsByIndex(i)->SaveToConfig(*catalog.AddNode(Format("Item%.3d", i)));
  }
  catalog.SaveToFile(NativePath(ProjectDir() + "/" + ARelName));
}
