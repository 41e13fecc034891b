// The computer player on small hand-drawn maps: what it attacks, where it walks, when it stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComputerPlayer.h"
#include "GameMapsTestSupport.h"
#include "PlanMaker.h"

namespace {

// Map legend: '.' open ground, '#' a cell nobody may enter, 'A' the unit that acts (melee, 4 damage),
// 'R' the same unit with a bow (range 3, 8 damage), 'r' with a weak bow (range 3, 1 damage), 'f' a friend that stays put, 'e' an enemy with 10 hit points,
// 'm' an enemy with 6, 'w' an enemy with 1. Enemies are listed row by row, left to right.
struct TPolicyCase {
  const char* Name;
  std::vector<std::string> Map;
  int ActionPoints;
  TActionDataArray Expected;  // empty: no order at all
  TActionPreference Preference = apMelee;
};

const TPolicyCase PolicyCases[] = {
    {"attacks an adjacent enemy where it stands", {"Ae..."}, 12, {{1, 1, 0}}},
    {"walks up and attacks when it can pay both", {"A.e.."}, 12, {{0, 1, 0}, {1, 2, 0}}},
    {"only walks when it cannot also pay the attack", {"A..e."}, 12, {{0, 1, 0}, {0, 2, 0}}},
    {"walks around cells it may not enter", {"A#e", ".#.", "..."}, 20, {{0, 0, 1}, {0, 1, 2}, {0, 2, 1}, {1, 2, 0}}},
    {"prefers the enemy it is more likely to kill", {"eAw"}, 12, {{1, 2, 0}}},
    {"of enemies it cannot kill, the weaker", {"eAm"}, 12, {{1, 2, 0}}},
    {"of equal enemies, the nearer", {"e.Ae"}, 12, {{1, 3, 0}}},
    {"shoots when the bow does more damage than the sword", {"R.e"}, 12, {{1, 2, 0}}, apRanged},
    {"walks up and strikes when the sword does more", {"r.e"}, 12, {{0, 1, 0}, {1, 2, 0}}},
    {"a friend in a corridor blocks the only way", {"Afe"}, 12, {}},
    {"no order when no enemy can be reached", {"A#e"}, 12, {}},
    {"no order without action points", {"Ae"}, 0, {}},
};

class ComputerPlayerTest : public TMapTestBase {
protected:

  // Draws the map on a fresh one with the two players (Red acts, Blue is the enemy) and returns
  // the acting unit.
  TUnit* Draw(const std::vector<std::string>& AMap, int AActionPoints) {
    FMap.SetSize(static_cast<int>(AMap[0].size()), static_cast<int>(AMap.size()));
    FRed = Player("Red", Team("Team 1"));
    FBlue = Player("Blue", Team("Team 2"));
    TMapTile* ground = Tile("Ground");
    TMapTile* wall = Tile("Wall", false);
    TUnit* actor = nullptr;
    int enemies = 0, friends = 0;
    for (int y = 0; y < FMap.Height(); ++y)
      for (int x = 0; x < FMap.Width(); ++x) {
        const char c = AMap[y][x];
        FMap.PlacePiece(x, y, c == '#' ? wall : ground);
        if (c == 'A' || c == 'R' || c == 'r') {
          actor = Fighter(Hero(FRed, "Actor", x, y, AActionPoints), 10, 4);
          if (c != 'A') Bow(actor, c == 'R' ? 8 : 1);
        } else if (c == 'f') {
          Fighter(Hero(FRed, "Friend" + std::to_string(friends++), x, y, 0), 10, 4);
        } else if (c == 'e' || c == 'm' || c == 'w') {
          Fighter(Hero(FBlue, "Enemy" + std::to_string(enemies++), x, y), c == 'e' ? 10 : c == 'm' ? 6 : 1, 4);
        }
      }
    return actor;
  }
  // Hit points from constitution (10 gives 10, 6 gives 6, 1 gives 1) and a melee weapon.
  static TUnit* Fighter(TUnit* AUnit, int AConstitution, int ADamage) {
    const int ap = AUnit->ActionPoints()->Current();
    AUnit->Constitution()->SetCurrent(AConstitution);
    AUnit->MeleeWeaponDamage()->SetCurrent(ADamage);
    AUnit->UpdateDerivedStats();
    AUnit->ActionPoints()->SetCurrent(ap);
    return AUnit;
  }
  static void Bow(TUnit* AUnit, int ADamage) {
    AUnit->RangedWeaponRange()->SetCurrent(3);
    AUnit->RangedWeaponDamage()->SetCurrent(ADamage);
    AUnit->UpdateDerivedStats();
  }

  TPlayer* FRed = nullptr;
  TPlayer* FBlue = nullptr;
};

TEST_F(ComputerPlayerTest, PolicyOnSmallMaps) {
  for (const TPolicyCase& c : PolicyCases) {
    SCOPED_TRACE(c.Name);
    TUnit* actor = Draw(c.Map, c.ActionPoints);
    TComputerPlayer computer(FMap);
    computer.StartTurn();
    const std::optional<TComputerOrder> order = computer.NextOrder(*FRed);
    if (c.Expected.empty()) {
      EXPECT_FALSE(order.has_value());
    } else {
      ASSERT_TRUE(order.has_value());
      EXPECT_EQ(order->Unit, actor);
      EXPECT_EQ(order->Plan, c.Expected);
      EXPECT_EQ(order->Preference, c.Preference);
      // Deciding leaves the unit's own preference alone; only queueing the order sets it.
      EXPECT_EQ(actor->ActionPreference(), apMelee);
      for (const TActionData& step : order->Plan)
        if (step.Kind == akMove) {
          EXPECT_EQ(c.Map[step.Y][step.X], '.') << step.X << ";" << step.Y;
        }
    }
  }
}

// Queues every order through the turn object and carries it out, as the battle does, until the
// player has nothing more to do; returns the units that got orders, in order.
std::vector<const TUnit*> PlayTurn(TComputerPlayer& AComputer, TTurn& ATurn, TPlayer& APlayer) {
  std::vector<const TUnit*> acted;
  AComputer.StartTurn();
  while (std::optional<TComputerOrder> order = AComputer.NextOrder(APlayer)) {
    acted.push_back(order->Unit);
    TComputerPlayer::QueueOrder(*order, ATurn);
    while (ATurn.ActionCount() > 0) ATurn.ProcessActions(0);
    if (acted.size() > 100) break;
  }
  return acted;
}

TEST_F(ComputerPlayerTest, AttacksAgainWhileItCanPayAndThenStops) {
  TUnit* actor = Draw({"Ae"}, 12);
  TTurn turn;
  turn.NextPlayer(FMap.Players());
  ASSERT_EQ(turn.CurrentPlayer(), FRed);
  TUnit* enemy = FMap.UnitAt(1, 0);
  enemy->ArmorRating()->SetCurrent(100);  // only a natural 20 hits: the enemy survives
  TComputerPlayer computer(FMap);
  // Twelve action points pay for two attacks of six; every attack is an order of its own.
  EXPECT_EQ(PlayTurn(computer, turn, *FRed), (std::vector<const TUnit*>{actor, actor}));
  EXPECT_EQ(actor->ActionPoints()->Current(), 0);
  EXPECT_EQ(FMap.UnitAt(0, 0), actor);
}

TEST_F(ComputerPlayerTest, NeverActsForADeadUnit) {
  TUnit* actor = Draw({"A....", ".....", "....e"}, 12);
  THero* second = Hero(FRed, "Second", 0, 2);
  auto* minion = new TMinion("Squire", static_cast<THero*>(actor));
  FRed->RebuildUnits();
  Ready(minion, 0, 1, 12);
  TTurn turn;
  turn.NextPlayer(FMap.Players());
  TComputerPlayer computer(FMap);
  computer.StartTurn();
  std::optional<TComputerOrder> first = computer.NextOrder(*FRed);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->Unit, actor);
  // The next two in turn order die before their turn to act comes.
  const TUnit* goneMinion = minion;
  const TUnit* goneHero = second;
  minion->Killed(nullptr);
  second->Killed(nullptr);
  TComputerPlayer::QueueOrder(*first, turn);
  while (turn.ActionCount() > 0) turn.ProcessActions(0);
  while (std::optional<TComputerOrder> order = computer.NextOrder(*FRed)) {
    EXPECT_NE(order->Unit, goneMinion);
    EXPECT_NE(order->Unit, goneHero);
    TComputerPlayer::QueueOrder(*order, turn);
    while (turn.ActionCount() > 0) turn.ProcessActions(0);
  }
  // Its whole army dead, the player gets no order at all.
  actor->Killed(nullptr);
  computer.StartTurn();
  EXPECT_FALSE(computer.NextOrder(*FRed).has_value());
}

TEST_F(ComputerPlayerTest, FreeStepsAndAttacksStillEndTheTurn) {
  TUnit* actor = Draw({"A.....e"}, 12);
  actor->APPerMove()->DecModifier(4);  // a script made steps free
  TUnit* enemy = FMap.UnitAt(6, 0);
  enemy->ArmorRating()->SetCurrent(100);
  enemy->Hitpoints()->Reset(1000);
  TTurn turn;
  turn.NextPlayer(FMap.Players());
  actor->APPerAttack()->DecModifier(6);
  TComputerPlayer computer(FMap);
  const std::vector<const TUnit*> acted = PlayTurn(computer, turn, *FRed);
  EXPECT_LE(acted.size(), static_cast<size_t>(TComputerPlayer::MaxOrdersPerUnit));
  EXPECT_GE(acted.size(), 1u);
}

TEST(ComputerPlayerOdds, FollowTheAttackRules) {
  struct TCase {
    int Attack, Defense, Damage, Hitpoints;
    double Hit, Kill, Expected;
  };
  const TCase cases[] = {
      {0, 0, 4, 1, 11 / 20.0, 11 / 20.0, 11 / 20.0},           // any hit kills; one hit point counts
      {0, 0, 4, 10, 11 / 20.0, 0, 11 / 20.0 * 2.5},            // no kill; the mean of 1..4
      {0, 0, 4, 2, 11 / 20.0, 11 / 20.0 * 0.75, 11 / 20.0 * 7 / 4.0},  // 2..4 kill; 1, 2, 2, 2 count
      {0, 40, 4, 1, 1 / 20.0, 1 / 20.0, 1 / 20.0},             // only a natural 20 hits
      {30, 0, 0, 1, 1, 1, 1},                                  // a damage total of 0 still deals 1
      {30, 0, -5, 2, 1, 0, 1},                                 // so does a negative one
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Attack << " vs " << c.Defense << ", " << c.Damage << " vs " << c.Hitpoints);
    TUnit attacker("A"), target("T");
    attacker.MeleeCombat()->SetCurrent(c.Attack);
    attacker.MeleeWeaponDamage()->SetCurrent(c.Damage);
    target.ArmorRating()->SetCurrent(c.Defense);
    attacker.UpdateDerivedStats();
    target.UpdateDerivedStats();
    target.Hitpoints()->Reset(c.Hitpoints);
    const TAttackOdds odds = AttackOdds(attacker, apMelee, target);
    EXPECT_DOUBLE_EQ(odds.HitChance, c.Hit);
    EXPECT_DOUBLE_EQ(odds.KillChance, c.Kill);
    EXPECT_DOUBLE_EQ(odds.ExpectedDamage, c.Expected);
    EXPECT_EQ(AttackOdds(attacker, apSpell, target).ExpectedDamage, 0);
  }
}

TEST(ComputerPlayerLevels, HeroesSpendPointsByTheFixedRule) {
  THero hero("Hero");
  hero.Intelligence()->SetCurrent(14);  // bonus 2: 4 skill points a level
  hero.SetActionPreference(apRanged);
  THero::SetShowLevelUp([](THero* AHero, int ALevels) { TComputerPlayer::SpendLevels(*AHero, ALevels); });
  hero.GainXP(TUnit::ExperienceForLevels(3));
  THero::SetShowLevelUp(nullptr);
  EXPECT_EQ(hero.Level(), 3);
  EXPECT_EQ(hero.PendingLevels(), 0);
  EXPECT_EQ(hero.Agility()->Current(), 2);
  EXPECT_EQ(hero.RangedCombat()->Current(), 4);
  EXPECT_EQ(hero.Evasion()->Current(), 4);
  EXPECT_EQ(hero.Strength()->Current(), 0);
}

}  // namespace
