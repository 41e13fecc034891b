/*
 * Tests game units from single attributes up to attacks between two players. Most unit tests set
 * base values with Reset, call UpdateDerivedStats so that the derived numbers follow, then act and
 * compare pools, experience and log lines. The fixtures supply a map that serves as both board and
 * message log, and they save and restore the global random seed, which lets a test choose a die
 * roll in advance. The attack fixture builds on the unit fixture and adds two opposing players
 * with their heroes and a minion.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "EngineTestEnvironment.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GamePlay.h"
#include "GameUnits.h"
#include "GameUtility.h"

namespace {

// A map of its own for the log and the unit layer, and a known place in the random sequence.
class UnitsTest : public ::testing::Test {
protected:
  // The seed is saved here and restored in TearDown because tests overwrite the global RandSeed,
  // which would otherwise leak into later tests.
  void SetUp() override {
    FMap.SetSize(8, 8);
    FSavedSeed = RandSeed;
  }
  void TearDown() override { RandSeed = FSavedSeed; }

  // The lines logged since the last call.
  std::vector<std::string> NewMessages() {
    // Reads from the mark FSeen and then moves it to the end, so each call consumes its lines.
    // This relies on the log only growing: if it shrank below FSeen, the start iterator would lie
    // past the end.
    const auto& all = FMap.Messages();
    std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(FSeen), all.end());
    FSeen = all.size();
    return lines;
  }

  // A seed from which the next D20 rolls the given value.
  static uint32_t SeedForRoll(int Roll) {
    // Tries seeds upwards from 0 and has no other exit, so Roll must be a value the die can show,
    // 1 to 20.
    for (uint32_t seed = 0;; ++seed) {
      RandSeed = seed;
      // The trial roll has already advanced RandSeed, so the caller must assign the returned seed
      // before the roll it wants to control.
      if (Dice->D20() == Roll) return seed;
    }
  }

  TGameMap FMap;
  // Holds a pointer to FMap, so it is declared after the map and destroyed before it.
  TGameHostScope FHost{{.Map = &FMap}};
  uint32_t FSavedSeed = 0;
  // Number of log lines already handed out by NewMessages.
  size_t FSeen = 0;
};

// Adds up current values, so points spent on a random attribute can be checked without knowing
// which one was picked.
int Sum(TAttributeList* List) {
  int total = 0;
  for (TAttribute* attribute : *List) total += attribute->Current();
  return total;
}

// The table fits half the total, truncated toward zero, minus 5: 9 gives 4 - 5 = -1 and -3 gives
// -1 - 5 = -6. A total of 0 is the exception and gives 0, not -5.
TEST(AttributeTest, BonusFollowsTheTotalOnlyWhenCurrentIsSet) {
  const struct {
    int Total, Bonus;
  } cases[] = {{10, 0}, {11, 0}, {12, 1}, {9, -1}, {1, -5}, {0, 0}, {-3, -6}, {20, 5}};
  for (const auto& c : cases) {
    TBonusAttribute attribute("Strength");
    attribute.SetCurrent(c.Total);
    EXPECT_EQ(attribute.Bonus(), c.Bonus) << "total " << c.Total;
  }
  TBonusAttribute attribute("Strength");
  attribute.Reset(12);
  // The modifier lifts the total to 16 but the bonus stays at 1 until SetCurrent runs. It then
  // becomes 3, from the total of 16 and not from the 12 passed in.
  attribute.IncModifier(4);
  EXPECT_EQ(attribute.Total(), 16);
  EXPECT_EQ(attribute.Bonus(), 1);
  attribute.SetCurrent(12);
  EXPECT_EQ(attribute.Bonus(), 3);
  attribute.DecModifier(6);
  EXPECT_EQ(attribute.Total(), 10);
  // The modifier is a running sum, 4 - 6 = -2, and may go below zero.
  EXPECT_EQ(attribute.Modifier(), -2);
}

TEST(AttributeTest, PoolResetFillsAndChangeCurrentClamps) {
  TRegeneratingAttribute pool("Hitpoints");
  pool.Reset(7);
  EXPECT_EQ(pool.Current(), 7);
  EXPECT_EQ(pool.Max(), 7);
  // Raising the modifier widens the capacity to 10 but does not fill it: current stays at 7, which
  // is why the first step of 2 reaches 9.
  pool.IncModifier(3);
  EXPECT_EQ(pool.Total(), 10);
  const struct {
    int Amount, Current;
  } steps[] = {{2, 9}, {5, 10}, {-4, 6}, {-20, 0}, {2147483647, 10}, {-2147483647 - 1, 0}};
  // The steps run on one pool, each starting where the last ended: 7, 9, 10, 6, 0, 10, 0. The two
  // extreme amounts check that the result is held between 0 and the total.
  for (const auto& s : steps) {
    pool.ChangeCurrent(s.Amount);
    EXPECT_EQ(pool.Current(), s.Current) << "after " << s.Amount;
  }
}

// The expected fill is current * new total / old total, where a total is the maximum plus the
// modifier. For the row with a modifier that is 10 * 30 / 20 = 15.
TEST(AttributeTest, SetMaxKeepsTheFillWithHalvesToEven) {
  const struct {
    int Max, Modifier, Current, NewMax, Expected;
  } cases[] = {
      {20, 0, 10, 30, 15},  // proportional
      {3, 0, 1, 1, 1},      // 1/3 rounds to 0, a living fill stays at 1
      {0, 0, 0, 26, 26},    // no capacity yet: starts full
      {4, 0, 1, 10, 2},     // 2.5 goes to 2
      {4, 0, 3, 10, 8},     // 7.5 goes to 8
      {4, 0, 3, 2, 2},      // 1.5 goes to 2
      {10, 0, 0, 5, 0},     // an empty pool stays empty
      {10, 10, 10, 20, 15}, // the modifier counts in both totals
      {-2, 2, 0, 6, 8},     // total 0 before: full, modifier included
  };
  for (const auto& c : cases) {
    TRegeneratingAttribute pool("Mana");
    pool.Reset(c.Max);
    if (c.Modifier != 0) pool.IncModifier(c.Modifier);
    pool.SetCurrent(c.Current);
    pool.SetMax(c.NewMax);
    EXPECT_EQ(pool.Current(), c.Expected) << c.Max << "+" << c.Modifier << " at " << c.Current << " -> " << c.NewMax;
    EXPECT_EQ(pool.Max(), c.NewMax);
  }
}

// Each turn adds a fifth of the value to an accumulator and only whole points reach the pool. With
// 3 the accumulator goes 0.6, 1.2, 0.8, 1.4, 1.0, so the gains are 0, 1, 0, 1, 1 with the fraction
// kept each time. Negative values mirror this.
TEST(AttributeTest, RegenerationCarriesFractionsInTheAccumulator) {
  const struct {
    int Value;
    std::vector<int> Gains;
  } cases[] = {
      {3, {0, 1, 0, 1, 1}},
      {2, {0, 0, 1, 0, 1}},
      {5, {1, 1, 1, 1, 1}},
      {-3, {0, -1, 0, -1, -1}},
      {0, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    TRegeneratingAttribute pool("Hitpoints");
    pool.Reset(100);
    // Half full leaves room both ways, so clamping at either end cannot hide a gain or a loss.
    pool.SetCurrent(50);
    std::vector<int> gains;
    for (size_t turn = 0; turn < c.Gains.size(); ++turn) {
      const int before = pool.Current();
      pool.Regenerate(c.Value);
      gains.push_back(pool.Current() - before);
    }
    EXPECT_EQ(gains, c.Gains) << "regeneration " << c.Value;
  }
  TRegeneratingAttribute pool("Mana");
  pool.Reset(10);
  // This pool is already full, yet the accumulator keeps working: 0.6, then 1.2 with the whole
  // point taken off, leaving about 0.2.
  pool.Regenerate(3);
  EXPECT_FLOAT_EQ(pool.RegenAccumulator(), 0.6f);
  pool.Regenerate(3);
  EXPECT_NEAR(pool.RegenAccumulator(), 0.2f, 1e-6);
}

// A new ability is absent until Reset(true) makes it natural, and that path leaves the given and
// taken flags unset.
TEST(AttributeTest, AbilityHasItOnlyWhenNatural) {
  TAbility ability("Flying");
  EXPECT_FALSE(ability.HasAbility());
  ability.Reset(true);
  EXPECT_TRUE(ability.Natural());
  EXPECT_TRUE(ability.HasAbility());
  EXPECT_FALSE(ability.Given());
  EXPECT_FALSE(ability.Taken());
}

TEST_F(UnitsTest, NewUnitHasTheTableOfAttributesInNameOrder) {
  TMinion unit("Skeleton");
  EXPECT_EQ(unit.ClassName(), "TMinion");
  EXPECT_EQ(unit.Level(), 1);
  EXPECT_EQ(unit.ActionPreference(), apMelee);
  EXPECT_EQ(unit.Owner(), nullptr);
  std::vector<std::string> base, skills;
  for (TAttribute* a : *unit.BaseAttributes()) base.push_back(a->Name());
  for (TAttribute* a : *unit.Skills()) skills.push_back(a->Name());
  // The expected names are in alphabetical order, and the vector comparison checks order as well
  // as content.
  EXPECT_EQ(base, (std::vector<std::string>{"Agility", "Constitution", "Intelligence", "Strength", "Wisdom"}));
  EXPECT_EQ(skills, (std::vector<std::string>{"Chaos Magic", "Death Magic", "Evasion", "Meditation",
                                              "Melee Combat", "Nature Magic", "Order Magic", "Ranged Combat",
                                              "Summoning"}));
  // These attributes are reached through their own accessors. Two of the names are easily
  // confused: the weapon's range is "Ranged Attack Range", while the unit's derived range is
  // "Ranged Range".
  const std::pair<TNamedObject*, const char*> names[] = {
      {unit.ActionPoints(), "Action Points"},       {unit.HealthRegeneration(), "Health Regen."},
      {unit.ManaRegeneration(), "Mana Regen."},     {unit.APPerMove(), "AP Per Move"},
      {unit.RangedWeaponRange(), "Ranged Attack Range"}, {unit.RangedRange(), "Ranged Range"},
      {unit.MeleeWeaponDamage(), "Melee Weapon Damage"}, {unit.Flying(), "Flying"}};
  for (const auto& [object, name] : names) EXPECT_EQ(object->Name(), name);
}

TEST_F(UnitsTest, DerivedStatsFollowTheFormulas) {
  // The base values give different bonuses (Constitution 2, Intelligence 0, Agility 1, Strength 3,
  // Wisdom -1), so a formula that used the wrong attribute would mostly give another number.
  THero unit("Knight");
  unit.Constitution()->Reset(14);
  unit.Intelligence()->Reset(10);
  unit.Meditation()->Reset(2);
  unit.Agility()->Reset(12);
  unit.Strength()->Reset(16);
  unit.Wisdom()->Reset(8);
  unit.MeleeCombat()->Reset(3);
  unit.RangedCombat()->Reset(2);
  unit.Evasion()->Reset(1);
  unit.ArmorRating()->Reset(4);
  unit.MeleeWeaponDamage()->Reset(6);
  unit.RangedWeaponDamage()->Reset(5);
  unit.RangedWeaponRange()->Reset(7);
  unit.SetLevel(3);
  // The setters above do not promise up-to-date derived values, so this call comes after the last
  // input, level included.
  unit.UpdateDerivedStats();
  const std::pair<TAttribute*, int> expected[] = {
      {unit.MeleeAttack(), 4},         {unit.RangedAttack(), 3},      {unit.PhysicalDefense(), 6},
      {unit.MagicDefense(), 0},        {unit.MeleeDamage(), 9},       {unit.RangedDamage(), 8},
      {unit.RangedRange(), 7},         {unit.HealthRegeneration(), 2}, {unit.ManaRegeneration(), 1},
      {unit.APPerMove(), 4},           {unit.APPerAttack(), 6},       {unit.APPerSpell(), 6}};
  for (const auto& [attribute, value] : expected) EXPECT_EQ(attribute->Current(), value) << attribute->Name();
  EXPECT_EQ(unit.Hitpoints()->Max(), 26);
  EXPECT_EQ(unit.Mana()->Max(), 12);
  EXPECT_EQ(unit.ActionPoints()->Max(), 12);
  EXPECT_EQ(unit.Hitpoints()->Current(), 26);  // first capacity: full
  EXPECT_TRUE(unit.CanDoRangedAttack());
  EXPECT_FALSE(unit.CanCastSpells());
  EXPECT_EQ(unit.SkillPointsPerLevel(), 3);

  const struct {
    TActionPreference Preference;
    int Range;
  } ranges[] = {{apMelee, 1}, {apRanged, 7}, {apSpell, 4}};
  // The range follows the preferred action: 1 for melee, the derived ranged range of 7 for ranged,
  // and 4 for spells.
  for (const auto& r : ranges) {
    unit.SetActionPreference(r.Preference);
    EXPECT_EQ(unit.GetAttackRange(), r.Range);
  }
}

TEST_F(UnitsTest, TurnsRefillActionPointsAndMovesCostThem) {
  TMinion unit("Imp");
  unit.Agility()->Reset(12);
  unit.Constitution()->Reset(15);  // health regeneration 2
  unit.UpdateDerivedStats();
  // Emptying the pool first makes the refill visible, and 5 hit points leave room for
  // regeneration.
  unit.ActionPoints()->SetCurrent(0);
  unit.Hitpoints()->SetCurrent(5);
  unit.OnNextTurn(1);
  EXPECT_EQ(unit.ActionPoints()->Current(), 12);
  EXPECT_EQ(unit.Hitpoints()->Current(), 5);  // 0.4 carried
  // Placing the unit puts it on the map and costs one move, 12 - 4 = 8. The spell after it costs 6
  // and leaves 2.
  unit.Place(2, 3);
  EXPECT_EQ(FMap.UnitAt(2, 3), &unit);
  EXPECT_EQ(unit.ActionPoints()->Current(), 8);
  unit.CastSpell(0, 0);
  EXPECT_EQ(unit.ActionPoints()->Current(), 2);
  unit.OnNextTurn(2);
  // The turn refills to the capacity of 12; it does not add 12 to the 2 left over.
  EXPECT_EQ(unit.ActionPoints()->Current(), 12);
  EXPECT_EQ(unit.Hitpoints()->Current(), 5);  // 0.8 carried
  unit.OnNextTurn(3);
  // Regeneration 2 adds 0.4 a turn, so the third turn reaches 1.2 and pays out the first whole
  // point.
  EXPECT_EQ(unit.Hitpoints()->Current(), 6);
  // The unit is a local variable, so it is taken off the map before it goes out of scope.
  FMap.RemoveUnit(&unit);
}

// For levels from 1 the threshold fits 5 * (L - 1) * (L + 2), so level 4 needs 5 * 3 * 6 = 90. The
// value of a kill fits 15 + 5 * L * (L - 1), giving 75 at level 4. Below level 1 the threshold
// stays at 0, while the kill value still follows its formula: level -4 gives 15 + 5 * 20 = 115.
TEST(ExperienceTest, TablesOfLevels) {
  const struct {
    int Level, ForLevel, XPValue;
  } rows[] = {{1, 0, 15},    {2, 20, 25},   {3, 50, 45},   {4, 90, 75},     {5, 140, 115},   {6, 200, 165},
              {7, 270, 225}, {8, 350, 295}, {9, 440, 375}, {10, 540, 465}, {20, 2090, 1915}, {30, 4640, 4365},
              {0, 0, 15},    {-4, 0, 115}};
  for (const auto& r : rows) {
    EXPECT_EQ(TUnit::ExperienceForLevels(r.Level), r.ForLevel) << "level " << r.Level;
    TUnit unit("Probe");
    unit.SetLevel(r.Level);
    EXPECT_EQ(unit.XPValue(), r.XPValue) << "level " << r.Level;
  }
}

TEST_F(UnitsTest, MinionLevelsUpAtRandomAndSharesWithItsHero) {
  THero hero("Lord");
  hero.Intelligence()->Reset(16);  // bonus 3: four skill points per level
  // Passing the hero to the constructor enters the minion in the hero's list, as the count shows;
  // the test does not delete it.
  auto* minion = new TMinion("Goblin", &hero);
  ASSERT_EQ(hero.Minions()->Count(), 1);
  minion->Intelligence()->Reset(16);
  const int baseBefore = Sum(minion->BaseAttributes());
  const int skillsBefore = Sum(minion->Skills());

  // 60 points pass the threshold of 50 for level 3 but not the 90 for level 4. Two levels bring
  // one base point and four skill points each, placed at random, hence the sums. The hero receives
  // a fifth, 12, and both levels share one log line.
  minion->GainXP(60);
  EXPECT_EQ(minion->Level(), 3);
  EXPECT_EQ(minion->Experience(), 60);
  EXPECT_EQ(Sum(minion->BaseAttributes()), baseBefore + 2);
  EXPECT_EQ(Sum(minion->Skills()), skillsBefore + 2 * 4);
  EXPECT_EQ(hero.Experience(), 12);
  EXPECT_EQ(NewMessages(), (std::vector<std::string>{"Minion Goblin advanced to experience level 3",
                                                    "Lord gained 12 experience points for his minion's action"}));

  minion->GainXP(12);  // 2.4 -> 2
  EXPECT_EQ(hero.Experience(), 14);
  EXPECT_EQ(NewMessages(), std::vector<std::string>{"Lord gained 2 experience points for his minion's action"});
  minion->GainXP(2);  // 0.4 -> nothing
  EXPECT_EQ(hero.Experience(), 14);
  EXPECT_TRUE(NewMessages().empty());

  TMinion veteran("Veteran");
  veteran.SetLevel(30);
  veteran.GainXP(100000);
  // Level 30 is the ceiling, however much experience is added.
  EXPECT_EQ(veteran.Level(), 30);
  TMinion novice("Novice");
  // One point short of the 20 that level 2 needs.
  novice.GainXP(19);
  EXPECT_EQ(novice.Level(), 1);
  // The gain is the level reached minus the starting level: 60 points reach level 3, which from -5
  // is 8. With -1 experience even the threshold of 0 is missed. From the lowest int that
  // difference would not fit in an int, and the expected count is 30.
  const struct {
    int Level, Experience, Gained;
  } odd[] = {{0, 0, 1}, {0, -1, 0}, {-5, 60, 8}, {-2147483647 - 1, 4640, 30}};
  for (const auto& c : odd) {  // levels below 1 only come from scripts
    THero hero("Odd");
    hero.SetLevel(c.Level);
    hero.GainXP(c.Experience);
    EXPECT_EQ(hero.PendingLevels(), c.Gained) << c.Level << " with " << c.Experience;
  }
}

TEST_F(UnitsTest, HeroLevelsArePendingUntilConfirmed) {
  std::vector<std::pair<THero*, int>> shown;
  // The handler is shared by all heroes, since it is set on the class. It records each
  // notification, so the size check below can show that confirming levels does not notify again.
  THero::SetShowLevelUp([&](THero* hero, int levels) { shown.emplace_back(hero, levels); });
  THero hero("Lord");
  // Unlike a minion, a hero does not advance at once: the level stays at 1 and two levels wait for
  // confirmation.
  hero.GainXP(60);
  EXPECT_EQ(hero.Level(), 1);
  EXPECT_EQ(hero.PendingLevels(), 2);
  EXPECT_EQ(shown, (std::vector<std::pair<THero*, int>>{{&hero, 2}}));
  hero.LevelUp(3);  // dropped while levels are pending
  EXPECT_EQ(hero.PendingLevels(), 2);
  // Each call with 0 confirms one pending level. The log line appears only when the last one is
  // confirmed, so nothing is logged here.
  hero.LevelUp(0);
  EXPECT_EQ(hero.Level(), 2);
  EXPECT_TRUE(NewMessages().empty());
  hero.LevelUp(0);
  EXPECT_EQ(hero.Level(), 3);
  EXPECT_EQ(hero.PendingLevels(), 0);
  EXPECT_EQ(NewMessages(), std::vector<std::string>{"Hero Lord advanced to experience level 3"});
  EXPECT_EQ(shown.size(), 1u);
  // The handler captures a local vector by reference and would outlive it, so it must be cleared
  // before the test ends.
  THero::SetShowLevelUp(nullptr);
}

// Two players of different teams, a knight of one and an orc of the other, both on the map.
class AttackTest : public UnitsTest {
protected:
  void SetUp() override {
    // The base set-up has to run first because it gives the map its size, which the placements
    // below need.
    UnitsTest::SetUp();
    FKnight = new THero("Knight");
    FOrcHero = new THero("Warlord");
    FRed.Heroes().AddObject(FKnight);
    FBlue.Heroes().AddObject(FOrcHero);
    FKnight->SetPlayer(&FRed);
    FOrcHero->SetPlayer(&FBlue);
    // The constructor links the orc to its hero, but the player is still set separately.
    FOrc = new TMinion("Orc", FOrcHero);
    FOrc->SetPlayer(&FBlue);
    // The casts give the braced list one element type. Agility and Constitution of 10 have a bonus
    // of 0, so the rolls depend only on what each test sets, and the first update fills the hit
    // points to 10.
    for (TUnit* unit : {static_cast<TUnit*>(FKnight), static_cast<TUnit*>(FOrc)}) {
      unit->Agility()->Reset(10);
      unit->Constitution()->Reset(10);
      unit->UpdateDerivedStats();
    }
    // The two stand on neighbouring cells, within the melee range of 1. The warlord is not placed
    // on the map.
    FMap.PlacePiece(1, 1, FKnight);
    FMap.PlacePiece(2, 1, FOrc);
  }

  // The teams come before the players that point to them, so they are destroyed after them.
  TTeam FRedTeam{"Team 1"};
  TTeam FBlueTeam{"Team 2"};
  TPlayer FRed{"Red", &FRedTeam};
  TPlayer FBlue{"Blue", &FBlueTeam};
  THero* FKnight = nullptr;
  THero* FOrcHero = nullptr;
  TMinion* FOrc = nullptr;
};

// The attack is the roll plus Melee Combat, the defence 10 plus armour, and a tie hits: 10 + 2
// against 10 + 2. A natural 20 hits even against 40. The damage settings 1, 0 and -3 all deal 1
// point, so a hit has a minimum of 1.
TEST_F(AttackTest, RollsAndLogsEachAttack) {
  const struct {
    int Roll, MeleeCombat, Armor, Damage;
    const char* Line;
  } cases[] = {
      {20, 0, 30, 1, "Knight attacks Orc: attack roll: 20 (natural hit!), defense roll: 40 => HIT"},
      {19, 0, 0, 0, "Knight attacks Orc: attack roll: 19, defense roll: 10 => HIT"},
      {19, 0, 10, 1, "Knight attacks Orc: attack roll: 19, defense roll: 20 => MISS"},
      {10, 2, 2, -3, "Knight attacks Orc: attack roll: 12, defense roll: 12 => HIT"},
  };
  for (const auto& c : cases) {
    FKnight->MeleeCombat()->Reset(c.MeleeCombat);
    FKnight->MeleeWeaponDamage()->Reset(c.Damage);
    FOrc->ArmorRating()->Reset(c.Armor);
    FKnight->UpdateDerivedStats();
    FOrc->UpdateDerivedStats();
    FKnight->ActionPoints()->SetCurrent(10);
    FOrc->Hitpoints()->SetCurrent(10);
    // Set right before the attack, so that the die roll is the first draw the attack makes.
    RandSeed = SeedForRoll(c.Roll);
    FKnight->AttackMelee(FOrc);
    std::vector<std::string> expected{c.Line};
    // Only the end of the line decides, and the comparison is case-sensitive, so the "(natural
    // hit!)" in the middle does not matter.
    if (std::string(c.Line).ends_with("HIT")) expected.push_back("Knight deals 1 damage to Orc");
    EXPECT_EQ(NewMessages(), expected);
    EXPECT_EQ(FOrc->Hitpoints()->Current(), expected.size() == 2 ? 9 : 10);
    EXPECT_EQ(FKnight->ActionPoints()->Current(), 4);
  }
  // An attack costs 6, but with only 5 points left the pool stops at 0 and does not go negative.
  FKnight->ActionPoints()->SetCurrent(5);
  RandSeed = SeedForRoll(1);
  FKnight->AttackMelee(FOrc);
  EXPECT_EQ(FKnight->ActionPoints()->Current(), 0);
}

TEST_F(AttackTest, DamageIsDrawnAfterTheRoll) {
  FKnight->RangedCombat()->Reset(10);
  FKnight->RangedWeaponDamage()->Reset(8);  // ranged damage 8
  FKnight->UpdateDerivedStats();
  RandSeed = SeedForRoll(15);
  // Discards the attack roll so that the next draw is the one the attack will use for damage. The
  // order matters: drawing the damage first would predict another number.
  Dice->D20();
  // Gives 1 to 8, which the orc's 10 hit points always survive, so no kill message can join the
  // log.
  const int damage = 1 + Random(8);
  RandSeed = SeedForRoll(15);
  FKnight->AttackRanged(FOrc);
  EXPECT_EQ(NewMessages(), (std::vector<std::string>{
                               "Knight attacks Orc: attack roll: 25, defense roll: 10 => HIT",
                               "Knight deals " + std::to_string(damage) + " damage to Orc"}));
  EXPECT_EQ(FOrc->Hitpoints()->Current(), 10 - damage);
}

TEST_F(AttackTest, KillingAnEnemyGivesExperienceAndFreesTheVictim) {
  FRed.SetActiveUnit(FKnight);
  FBlue.SetActiveUnit(FOrc);
  // Brings the player's unit list up to date with the orc in it, so that the count of 1 at the end
  // shows it was removed again.
  FBlue.RebuildUnits();
  FOrc->Hitpoints()->SetCurrent(3);
  FOrc->SetLevel(2);
  FKnight->MeleeCombat()->Reset(20);         // every roll hits
  FKnight->MeleeWeaponDamage()->Reset(-5);  // every hit deals 1
  FKnight->UpdateDerivedStats();
  // No seed is needed: even a roll of 1 gives 21 against a defence of 10. Three hits of 1 use up
  // the 3 hit points, and FOrc must not be used after the last.
  for (int hit = 0; hit < 3; ++hit) FKnight->AttackMelee(FOrc);
  const auto lines = NewMessages();
  // Two lines for each of the three attacks, plus the kill message at the end.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[5], "Knight deals 1 damage to Orc");
  EXPECT_EQ(lines[6], "Knight crushed Orc gaining 25 experience points");
  EXPECT_EQ(FKnight->Experience(), 25);
  EXPECT_EQ(FRed.Score(), 25);
  // A level 2 victim is worth 25, which passes the 20 needed for level 2 but not the 50 for level
  // 3.
  EXPECT_EQ(FKnight->PendingLevels(), 1);
  EXPECT_EQ(FOrcHero->Minions()->Count(), 0);
  EXPECT_EQ(FMap.UnitAt(2, 1), nullptr);
  EXPECT_EQ(FBlue.ActiveUnit(), nullptr);
  EXPECT_EQ(FBlue.Units().Count(), 1);
}

TEST_F(AttackTest, AHeroTakesItsMinionsAlongAndAllyKillsGiveNothing) {
  FBlue.SetActiveUnit(FOrc);
  // The argument is the killer, here the hero's own minion. Losing the hero also clears the minion
  // from the map and from the active unit, so neither pointer is used afterwards.
  FOrcHero->Killed(FOrc);  // same team: no experience
  EXPECT_TRUE(NewMessages().empty());
  EXPECT_EQ(FBlue.Heroes().Count(), 0);
  EXPECT_EQ(FBlue.ActiveUnit(), nullptr);
  EXPECT_EQ(FMap.UnitAt(2, 1), nullptr);
  EXPECT_EQ(FKnight->Experience(), 0);
}

TEST_F(AttackTest, TeamQuestions) {
  EXPECT_TRUE(FKnight->IsEnemy(FOrc));
  EXPECT_FALSE(FKnight->IsAlly(FOrc));
  EXPECT_TRUE(FOrc->IsAlly(FOrcHero));
  EXPECT_TRUE(FOrc->IsSamePlayer(FOrcHero));
  EXPECT_TRUE(FKnight->AcceptsTarget(2, 1));
  // This is the knight's own cell; the next check lies outside the 8 by 8 map and has to be
  // refused without failing.
  EXPECT_FALSE(FKnight->AcceptsTarget(1, 1));
  EXPECT_FALSE(FKnight->AcceptsTarget(40, -3));
  FKnight->SetActionPreference(apSpell);
  // With spells preferred, an empty cell is a valid target too.
  EXPECT_TRUE(FKnight->AcceptsTarget(5, 5));
  TMinion stray("Stray");  // no player: nobody's ally or enemy
  EXPECT_FALSE(stray.IsEnemy(FOrc));
  EXPECT_FALSE(FOrc->IsAlly(&stray));
}

}  // namespace
