/*
 * Holds the tables of factions, starting armies, slot colours and the formation, and turns player
 * slots into teams, players and placed armies on a map. BattleSetupRefusal does the checking and
 * returns the first objection as text; CheckBattleSetup runs it on a map of its own, SetUpBattle
 * on the map to be played. SetUpBattle leans on those checks afterwards, as it looks up catalog
 * units and places pieces without testing again. The order of the enabled slots ties the steps
 * together: the same index picks the start position in the check and in the placing.
 */
#include "BattleSetup.h"

#include <algorithm>
#include <memory>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "AsciiText.h"
#include "Format.h"
#include "GameMaps.h"
#include "GamePlay.h"
#include "GameProjects.h"
#include "GameUnits.h"

namespace {

const char* const FactionNames[FactionCount] = {"Order", "Chaos", "Nature", "Death"};

// The Nature kind-2 minion is "Zvířka" (UTF-8 in memory, as the catalogs hold it).
const TFactionArmy Armies[FactionCount] = {
    {"Wizard", {"Naga Warrior", "Crystal Golem", "Angel"}},
    {"Diabolist", {"Imp", "Rakshasa", "Hydra Lord"}},
    {"Ranger", {"Giant Frogu", "Zv\xC3\xAD\xC5\x99ka", "Green Drake"}},
    {"Lich", {"Wraith", "Mummy Guardian", "Vampyre"}},
};

const uint32_t SlotColors[SlotCount] = {0xFF00CCCC, 0xFFAA0000, 0xFF00AA00, 0xFFBB00BB};

// The enabled slots in order: the I-th of them takes start position I.
std::vector<const TPlayerInfo*> EnabledSlots(const TPlayerSlots& ASlots) {
  // The pointers lead into ASlots itself, so they hold only while the caller's array lives;
  // BattleSetupRefusal also subtracts them to get a slot's number.
  std::vector<const TPlayerInfo*> enabled;
  for (const TPlayerInfo& slot : ASlots)
    if (slot.Enabled) enabled.push_back(&slot);
  return enabled;
}

// Empty when the hero and the three minions are all found. SetUpBattle dereferences the same
// look-ups, so a gap has to be caught here.
std::string MissingUnit(const TGameProject& AProject, int32_t Faction) {
  const TFactionArmy& army = FactionArmy(Faction);
  if (!AProject.Heroes().Objects(army.Hero))
    return Format("The hero catalog has no \"%s\", the hero of %s", army.Hero, FactionName(Faction));
  for (const char* minion : army.Minions)
    if (!AProject.Minions().Objects(minion))
      return Format("The minion catalog has no \"%s\", a minion of %s", minion, FactionName(Faction));
  return {};
}

std::string StartText(int Index, TMapPoint P) { return Format("start position %d (%d;%d)", Index + 1, P.X, P.Y); }

}  // namespace

const char* FactionName(int32_t Faction) {
  return Faction >= 0 && Faction < FactionCount ? FactionNames[Faction] : "";
}

int32_t FactionByName(std::string_view Name) {
  for (int32_t f = 0; f < FactionCount; ++f)
    if (AsciiSameText(Name, FactionNames[f])) return f;
  return -1;
}

// A value outside 0..3 falls back to the army of Order, so the index stays inside the table.
const TFactionArmy& FactionArmy(int32_t Faction) { return Armies[Faction >= 0 && Faction < FactionCount ? Faction : 0]; }

// The hero has to come first: SetUpBattle creates him at that post and makes him the owner of the
// six minions that follow.
const std::array<TArmyPost, ArmyPostCount> ArmyFormation = {{
    {0, 0, 0}, {3, 0, 1}, {2, -1, 0}, {2, 1, 0}, {1, -1, -1}, {1, 0, -1}, {1, 1, -1},
}};

std::array<TMapPoint, ArmyPostCount> ArmyCells(TMapPoint AStart) {
  std::array<TMapPoint, ArmyPostCount> cells;
  for (int i = 0; i < ArmyPostCount; ++i) cells[i] = {AStart.X + ArmyFormation[i].DX, AStart.Y + ArmyFormation[i].DY};
  return cells;
}

// Compares the real cells, not the 3 x 3 squares around them: starts (5;5) and (7;5) share (6;5),
// while (5;5) and (7;7) do not collide, because the first army leaves its lower right corner (6;6)
// free.
bool ArmiesOverlap(TMapPoint A, TMapPoint B) {
  const auto cellsOfB = ArmyCells(B);
  for (const TMapPoint& cell : ArmyCells(A))
    if (std::find(cellsOfB.begin(), cellsOfB.end(), cell) != cellsOfB.end()) return true;
  return false;
}

TPlayerSlots DefaultPlayerSlots() {
  TPlayerSlots slots;
  for (int i = 0; i < SlotCount; ++i) {
    slots[i].Name = Format("Player %d", i + 1);
    // The two enabled slots fall into different teams (0 and 1), so the defaults meet the two-team
    // rule.
    slots[i].Enabled = i < 2;
    slots[i].Team = i % 2;
    slots[i].Color = SlotColors[i];
    slots[i].Faction = i;
  }
  return slots;
}

std::string BattleSetupRefusal(const TGameMap& AMap, const TGameProject& AProject, const TPlayerSlots& ASlots) {
  const std::vector<const TPlayerInfo*> enabled = EnabledSlots(ASlots);
  if (enabled.empty()) return "No player slot is enabled";
  std::map<std::string, int32_t> names;  // name folded to lower case -> its team
  std::set<int32_t> teams;
  for (const TPlayerInfo* slot : enabled) {
    // The pointer difference gives the slot's own number, not its place among the enabled ones:
    // with slots 1 and 3 enabled, a nameless slot 3 is reported as "Player 3".
    if (slot->Name.empty()) return Format("Player %d needs a name", static_cast<int>(slot - ASlots.data()) + 1);
    if (slot->Team < 0 || slot->Team >= TeamCount)
      return Format("Player \"%s\" chose team %d; the teams are 1 to %d", slot->Name, slot->Team + 1, TeamCount);
    if (slot->Faction < 0 || slot->Faction >= FactionCount)
      return Format("Player \"%s\" has no faction (%d)", slot->Name, slot->Faction);
    teams.insert(slot->Team);
    std::string folded = slot->Name;
    for (char& c : folded) c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
    // Names tell the players apart on every panel: alike in one team or across teams, refused.
    if (auto [other, added] = names.emplace(folded, slot->Team); !added) {
      // A failed emplace leaves the earlier entry as it was, so other->second is the team of the
      // player who had the name first.
      if (other->second == slot->Team)
        return Format("Two players of Team %d are named \"%s\"", slot->Team + 1, slot->Name);
      return Format("Players of Team %d and Team %d are both named \"%s\"", other->second + 1, slot->Team + 1,
                    slot->Name);
    }
  }
  if (teams.size() < 2) return "A battle needs players in at least two teams";
  // Comes after the faction range check, since FactionArmy would quietly look up Order's units for
  // a bad value.
  for (const TPlayerInfo* slot : enabled)
    if (std::string missing = MissingUnit(AProject, slot->Faction); !missing.empty()) return missing;
  std::vector<std::pair<TMapPoint, int>> taken;  // cell, start position index
  for (int i = 0; i < static_cast<int>(enabled.size()); ++i) {
    const TMapPoint start = AMap.StartPosition(i);
    const auto cells = ArmyCells(start);
    for (const TMapPoint& cell : cells) {
      // The formation reaches one cell to each side, so on a map 20 cells wide a start X of 1 to
      // 18 fits; 0 would need column -1 and 19 would need column 20.
      if (cell.X < 0 || cell.Y < 0 || cell.X >= AMap.Width() || cell.Y >= AMap.Height())
        return Format("The army at %s would stand off the %d x %d map: keep start positions one cell from every edge",
                      StartText(i, start), AMap.Width(), AMap.Height());
      for (const auto& [other, index] : taken)
        if (other == cell)
          return Format("The armies at %s and %s overlap", StartText(index, AMap.StartPosition(index)),
                        StartText(i, start));
    }
    for (const TMapPoint& cell : cells) taken.push_back({cell, i});
  }
  return {};
}

std::string CheckBattleSetup(const TPlayerSlots& ASlots, const TGameProject& AProject, const std::string& AMapFile) {
  TGameMap map;
  try {
    // A failed look-up or load becomes refusal text here, whereas in SetUpBattle the same
    // exception goes on to the caller.
    LoadMapForGame(map, AProject.FindFile(AMapFile), AProject);
  } catch (const std::exception& error) {
    return Format("The battle map \"%s\" cannot be read: %s", AMapFile, error.what());
  }
  return BattleSetupRefusal(map, AProject, ASlots);
}

void SetUpBattle(TGameMap& AMap, const TGameProject& AProject, const TPlayerSlots& ASlots, const std::string& AMapFile,
                 bool AShields) {
  AMap.SetSize(0, 0);
  LoadMapForGame(AMap, AProject.FindFile(AMapFile), AProject);
  if (std::string refusal = BattleSetupRefusal(AMap, AProject, ASlots); !refusal.empty())
    throw EBattleSetupError(refusal);

  // Teams are made for all four indexes and owned here until the end; the ones without a player
  // are never released to the map and are freed on return.
  std::array<std::unique_ptr<TTeam>, TeamCount> teams;
  for (int t = 0; t < TeamCount; ++t) teams[t] = std::make_unique<TTeam>(Format("Team %d", t + 1));
  std::array<bool, TeamCount> used{};
  for (const TPlayerInfo* slot : EnabledSlots(ASlots)) {
    auto player = std::make_unique<TPlayer>(slot->Name, teams[slot->Team].get());
    teams[slot->Team]->Players().AddObject(player.get());
    used[slot->Team] = true;
    if (AShields) player->SetColor(slot->Color);
    player->SetFaction(slot->Faction);
    AMap.Players().AddObject(player.release());
  }
  for (int t = 0; t < TeamCount; ++t)
    if (used[t]) AMap.Teams().AddObject(teams[t].release());

  TPlayerList& players = AMap.Players();
  // Players were appended in slot order, so index i meets the start position that
  // BattleSetupRefusal checked for this army.
  for (int i = 0; i < players.Count(); ++i) {
    TPlayer* player = players.ObjectsByIndex(i);
    const TFactionArmy& army = FactionArmy(player->Faction());
    const TMapPoint start = AMap.StartPosition(i);
    THero* hero = nullptr;
    for (const TArmyPost& post : ArmyFormation) {
      if (post.Kind == 0) {
        // Each player gets clones, so two players of the same faction do not share pieces with
        // each other or with the catalog.
        std::unique_ptr<TMapPiece> copy = Clone(*AProject.Heroes().Objects(army.Hero));
        hero = CheckedCast<THero>(copy.get());
        player->Heroes().AddObject(copy.release());
        AMap.PlacePiece(start.X, start.Y, hero);
      } else {
        // Kinds count from 1 and the array from 0: kind 3 of Order is Minions[2], the "Angel".
        std::unique_ptr<TMapPiece> copy = Clone(*AProject.Minions().Objects(army.Minions[post.Kind - 1]));
        TMinion* minion = CheckedCast<TMinion>(copy.release());
        minion->SetOwner(hero);  // the hero's minion list owns it from here
        AMap.PlacePiece(start.X + post.DX, start.Y + post.DY, minion);
      }
    }
    player->RebuildUnits();
  }
}
