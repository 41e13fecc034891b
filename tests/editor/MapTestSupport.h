#pragma once
// A small catalog in the global project for the map page tests, and the map as its file's text.
#include <string>

#include "Configs.h"
#include "EditorTestSupport.h"
#include "GameHost.h"
#include "GameProjects.h"
#include "GameUnits.h"
#include "MapDocument.h"

class TMapCatalogTest : public ::testing::Test {
public:
  void SetUp() override {
    Grass = Add<TMapTile>(GameHost().Project->Tiles(), "Grass");
    Water = Add<TMapTile>(GameHost().Project->Tiles(), "Water");
    Tree = Add<TMapObject>(GameHost().Project->Objects(), "Tree");
    Orc = Add<TMinion>(GameHost().Project->Minions(), "Orc");
    Knight = Add<THero>(GameHost().Project->Heroes(), "Knight");
  }
  void TearDown() override { GameHost().Project->Clear(); }

  template <class T, class TList>
  static T* Add(TList& List, const std::string& Name) {
    auto* piece = new T(Name);
    List.AddObject(piece);
    return piece;
  }
  // The map as "Save Map" would write it.
  static std::string Saved(const TMapDocument& Document) {
    TXMLConfig config;
    SaveMapToConfig(Document.Map(), Document.Name(), config);
    return config.SaveToString();
  }

  TMapTile* Grass = nullptr;
  TMapTile* Water = nullptr;
  TMapObject* Tree = nullptr;
  TMinion* Orc = nullptr;
  THero* Knight = nullptr;
};
