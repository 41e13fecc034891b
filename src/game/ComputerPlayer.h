#pragma once
// The computer player: a policy for one player's turn, made from the planner's paths and attack
// plans and the units' own attack rules, and the fixed rule by which its heroes spend level-ups.
//
// Each of the player's units, in turn order, acts until it can do nothing more: it attacks the enemy
// it can reach and hit this turn that it is most likely to kill (ties: the lowest remaining hit
// points, then the fewest steps, then the enemy met first in the players' unit lists), choosing
// melee, ranged or spell by the expected damage against that enemy; when no enemy can be hit it
// walks toward the enemy with the shortest path, as far as its action points carry it. Nothing here
// draws from the random source, so the battle's course depends on the game's one random source only.
#include <optional>
#include <vector>

#include "GamePlay.h"
#include "GameUnits.h"

class TGameMap;

// What one unit does next: its action preference and the plan the turn object carries out.
struct TComputerOrder {
  TUnit* Unit = nullptr;
  TActionPreference Preference = apMelee;
  TActionDataArray Plan;  // moves, ending with at most one action on a cell
};

// The chances of one attack, from the attack rules: the hit needs the d20 roll plus the attack to
// reach the physical defense plus 10, or a roll of 20; the damage is 1 + Random(damage total).
struct TAttackOdds {
  double HitChance = 0;     // 1/20 .. 1
  double KillChance = 0;    // the hit deals at least the target's hit points
  double ExpectedDamage = 0;  // hit points actually taken, so never more than the target has
};
// A spell does no damage in the rules, so its odds are all 0.
TAttackOdds AttackOdds(TUnit& AAttacker, TActionPreference APreference, TUnit& ATarget);

class TComputerPlayer {
public:
  explicit TComputerPlayer(TGameMap& AMap) : FMap(AMap) {}

  // Forgets which units have acted: call when the player's turn begins.
  void StartTurn();
  // The next order for APlayer's units, or nothing when every living unit is done for this turn.
  // The player's units must stand on the map, the players and teams be registered with it.
  std::optional<TComputerOrder> NextOrder(TPlayer& APlayer);
  // Makes the order's unit the player's active unit with the order's preference and queues its plan.
  static void QueueOrder(const TComputerOrder& AOrder, TTurn& ATurn);

  // The rule by which a computer player's hero spends levels (the battle screen's level-up window
  // for a person): for each level, the attribute point goes to the attribute of the hero's action
  // preference (melee Strength, ranged Agility, spell Intelligence), the skill points alternately
  // to that preference's skill (melee Melee Combat, ranged Ranged Combat, spell Meditation) and to
  // Evasion, starting with the former; then the level is confirmed with LevelUp(0).
  static void SpendLevels(THero& AHero, int ALevels);

  // A unit never gets more orders than this in one turn, even when a script makes its steps or
  // attacks free.
  static constexpr int MaxOrdersPerUnit = 32;

private:
  struct TActed {
    const TUnit* Unit;
    int Orders;
  };
  std::optional<TComputerOrder> Decide(TUnit& AUnit, const std::vector<TUnit*>& AEnemies);
  std::optional<TComputerOrder> BestAttack(TUnit& AUnit, const std::vector<TUnit*>& AEnemies);
  std::optional<TComputerOrder> MoveTowardNearest(TUnit& AUnit, const std::vector<TUnit*>& AEnemies);
  // A plan to the cell with that preference, restoring the unit's own preference afterwards.
  bool PlanWith(TUnit& AUnit, TActionPreference APreference, int X, int Y);

  TGameMap& FMap;
  std::vector<TActed> FActed;  // units given orders this turn and done units (Orders = MaxOrdersPerUnit)
};
