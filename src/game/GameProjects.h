#pragma once
// The game project: a named body of content, the project file and the four piece catalogs kept in
// a folder under the data folder, with the file look-up that falls back to the shared "Common" folder.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameBase.h"
#include "GameUtility.h"

class TXMLConfig;
class THeroList;
class TMinionList;
class TScriptList;

// One catalog as the last load left it, for reports: whether its file was there, what its "Count"
// said, how many items below that count it held, and the item nodes at or past it (not loaded).
struct TCatalogLoad {
  std::string FileName;  // relative to the project folder, as stored ("Heroes\Heroes.xml")
  bool Found = false;
  int64_t Count = 0;
  int Items = 0;
  std::vector<std::string> Dropped;
};

class TGameProject : public TNamedObject {
public:
  explicit TGameProject(const std::string& AName);
  ~TGameProject() override;
  TGameProject(const TGameProject&) = delete;
  TGameProject& operator=(const TGameProject&) = delete;

  // Empties the four catalogs (freeing their pieces), the script list and the project tree.
  void Clear();

  // The project folder relative to the data folder, as the project file stores it.
  const std::string& Directory() const { return FDirectory; }
  void SetDirectory(const std::string& Value) { FDirectory = Value; }

  // The data folder this project lives in: GetDataDir unless a tool or test names another.
  const std::string& DataDir() const { return FDataDir; }
  void SetDataDir(const std::string& Value) { FDataDir = Value; }

  // DataDir + separator + Directory (native separators, no trailing one).
  std::string ProjectDir() const;

  // Resolves a data file name (stored "\" separators allowed; letter case need not match the
  // disk): the name itself when such a file exists, else in the project folder, else the path
  // under the data folder's "Common" folder whether it exists or not.
  std::string FindFile(const std::string& AFileName) const;
  // AFileName relative to ProjectDir (absolute when it shares no root with it).
  std::string MakeRelativePath(const std::string& AFileName) const;

  // The catalog of a piece class (exact classes only): "Unknown map piece class: %s".
  TMapPieceList* GetPieceList(TMapPieceClass AClass) const;
  // The piece class of one of the four catalogs: "Unknown map piece list class: %s".
  TMapPieceClass GetPieceClass(const TMapPieceList* AList) const;
  // The first of heroes, minions, objects, tiles that holds a piece of that name; nullptr if none.
  TMapPiece* FindPiece(const std::string& AName) const;

  // The distinct categories of the class's catalog, sorted case-insensitively; of two forms that
  // differ only in case the first met stays.
  std::vector<std::string> GetCategories(TMapPieceClass AClass) const;
  // Clears AList, then adds in catalog order every piece of ACategory (ignoring case), or every
  // piece when ACategory is exactly "*".
  void GetPiecesByCategory(TMapPieceClass AClass, const std::string& ACategory,
                           TNamedObjectList& AList) const;

  // AFileName, or when no such file exists DataDir + separator + AFileName + ".gameproj".
  // A failure to read the project file raises "Error loading project file: %s" and keeps the
  // previous content; catalog errors reach the caller as they are.
  void LoadFromFile(const std::string& AFileName);
  // Writes the four catalogs, then DataDir + separator + Name + ".gameproj" (last: it lists the project).
  void SaveToFile();

  // Called for each catalog piece as it is loaded (its set-up chain has just run), before a later
  // piece's chain runs the same scripts again; for reports of what the load did.
  void SetOnPieceLoaded(std::function<void(TMapPiece&)> Value) { FOnPieceLoaded = std::move(Value); }

  // One catalog, ARelName relative to the project folder ("Heroes\Heroes.xml"). A missing file is an
  // empty catalog (a new project); one that exists but cannot be read raises.
  void LoadPieces(const std::string& ARelName, TMapPieceList& AList);
  // The four catalogs in load order, each with its file relative to the project folder.
  struct TCatalog {
    const char* FileName;
    TMapPieceList* List;
  };
  std::array<TCatalog, 4> Catalogs() const;
  // What the catalog loads since the last Clear or project load found, in load order.
  const std::vector<TCatalogLoad>& CatalogLoads() const { return FCatalogLoads; }
  void SavePieces(const std::string& ARelName, const TMapPieceList& AList) const;

  THeroList& Heroes() const { return *FHeroes; }
  TMinionList& Minions() const { return *FMinions; }
  TMapPieceList& Tiles() const { return *FTiles; }
  TMapPieceList& Objects() const { return *FObjects; }
  TScriptList& Scripts() const { return *FScripts; }
  TXMLConfig& Config() const { return *FConfig; }

private:
  std::string FDirectory;
  std::string FDataDir;
  std::unique_ptr<TXMLConfig> FConfig;
  std::unique_ptr<THeroList> FHeroes;
  std::unique_ptr<TMinionList> FMinions;
  std::unique_ptr<TMapPieceList> FTiles;
  std::unique_ptr<TMapPieceList> FObjects;
  std::unique_ptr<TScriptList> FScripts;
  std::function<void(TMapPiece&)> FOnPieceLoaded;
  std::vector<TCatalogLoad> FCatalogLoads;
};

// Catalog files relative to the project folder, in load order.
extern const char* const SHeroesFile;   // "Heroes\Heroes.xml"
extern const char* const SMinionsFile;  // "Minions\Minions.xml"
extern const char* const STilesFile;    // "Tiles\Tiles.xml"
extern const char* const SObjectsFile;  // "Objects\Objects.xml"
