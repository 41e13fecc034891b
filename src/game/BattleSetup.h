#pragma once
// How a battle is set up, shared by the battle screen and the battle simulator: the four player
// slots and their defaults, the faction armies, the checks that refuse a set-up, and putting the
// teams, players and armies on the map.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "Errors.h"
#include "GameMaps.h"

class TGameMap;
class TGameProject;

// The factions, as TPlayer::Faction stores them.
enum TFaction : int32_t { fcOrder = 0, fcChaos = 1, fcNature = 2, fcDeath = 3 };
constexpr int FactionCount = 4;
constexpr int SlotCount = 4;
constexpr int TeamCount = 4;

// "Order", "Chaos", "Nature", "Death"; the faction label of a new-game slot shows the same text.
const char* FactionName(int32_t Faction);
// The faction of a name, ignoring ASCII case; -1 for any other text.
int32_t FactionByName(std::string_view Name);

// The starting army of a faction: the hero and the minions of kinds 1 to 3, by catalog name.
struct TFactionArmy {
  const char* Hero;
  std::array<const char*, 3> Minions;  // kinds 1, 2, 3
};
const TFactionArmy& FactionArmy(int32_t Faction);

// Where the army stands around its start position, in placement order: the hero on it, the kind-3
// minion below, the kind-2 minions left and right, the three kind-1 minions in the row above.
struct TArmyPost {
  int Kind;  // 0 the hero, 1..3 the minion kinds
  int DX, DY;
};
constexpr int ArmyPostCount = 7;
extern const std::array<TArmyPost, ArmyPostCount> ArmyFormation;
// The cells of the army whose hero stands on AStart, in the formation's order.
std::array<TMapPoint, ArmyPostCount> ArmyCells(TMapPoint AStart);
// Whether the armies of two start positions would share a cell.
bool ArmiesOverlap(TMapPoint A, TMapPoint B);

// One slot of the new-game screen, as the battle reads it.
struct TPlayerInfo {
  std::string Name;
  bool Enabled = false;
  int32_t Team = 0;     // team index 0..3 ("Team 1" .. "Team 4")
  uint32_t Color = 0;   // packed ARGB
  int32_t Faction = 0;  // TFaction
};
using TPlayerSlots = std::array<TPlayerInfo, SlotCount>;

// The slots as the new-game screen first shows them: "Player 1" .. "Player 4" with the factions
// Order, Chaos, Nature, Death and their colours; slots 1 and 2 enabled; teams 1, 2, 1, 2.
TPlayerSlots DefaultPlayerSlots();

// The map every battle is fought on, resolved through the project's file look-up.
inline constexpr char SBattleMapFile[] = "Scenarios\\Old Ruins.gamemap";

// A set-up that cannot be made; nothing was put on the map.
class EBattleSetupError : public Exception {
  using Exception::Exception;
};

// Why these slots cannot fight on this (loaded) map with this project's catalogs, or empty when
// they can: a team outside 1..4, a player without a name, two players named alike (ignoring case,
// in one team or in two), fewer than two teams, a unit the catalogs lack, a start position whose army
// would stand off the map, two armies sharing a cell.
std::string BattleSetupRefusal(const TGameMap& AMap, const TGameProject& AProject, const TPlayerSlots& ASlots);
// The same for the map file (through the project's look-up), read into a map of its own; a file
// that cannot be read is a refusal too.
std::string CheckBattleSetup(const TPlayerSlots& ASlots, const TGameProject& AProject,
                             const std::string& AMapFile = SBattleMapFile);

// The battle screen's set-up: empties the map, loads AMapFile (through the project's look-up), then,
// unless BattleSetupRefusal objects (EBattleSetupError, no player made), creates "Team 1" .. "Team 4",
// a player per enabled slot (the I-th enabled slot takes start position I), the teams that got a
// player, and each player's army copied from the catalogs and placed at its start position.
// AShields: recolour each player's shield picture (the screen draws it; the simulator does not).
void SetUpBattle(TGameMap& AMap, const TGameProject& AProject, const TPlayerSlots& ASlots,
                 const std::string& AMapFile = SBattleMapFile, bool AShields = true);
