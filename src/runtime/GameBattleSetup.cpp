// Setting up a battle from the new-game slots on the game's battle map; the checks and the building
// of teams, players and armies are the engine's (BattleSetup), shared with the battle simulator.
#include "GameHost.h"
#include "GameMaps.h"
#include "GameProjects.h"
#include "GameStates.h"

void SetUpBattle(const TPlayerSlots& Slots) {
  SetUpBattle(*GameHost().Map, *GameHost().Project, Slots, Game().BattleMapFile());
  // The screen draws the map: its pictures, its font and the cursor's pictures.
  GameHost().Map->LoadImages();
  GameHost().Map->ScrollTo(0, 0);
}
