#pragma once
// Shared by the piece and project tests: the engine, a throw-away data folder with a project of its own,
// catalog files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Configs.h"
#include "EngineTestEnvironment.h"
#include "Format.h"
#include "GameHost.h"
#include "GameHost.h"
#include "GameProjects.h"

// The five values of a catalog record.
struct TRecord {
  std::string Name, Category, Ancestor, Image, Script;
};

// A set-up that appends its digit to the piece's X, so X spells the order in which a chain ran.
inline std::string DigitScript(int Digit) {
  return Format("procedure OnSetUp(Piece: TMapPiece);\r\nbegin\r\n  Piece.X := Piece.X * 10 + %d;\r\nend;\r\n",
                Digit);
}

// A fresh data folder and a fresh project on it, the host's project until the test ends.
class TTempDataDir {
public:
  TTempDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarn-pieces-XXXXXX").string();
    FPath = mkdtemp(pattern.data());
    FProject.SetDataDir(FPath.string());
  }
  ~TTempDataDir() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  TTempDataDir(const TTempDataDir&) = delete;
  TTempDataDir& operator=(const TTempDataDir&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  std::string operator/(const std::string& ARelative) const { return (FPath / ARelative).string(); }

  void WriteFile(const std::string& ARelative, const std::string& AText) const {
    const std::filesystem::path file = FPath / ARelative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << AText;
  }
  void WriteBytes(const std::string& ARelative, const std::vector<uint8_t>& ABytes) const {
    WriteFile(ARelative, std::string(ABytes.begin(), ABytes.end()));
  }
  // A project file and its folder with the four catalog folders.
  void WriteProject(const std::string& AName, const std::string& ADirectory) const {
    TXMLConfig config;
    config.WriteString("name", AName);
    config.WriteString("directory", ADirectory);
    config.SaveToFile(*this / (AName + ".gameproj"));
    for (const char* folder : {"Heroes", "Minions", "Tiles", "Objects"})
      std::filesystem::create_directories(FPath / ADirectory / folder);
  }
  // A catalog of the records in the given item order; Count defaults to the number of records.
  void WriteCatalog(const std::string& ARelative, const std::vector<TRecord>& ARecords,
                    const std::string& ACount = "") const {
    TXMLConfig catalog;
    catalog.WriteString("Count", ACount.empty() ? std::to_string(ARecords.size()) : ACount);
    for (size_t i = 0; i < ARecords.size(); ++i) {
      TConfig& item = *catalog.AddNode(Format("Item%.3d", i));
      item.WriteString("Name", ARecords[i].Name);
      item.WriteString("Category", ARecords[i].Category);
      item.WriteString("Ancestor", ARecords[i].Ancestor);
      item.WriteString("Image", ARecords[i].Image);
      item.WriteString("Script", ARecords[i].Script);
    }
    const std::filesystem::path file = FPath / ARelative;
    std::filesystem::create_directories(file.parent_path());
    catalog.SaveToFile(file.string());
  }

private:
  std::filesystem::path FPath;
  TGameProject FProject{"Unknown Game Project"};
  TGameHostScope FHost{{.Project = &FProject}};
};
