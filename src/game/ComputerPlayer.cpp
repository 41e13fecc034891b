/*
 * Chooses the orders of a computer player, one unit and one order at a time. NextOrder goes
 * through the player's units and asks Decide, which prefers an attack possible this turn and
 * otherwise walks toward the nearest enemy; QueueOrder then hands the order to the turn. FActed
 * remembers how many orders each unit has had, so StartTurn must be called at the start of every
 * player's turn. Plans come from the map's single plan maker, whose result is replaced by the next
 * planning call and has to be read or copied before that. SpendLevels is separate and distributes
 * a hero's level-up points.
 */
#include "ComputerPlayer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "GameMaps.h"
#include "GameUnitsMath.h"
#include "PlanMaker.h"

namespace {

// Steps never change a coordinate by more than one, and the attack range compares the truncated
// Euclidean distance, which is never below this one: a cheap bound on what a plan can reach.
int ChebyshevDistance(const TUnit& A, const TUnit& B) {
  return std::max(std::abs(A.X() - B.X()), std::abs(A.Y() - B.Y()));
}

// How many steps the unit's action points pay for at most this turn.
int MaxSteps(TUnit& AUnit) {
  const int cost = AUnit.APPerMove()->Total();
  const int ap = AUnit.ActionPoints()->Current();
  // Free movement has no step limit; half of the int range leaves room for adding the attack
  // range. Otherwise the division rounds down: 7 points at 2 per step pay for 3 steps.
  if (cost <= 0) return std::numeric_limits<int>::max() / 2;
  return std::max(ap, 0) / cost;
}

int MoveCount(const TActionDataArray& APlan) {
  return static_cast<int>(std::count_if(APlan.begin(), APlan.end(), [](const TActionData& a) { return a.Kind == akMove; }));
}

bool EndsWithAttack(const TActionDataArray& APlan) { return !APlan.empty() && APlan.back().Kind == akAttack; }

// The preferences a unit may attack with, in the order that wins ties.
std::vector<TActionPreference> AttackPreferences(const TUnit& AUnit) {
  std::vector<TActionPreference> preferences{apMelee};
  if (AUnit.CanDoRangedAttack()) preferences.push_back(apRanged);
  if (AUnit.CanCastSpells()) preferences.push_back(apSpell);
  return preferences;
}

// Which attack the unit makes against this target: the one with the most expected damage.
TActionPreference BestPreference(TUnit& AUnit, TUnit& ATarget) {
  TActionPreference best = apMelee;
  // Starts below zero so that the first preference, melee, is taken even when its expected damage
  // is 0; a later one has to be strictly better.
  double bestDamage = -1;
  for (TActionPreference preference : AttackPreferences(AUnit)) {
    const double damage = AttackOdds(AUnit, preference, ATarget).ExpectedDamage;
    if (damage > bestDamage) {
      best = preference;
      bestDamage = damage;
    }
  }
  return best;
}

}  // namespace

TAttackOdds AttackOdds(TUnit& AAttacker, TActionPreference APreference, TUnit& ATarget) {
  if (APreference == apSpell) return {};
  const bool melee = APreference == apMelee;
  // 64-bit sums keep extreme attack or defense totals from overflowing in the comparison with the
  // roll.
  const int64_t attack = (melee ? AAttacker.MeleeAttack() : AAttacker.RangedAttack())->Total();
  const int64_t damageTotal = std::max((melee ? AAttacker.MeleeDamage() : AAttacker.RangedDamage())->Total(), 0);
  const int64_t defense = int64_t{ATarget.PhysicalDefense()->Total()} + 10;
  int hits = 0;
  // Counts the faces of a twenty-sided die that hit; a 20 always does. Attack 5 against defense 8
  // needs 18 in total, so rolls 13 to 20 hit and the chance is 8/20 = 0.4.
  for (int roll = 1; roll <= 20; ++roll)
    if (roll + attack >= defense || roll == 20) ++hits;
  TAttackOdds odds;
  odds.HitChance = hits / 20.0;
  const int64_t hp = ATarget.Hitpoints()->Current();
  // The damage is uniform over 1..D (always 1 for a total of 0); only hit points the target has count.
  const int64_t d = std::max<int64_t>(damageTotal, 1);
  double killShare, counted;
  if (hp <= 0) {
    killShare = 1;
    counted = 0;
  } else if (hp > d) {
    // No roll can kill, so the plain mean counts: 3.5 for D = 6.
    killShare = 0;
    counted = (d + 1) / 2.0;
  } else {
    // Rolls from hp to D kill and count as hp each, lower rolls count in full. With D = 6 and hp =
    // 4, three of six rolls kill (0.5), and the counted damage is (1+2+3 + 3*4)/6 = 3.
    killShare = static_cast<double>(d - hp + 1) / d;
    counted = (static_cast<double>(hp - 1) * hp / 2 + static_cast<double>(d - hp + 1) * hp) / d;
  }
  odds.KillChance = odds.HitChance * killShare;
  odds.ExpectedDamage = odds.HitChance * counted;
  return odds;
}

void TComputerPlayer::StartTurn() { FActed.clear(); }

std::optional<TComputerOrder> TComputerPlayer::NextOrder(TPlayer& APlayer) {
  // Unit lists are rebuilt on every call, because the order carried out since the last one may
  // have killed units on either side.
  APlayer.RebuildUnits();
  std::vector<TUnit*> enemies;
  TPlayerList& players = FMap.Players();
  for (int i = 0; i < players.Count(); ++i) {
    TPlayer* other = players.ObjectsByIndex(i);
    // Same team covers both allies and the player himself.
    if (other->Team() == APlayer.Team()) continue;
    other->RebuildUnits();
    for (TUnit* unit : other->Units()) enemies.push_back(unit);
  }
  for (TUnit* unit : APlayer.Units()) {
    auto acted = std::find_if(FActed.begin(), FActed.end(), [unit](const TActed& a) { return a.Unit == unit; });
    if (acted == FActed.end()) acted = FActed.insert(FActed.end(), TActed{unit, 0});
    if (acted->Orders >= MaxOrdersPerUnit) continue;
    std::optional<TComputerOrder> order = Decide(*unit, enemies);
    if (!order) {
      // A unit without an order now is done for the whole turn, even if a later move by another
      // unit opens a target for it.
      acted->Orders = MaxOrdersPerUnit;
      continue;
    }
    // A walk goes as far as the action points carry; after it the unit is done.
    acted->Orders = EndsWithAttack(order->Plan) ? acted->Orders + 1 : MaxOrdersPerUnit;
    // The order is already counted at this point, so the caller should carry it out before asking
    // again; otherwise the next choice is made on an unchanged map.
    return order;
  }
  return std::nullopt;
}

void TComputerPlayer::QueueOrder(const TComputerOrder& AOrder, TTurn& ATurn) {
  TPlayer* player = ATurn.CurrentPlayer();
  // An order for a unit that does not belong to the current player is dropped without a message.
  if (!player || AOrder.Unit->Player() != player) return;
  // PlanWith put the unit's own preference back after planning, so the chosen one has to be set
  // again for the attack. It stays set afterwards, and SpendLevels reads it to decide what a hero
  // improves.
  AOrder.Unit->SetActionPreference(AOrder.Preference);
  player->SetActiveUnit(AOrder.Unit);
  ATurn.QueueActions(AOrder.Plan);
}

std::optional<TComputerOrder> TComputerPlayer::Decide(TUnit& AUnit, const std::vector<TUnit*>& AEnemies) {
  if (AUnit.ActionPoints()->Current() <= 0 || AEnemies.empty()) return std::nullopt;
  if (std::optional<TComputerOrder> attack = BestAttack(AUnit, AEnemies)) return attack;
  return MoveTowardNearest(AUnit, AEnemies);
}

// Sets the preference just for the planning call and restores it whether or not a plan was found.
// The plan itself stays in FMap.PlanMaker() until the next call.
bool TComputerPlayer::PlanWith(TUnit& AUnit, TActionPreference APreference, int X, int Y) {
  const TActionPreference own = AUnit.ActionPreference();
  AUnit.SetActionPreference(APreference);
  const bool found = FMap.PlanMaker().Plan(X, Y, &AUnit);
  AUnit.SetActionPreference(own);
  return found;
}

std::optional<TComputerOrder> TComputerPlayer::BestAttack(TUnit& AUnit, const std::vector<TUnit*>& AEnemies) {
  struct TCandidate {
    TComputerOrder Order;
    double KillChance = 0;
    int Hitpoints = 0;
    int Moves = 0;
  };
  std::optional<TCandidate> best;
  const std::vector<TActionPreference> preferences = AttackPreferences(AUnit);
  int longestRange = 1;
  for (TActionPreference preference : preferences) {
    // GetAttackRange is asked under each preference in turn, so the unit's own preference is saved
    // and put back around it.
    const TActionPreference own = AUnit.ActionPreference();
    AUnit.SetActionPreference(preference);
    longestRange = std::max(longestRange, AUnit.GetAttackRange());
    AUnit.SetActionPreference(own);
  }
  // Bounds what any plan could reach: 3 steps and a range of 4 make 7, so an enemy 8 cells away is
  // skipped without planning.
  const int64_t reach = int64_t{MaxSteps(AUnit)} + longestRange;
  for (TUnit* enemy : AEnemies) {
    if (ChebyshevDistance(AUnit, *enemy) > reach) continue;
    // Of the attacks that can hit this enemy this turn, the one with the most expected damage.
    std::optional<TCandidate> choice;
    double choiceDamage = 0;
    for (TActionPreference preference : preferences) {
      const TAttackOdds odds = AttackOdds(AUnit, preference, *enemy);
      // The odds are cheap, planning is not, so an attack that cannot beat the current choice is
      // dropped first. As the limit starts at 0, an attack with no expected damage is not chosen.
      if (odds.ExpectedDamage <= choiceDamage) continue;
      if (!PlanWith(AUnit, preference, enemy->X(), enemy->Y())) continue;
      const TActionDataArray& plan = FMap.PlanMaker().ActionArray();
      // A plan can consist of walking alone when the attack does not fit into this turn; such a
      // plan is no candidate.
      if (!EndsWithAttack(plan)) continue;
      // Copies the plan, as the next PlanWith overwrites the plan maker's array.
      choice = TCandidate{{&AUnit, preference, plan}, odds.KillChance, enemy->Hitpoints()->Current(), MoveCount(plan)};
      choiceDamage = odds.ExpectedDamage;
    }
    if (!choice) continue;
    // Higher kill chance wins, then fewer hit points, then fewer moves; on a full tie the earlier
    // enemy stays. At equal kill chances, a target with 6 hit points beats one with 9.
    const bool better = !best || choice->KillChance > best->KillChance ||
                        (choice->KillChance == best->KillChance &&
                         (choice->Hitpoints < best->Hitpoints ||
                          (choice->Hitpoints == best->Hitpoints && choice->Moves < best->Moves)));
    if (better) best = std::move(choice);
  }
  if (!best) return std::nullopt;
  return std::move(best->Order);
}

std::optional<TComputerOrder> TComputerPlayer::MoveTowardNearest(TUnit& AUnit, const std::vector<TUnit*>& AEnemies) {
  // Enemies by their distance bound, so the search stops once no path can be shorter than the best.
  std::vector<std::pair<int, size_t>> byBound;
  for (size_t i = 0; i < AEnemies.size(); ++i) byBound.emplace_back(ChebyshevDistance(AUnit, *AEnemies[i]), i);
  std::sort(byBound.begin(), byBound.end());
  TUnit* nearest = nullptr;
  size_t nearestIndex = 0;
  size_t nearestSteps = std::numeric_limits<size_t>::max();
  for (const auto& [bound, index] : byBound) {
    // Stops only when the bound is greater: an enemy whose bound equals the best length could
    // still tie and win by its lower index.
    if (static_cast<size_t>(bound) > nearestSteps) break;
    TUnit* enemy = AEnemies[index];
    // Each path is planned with the melee preference, so the lengths can be compared whatever
    // attack is chosen later.
    if (!PlanWith(AUnit, apMelee, enemy->X(), enemy->Y())) continue;
    const size_t steps = FMap.PlanMaker().Path().size();
    if (steps < nearestSteps || (steps == nearestSteps && index < nearestIndex)) {
      nearest = enemy;
      nearestIndex = index;
      nearestSteps = steps;
    }
  }
  if (!nearest) return std::nullopt;
  const TActionPreference preference = BestPreference(AUnit, *nearest);
  // Planned again because the plan maker now holds the last enemy tried, which need not be the
  // nearest, and a melee plan.
  PlanWith(AUnit, preference, nearest->X(), nearest->Y());
  TComputerOrder order{&AUnit, preference, {}};
  for (const TActionData& action : FMap.PlanMaker().ActionArray())
    if (action.Kind == akMove) order.Plan.push_back(action);
  // With no step to take there is no order, and NextOrder then marks the unit as done.
  if (order.Plan.empty()) return std::nullopt;
  return order;
}

void TComputerPlayer::SpendLevels(THero& AHero, int ALevels) {
  // Stops at whichever runs out first, ALevels or the hero's pending levels, which are read again
  // before each pass.
  for (int level = 0; level < ALevels && AHero.PendingLevels() > 0; ++level) {
    TAttribute* attribute = AHero.Strength();
    TAttribute* skill = AHero.MeleeCombat();
    if (AHero.ActionPreference() == apRanged) {
      attribute = AHero.Agility();
      skill = AHero.RangedCombat();
    } else if (AHero.ActionPreference() == apSpell) {
      attribute = AHero.Intelligence();
      skill = AHero.Meditation();
    }
    attribute->Reset(WrapAdd(attribute->Current(), AHero.AttributePointsPerLevel()));
    const int skillPoints = std::max(AHero.SkillPointsPerLevel(), 0);
    // The odd point goes to the combat skill: 5 points split into 3 for the skill and 2 for
    // evasion, a single point goes to the skill alone.
    const int toSkill = (skillPoints + 1) / 2;
    skill->Reset(WrapAdd(skill->Current(), toSkill));
    AHero.Evasion()->Reset(WrapAdd(AHero.Evasion()->Current(), skillPoints - toSkill));
    AHero.LevelUp(0);
  }
}
