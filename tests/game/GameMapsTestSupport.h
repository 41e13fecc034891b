#pragma once
// Shared by the map, planner and play tests: a map of the test's own in the host, and
// small builders for tiles, teams, players and units.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameBaseTestSupport.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GamePlay.h"
#include "GameUnits.h"

class TMapTestBase : public ::testing::Test {
protected:
  void TearDown() override { FMap.Clear(); }

  // A tile the test owns (a catalog would); all cells filled with it share the one object.
  TMapTile* Tile(const std::string& AName, bool AWalkable = true) {
    FTiles.push_back(std::make_unique<TMapTile>(AName));
    FTiles.back()->SetWalkable(AWalkable);
    return FTiles.back().get();
  }
  void Fill(TMapTile* ATile) {
    for (int x = 0; x < FMap.Width(); ++x)
      for (int y = 0; y < FMap.Height(); ++y) FMap.PlacePiece(x, y, ATile);
  }
  // A team registered with the map.
  TTeam* Team(const std::string& AName) {
    auto* team = new TTeam(AName);
    FMap.Teams().AddObject(team);
    return team;
  }
  // A player of the team, registered with the map and the team.
  TPlayer* Player(const std::string& AName, TTeam* ATeam) {
    auto* player = new TPlayer(AName, ATeam);
    FMap.Players().AddObject(player);
    ATeam->Players().AddObject(player);
    return player;
  }
  // A hero of the player with derived statistics (moves cost 4, attacks 6) and AP action points,
  // placed at (X, Y) without paying for the step.
  THero* Hero(TPlayer* APlayer, const std::string& AName, int X, int Y, int AP = 12) {
    auto* hero = new THero(AName);
    APlayer->Heroes().AddObject(hero);
    APlayer->RebuildUnits();
    Ready(hero, X, Y, AP);
    return hero;
  }
  TMinion* Minion(THero* AOwner, const std::string& AName, int X, int Y, int AP = 12) {
    auto* minion = new TMinion(AName, AOwner);
    if (AOwner->Player()) AOwner->Player()->RebuildUnits();
    Ready(minion, X, Y, AP);
    return minion;
  }
  void Ready(TUnit* AUnit, int X, int Y, int AP) {
    AUnit->Agility()->SetCurrent(AP);
    AUnit->UpdateDerivedStats();
    AUnit->ActionPoints()->SetCurrent(AP);
    FMap.PlacePiece(X, Y, AUnit);
  }

  TGameMap FMap;
  TGameHostScope FHost{{.Map = &FMap}};
  std::vector<std::unique_ptr<TMapTile>> FTiles;
};
