// Setting up a battle from the new-game slots: what a set-up needs (teams, names, units, room on the
// map), checked before anything is built, and the building of teams, players and armies.
#include <map>
#include <memory>
#include <set>

#include "Format.h"
#include "GameMaps.h"
#include "GamePlay.h"
#include "GameProjects.h"
#include "GameStates.h"
#include "GameUnits.h"
#include "GameUtility.h"

namespace {
// Minion kinds of the six minions around the hero, in ArmyCells order after the hero.
constexpr int MinionKinds[6] = {3, 2, 2, 1, 1, 1};

std::string FoldCase(std::string S) {
  for (char& c : S)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return S;
}

// The enabled slots with their positions, in slot order.
std::vector<int> EnabledSlots(const TPlayerSlots& Slots) {
  std::vector<int> enabled;
  for (int i = 0; i < 4; ++i)
    if (Slots[size_t(i)].Enabled) enabled.push_back(i);
  return enabled;
}

std::string CheckArmies(const TPlayerSlots& Slots, const TGameProject& Project) {
  for (int i : EnabledSlots(Slots)) {
    const auto& army = FactionArmy(Slots[size_t(i)].Faction);
    if (!Project.Heroes().Objects(army[0])) return Format("The project has no hero \"%s\".", army[0]);
    for (int kind = 1; kind <= 3; ++kind)
      if (!Project.Minions().Objects(army[size_t(kind)]))
        return Format("The project has no minion \"%s\".", army[size_t(kind)]);
  }
  return {};
}

std::string CheckMap(const TPlayerSlots& Slots, const TGameProject& Project, const std::string& MapFile) {
  TGameMap map;
  try {
    LoadMapForGame(map, Project.FindFile(MapFile), Project);
  } catch (const std::exception& error) {
    return Format("The battle map \"%s\" cannot be read: %s", MapFile, error.what());
  }
  std::set<std::pair<int, int>> taken;
  const std::vector<int> enabled = EnabledSlots(Slots);
  for (size_t position = 0; position < enabled.size(); ++position) {
    for (const TMapPoint& cell : ArmyCells(map.StartPosition(int(position)))) {
      if (cell.X < 0 || cell.Y < 0 || cell.X >= map.Width() || cell.Y >= map.Height())
        return Format("The army of player %d does not fit on the map at start position %d.",
                      enabled[position] + 1, int(position) + 1);
      if (!taken.insert({cell.X, cell.Y}).second)
        return Format("The army of player %d overlaps another army at start position %d.", enabled[position] + 1,
                      int(position) + 1);
    }
  }
  return {};
}
}  // namespace

const std::array<const char*, 4>& FactionArmy(int Faction) {
  static const std::array<const char*, 4> armies[4] = {
      {"Wizard", "Naga Warrior", "Crystal Golem", "Angel"},
      {"Diabolist", "Imp", "Rakshasa", "Hydra Lord"},
      {"Ranger", "Giant Frogu", "Zv\xC3\xAD\xC5\x99ka", "Green Drake"},
      {"Lich", "Wraith", "Mummy Guardian", "Vampyre"}};
  return armies[Faction >= 0 && Faction < 4 ? Faction : 0];
}

std::array<TMapPoint, 7> ArmyCells(TMapPoint S) {
  return {{{S.X, S.Y},
           {S.X, S.Y + 1},
           {S.X - 1, S.Y},
           {S.X + 1, S.Y},
           {S.X - 1, S.Y - 1},
           {S.X, S.Y - 1},
           {S.X + 1, S.Y - 1}}};
}

std::string CheckBattleSetup(const TPlayerSlots& Slots, const TGameProject& Project, const std::string& MapFile) {
  const std::vector<int> enabled = EnabledSlots(Slots);
  std::set<int> teams;
  std::map<std::string, int> names;
  for (int i : enabled) {
    const TPlayerInfo& slot = Slots[size_t(i)];
    if (slot.Team < 0 || slot.Team > 3) return Format("Player %d has no team.", i + 1);
    if (slot.Faction < 0 || slot.Faction > 3) return Format("Player %d has no faction.", i + 1);
    if (slot.Name.empty()) return Format("Player %d needs a name.", i + 1);
    auto [it, added] = names.emplace(FoldCase(slot.Name), i);
    if (!added) return Format("Players %d and %d have the same name.", it->second + 1, i + 1);
    teams.insert(slot.Team);
  }
  if (teams.size() < 2) return "A battle needs players in at least two teams.";
  if (std::string refusal = CheckArmies(Slots, Project); !refusal.empty()) return refusal;
  return CheckMap(Slots, Project, MapFile);
}

void SetUpBattle(const TPlayerSlots& Slots) {
  TGameMap& map = *GameMap;
  map.SetSize(0, 0);
  LoadMapForGame(map, GameProject->FindFile(Game().BattleMapFile()), *GameProject);
  std::unique_ptr<TTeam> teams[4];
  for (int t = 0; t < 4; ++t) teams[t] = std::make_unique<TTeam>(Format("Team %d", t + 1));
  for (int i : EnabledSlots(Slots)) {
    const TPlayerInfo& slot = Slots[size_t(i)];
    TTeam* team = teams[slot.Team].get();
    auto* player = new TPlayer(slot.Name, team);
    map.Players().AddObject(player);
    team->Players().AddObject(player);
    player->SetColor(slot.Color);
    player->SetFaction(slot.Faction);
  }
  for (auto& team : teams)
    if (team->Players().Count() > 0) map.Teams().AddObject(team.release());
  for (int position = 0; position < map.Players().Count(); ++position) {
    TPlayer* player = map.Players().ObjectsByIndex(position);
    const auto& army = FactionArmy(player->Faction());
    const std::array<TMapPoint, 7> cells = ArmyCells(map.StartPosition(position));
    auto* hero = static_cast<THero*>(Clone(*GameProject->Heroes().Objects(army[0])).release());
    player->Heroes().AddObject(hero);
    map.PlacePiece(cells[0].X, cells[0].Y, hero);
    for (int m = 0; m < 6; ++m) {
      auto* minion = static_cast<TMinion*>(Clone(*GameProject->Minions().Objects(army[size_t(MinionKinds[m])])).release());
      minion->SetOwner(hero);
      map.PlacePiece(cells[size_t(m + 1)].X, cells[size_t(m + 1)].Y, minion);
    }
    player->RebuildUnits();
  }
  map.ScrollTo(0, 0);
}
