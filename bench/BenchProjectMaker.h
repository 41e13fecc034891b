#pragma once
// The 2,000-piece benchmark project: 500 pieces per catalog, each with a 20-line "OnSetUp", in ancestor
// chains three deep (every third piece of a catalog starts a chain: P, P+1 -> P, P+2 -> P+1), written
// into a fresh data folder as the project "Bench". Shared by the engine's and the editor's benchmarks.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Configs.h"
#include "Format.h"

namespace BenchProject {

namespace fs = std::filesystem;

inline constexpr int PiecesPerCatalog = 500;
inline constexpr int ChainDepth = 3;

struct TCatalogSpec {
  const char* Folder;
  const char* ParamType;
  bool Units;
};
inline const TCatalogSpec Catalogs[] = {
    {"Heroes", "THero", true}, {"Minions", "TMinion", true}, {"Tiles", "TMapTile", false},
    {"Objects", "TMapObject", false}};

// Twenty lines: a unit's statistics, or a tile's and an object's position and walkability.
inline std::string ScriptFor(const TCatalogSpec& Catalog, int Index) {
  std::string s = Format("procedure OnSetUp(Piece: %s);\r\nbegin\r\n", Catalog.ParamType);
  if (Catalog.Units) {
    s += Format("  Piece.Strength.Reset(%d);\r\n", 8 + Index % 7);
    for (const char* line : {"  Piece.Intelligence.Reset(9);", "  Piece.Constitution.Reset(12);",
                             "  Piece.Agility.Reset(10);", "  Piece.Wisdom.Reset(8);",
                             "  Piece.MeleeCombat.Reset(3);", "  Piece.RangedCombat.Reset(2);",
                             "  Piece.OrderMagic.Reset(1);", "  Piece.Evasion.Reset(2);",
                             "  Piece.MeleeWeaponDamage.Reset(6);", "  Piece.RangedWeaponDamage.Reset(4);",
                             "  Piece.RangedWeaponRange.Reset(5);", "  Piece.ArmorRating.Reset(3);",
                             "  Piece.Flying.Reset(False);", "  Piece.Level := 1;", "  Piece.X := Piece.X + 1;",
                             "  Piece.UpdateDerivedStats;"})
      s += std::string(line) + "\r\n";
  } else {
    s += Format("  Piece.X := Piece.X + %d;\r\n", Index % 5);
    for (int i = 0; i < 15; ++i) s += Format("  Piece.Y := Piece.Y * 3 + %d;\r\n", i);
    s += "  Piece.Category := 'Generated';\r\n";
  }
  return s + "end;\r\n";
}

// Names differ between catalogs: a piece looks its ancestor up across all four.
inline std::string PieceName(const TCatalogSpec& Spec, int Index) { return Format("%s%.4d", Spec.Folder, Index); }

// A data folder holding the project "Bench" with its four catalogs.
class TBenchProject {
public:
  TBenchProject() {
    std::string pattern = (fs::temp_directory_path() / "tarn-bench-project-XXXXXX").string();
    FDataDir = mkdtemp(pattern.data());
    TXMLConfig project;
    project.WriteString("name", "Bench");
    project.WriteString("directory", "Bench");
    project.SaveToFile(FDataDir + "/Bench.gameproj");
    for (const TCatalogSpec& spec : Catalogs) {
      fs::create_directories(FDataDir + "/Bench/" + spec.Folder);
      TXMLConfig catalog;
      catalog.WriteInteger("Count", PiecesPerCatalog);
      for (int i = 0; i < PiecesPerCatalog; ++i) {
        TConfig& item = *catalog.AddNode(Format("Item%.3d", i));
        item.WriteString("Name", PieceName(spec, i));
        item.WriteString("Category", spec.Folder);
        if (i % ChainDepth != 0) item.WriteString("Ancestor", PieceName(spec, i - 1));
        item.WriteString("Script", ScriptFor(spec, i));
      }
      const std::string file = CatalogFile(spec);
      catalog.SaveToFile(file);
      FCatalogFiles.push_back(file);
    }
  }
  ~TBenchProject() {
    std::error_code ignored;
    fs::remove_all(FDataDir, ignored);
  }

  const std::string& DataDir() const { return FDataDir; }
  const std::vector<std::string>& CatalogFiles() const { return FCatalogFiles; }
  std::string CatalogFile(const TCatalogSpec& Spec) const {
    return FDataDir + "/Bench/" + Spec.Folder + "/" + Spec.Folder + ".xml";
  }

private:
  std::string FDataDir;
  std::vector<std::string> FCatalogFiles;
};
}  // namespace BenchProject
