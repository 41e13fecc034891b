// Units: derived statistics, attacks, death, experience and level advancement.
#include "GameUnits.h"

#include <algorithm>

#include "GameHost.h"
#include "GameMaps.h"
#include "GamePlay.h"
#include "GameUnitsMath.h"

namespace {

// A battle event for the map's message log; without a map (bare model use) it is dropped.
template <class... Args>
void Log(const char* Fmt, const Args&... args) {
  if (TGameMap* map = GameHost().Map) map->AddMessage(Fmt, args...);
}

// One handler serves all heroes. The function-local static is constructed on first use, so it
// exists however early SetShowLevelUp runs; while it is empty, levels become pending without a
// window.
THero::TShowLevelUp& ShowLevelUpHandler() {
  static THero::TShowLevelUp handler;
  return handler;
}

// Random points a minion spends per level: only absurd intelligence set by a script reaches it,
// and it keeps such a script from stalling the program in a level-up.
constexpr int MaxRandomPointsPerLevel = 1000;

}  // namespace

// ---- TUnit

TMapPieceClass TUnit::ClassInfo() {
  static const TMapPieceClassRec info{"TUnit", TMapPiece::ClassInfo(), &CreateMapPiece<TUnit>};
  return &info;
}

TUnit::TUnit(const std::string& AName) : TUnit(ClassInfo(), AName) {}

TUnit::TUnit(TMapPieceClass AClass, const std::string& AName)
    : TMapPiece(AClass, AName),
      FSpellBook(true, true, true),
      FBaseAttributes(true, false, true),
      FSkills(true, false, true) {
  // The lists point at this unit's own fields. A minion's level-up draws at random from these two
  // lists, so an attribute left out of them gets no points there.
  for (TAttribute* attribute :
       std::initializer_list<TAttribute*>{&FStrength, &FIntelligence, &FConstitution, &FAgility, &FWisdom})
    FBaseAttributes.AddObject(attribute);
  for (TAttribute* skill : std::initializer_list<TAttribute*>{&FMeleeCombat, &FRangedCombat, &FOrderMagic,
                                                             &FChaosMagic, &FNatureMagic, &FDeathMagic,
                                                             &FSummoning, &FMeditation, &FEvasion})
    FSkills.AddObject(skill);
}

TUnit::~TUnit() = default;

// The attacker hits when roll plus attack total reaches the target's physical defense plus 10,
// ties included: a roll of 12 with attack 3 makes 15 and beats defense 4, which makes 14. A damage
// total of 6 then deals 1 to 6. No target means no roll and no cost.
void TUnit::Attack(TUnit* Target, TAttribute& Att, TAttribute& Dmg) {
  if (Target == nullptr) return;
  const int roll = Dice->D20();
  const int attackScore = WrapAdd(roll, Att.Total());
  const int defenseScore = WrapAdd(Target->PhysicalDefense()->Total(), DefenseScoreBase);
  const bool hit = attackScore >= defenseScore || roll == NaturalHitRoll;
  Log("%s attacks %s: attack roll: %d%s, defense roll: %d => %s", Name(), Target->Name(), attackScore,
      roll == NaturalHitRoll ? " (natural hit!)" : "", defenseScore, hit ? "HIT" : "MISS");
  // Striking oneself or one's own hero dead takes the attacker along: then nothing is left to pay.
  const auto* minion = dynamic_cast<const TMinion*>(this);
  // Decided before the blow, because after Killed neither the target nor this attacker may still
  // exist to be asked.
  const bool attackerGoesWithTarget = Target == this || (minion != nullptr && minion->Owner() == Target);
  bool attackerDied = false;
  if (hit) {
    // A negative damage total deals the least damage, as a total of 0 does.
    const int damage = WrapAdd(1, static_cast<int>(Random(std::max(Dmg.Total(), 0))));
    Log("%s deals %d damage to %s", Name(), damage, Target->Name());
    Target->Hitpoints()->ChangeCurrent(WrapNeg(damage));
    if (Target->Hitpoints()->Current() <= 0) {
      attackerDied = attackerGoesWithTarget;
      Target->Killed(this);
    }
  }
  // A miss costs as much as a hit. The flag is a local, so it can be tested even when this unit
  // has been freed.
  if (!attackerDied) FActionPoints.ChangeCurrent(WrapNeg(FAPPerAttack.Total()));
}

void TUnit::AttackMelee(TUnit* Target) { Attack(Target, FMeleeAttack, FMeleeDamage); }

void TUnit::AttackRanged(TUnit* Target) { Attack(Target, FRangedAttack, FRangedDamage); }

void TUnit::CastSpell(int, int) { FActionPoints.ChangeCurrent(WrapNeg(FAPPerSpell.Total())); }

// Derived values are stored, not worked out when read, so this must run again after a change to
// the level, a base attribute, a skill, a weapon value or the armor rating; until then attacks use
// the old numbers.
void TUnit::UpdateDerivedStats() {
  const int level = FLevel;
  FMeleeAttack.SetCurrent(WrapAdd(FMeleeCombat.Total(), FAgility.Bonus()));
  FRangedAttack.SetCurrent(WrapAdd(FRangedCombat.Total(), FAgility.Bonus()));
  FPhysicalDefense.SetCurrent(WrapAdd(WrapAdd(FArmorRating.Total(), FAgility.Bonus()), FEvasion.Total()));
  FMagicDefense.SetCurrent(WrapAdd(FEvasion.Total(), FWisdom.Bonus()));
  FMeleeDamage.SetCurrent(WrapAdd(FMeleeWeaponDamage.Total(), FStrength.Bonus()));
  FRangedDamage.SetCurrent(WrapAdd(FRangedWeaponDamage.Total(), FStrength.Bonus()));
  FRangedRange.SetCurrent(FRangedWeaponRange.Total());
  FHealthRegeneration.SetCurrent(FConstitution.Bonus());
  FManaRegeneration.SetCurrent(WrapAdd(FMeditation.Total(), FWisdom.Bonus()));
  // A negative bonus is cut to 0 and so takes nothing away. Constitution 14 with bonus 2 at level
  // 3 gives 14 + 3 * 2 + 2 * 3 = 26; Constitution 6 with bonus -2 gives 6 + 6 + 0 = 12.
  FHitpoints.SetMax(WrapAdd(WrapAdd(FConstitution.Total(), WrapMul(HitpointsPerLevel, WrapSub(level, 1))),
                            std::max(WrapMul(FConstitution.Bonus(), level), 0)));
  FMana.SetMax(WrapAdd(WrapAdd(FIntelligence.Total(), FMeditation.Total()),
                       std::max(WrapMul(FIntelligence.Bonus(), level), 0)));
  FActionPoints.SetMax(FAgility.Total());
  // The three costs go back to their defaults here, so another Current set on them lasts only
  // until the next update.
  FAPPerMove.SetCurrent(APPerGoDefault);
  FAPPerAttack.SetCurrent(APPerAttackDefault);
  FAPPerSpell.SetCurrent(APPerSpellDefault);
}

void TUnit::ForgetIn(TPlayer* APlayer) {
  if (APlayer == nullptr) return;
  if (APlayer->ActiveUnit() == this) APlayer->SetActiveUnit(nullptr);
  // Repeats until nothing is extracted, so a unit listed more than once leaves no dangling entry
  // behind.
  while (APlayer->Units().Extract(this)) {
  }
}

void TUnit::Killed(TUnit* Killer) {
  if (Killer != nullptr) {
    TTeam* killerTeam = Killer->Player() != nullptr ? Killer->Player()->Team() : nullptr;
    TTeam* ownTeam = FPlayer != nullptr ? FPlayer->Team() : nullptr;
    // Killing a teammate earns nothing, and neither does a kill between two units without players,
    // since both teams are then null. A unit with a team does gain from killing one without a
    // player.
    if (killerTeam != ownTeam) {
      const int xp = XPValue();
      Log("%s crushed %s gaining %d experience points", Killer->Name(), Name(), xp);
      Killer->GainXP(xp);
    }
  }
  if (TGameMap* map = GameHost().Map) map->RemoveUnit(this);
  ForgetIn(FPlayer);
}

// The player's score grows by the same amount as the experience, whether or not a level is
// reached. LevelUp is virtual: minions spend their points at once, while heroes wait for
// confirmation.
void TUnit::GainXP(int Value) {
  FExperience = WrapAdd(FExperience, Value);
  if (FPlayer != nullptr) FPlayer->SetScore(WrapAdd(FPlayer->Score(), Value));
  const int gained = LevelsReached();
  if (gained > 0) LevelUp(gained);
}

int TUnit::LevelsReached() const {
  if (FLevel >= MaxExperienceLevel) return 0;
  int reached = FLevel;
  // Searching from the top down finds the highest level paid for, so one large gain can span
  // several levels: at level 1, 60 experience covers level 3 (50) but not level 4 (90), and the
  // result is 2.
  for (int level = MaxExperienceLevel; level > FLevel && level >= 2; --level)
    if (FExperience >= ExperienceForLevels(level)) {
      reached = level;
      break;
    }
  // Below level 2 every level needs no experience.
  if (reached < 1 && FExperience >= 0) reached = 1;
  // Only a script sets a level under 1; from there no more than the whole table is gained at once.
  return static_cast<int>(std::min(int64_t{reached} - FLevel, int64_t{MaxExperienceLevel}));
}

// A plain unit keeps its level whatever the count; only the overrides raise it.
void TUnit::LevelUp(int) { UpdateDerivedStats(); }

void TUnit::Place(int32_t AX, int32_t AY) {
  TMapPiece::Place(AX, AY);
  // The charge is the same for each placement, whatever the distance.
  FActionPoints.ChangeCurrent(WrapNeg(FAPPerMove.Total()));
}

void TUnit::OnNextTurn(int32_t) {
  FActionPoints.Regenerate(WrapMul(TurnRegenerationFactor, FActionPoints.Total()));
  FHitpoints.Regenerate(FHealthRegeneration.Total());
  FMana.Regenerate(FManaRegeneration.Total());
}

// False does not mean enemy: both questions answer false when either unit lacks a player. A unit
// with a player counts as its own ally.
bool TUnit::IsAlly(TUnit* AUnit) const {
  if (AUnit == nullptr || FPlayer == nullptr || AUnit->Player() == nullptr) return false;
  return FPlayer->Team() == AUnit->Player()->Team();
}

bool TUnit::IsEnemy(TUnit* AUnit) const {
  if (AUnit == nullptr || FPlayer == nullptr || AUnit->Player() == nullptr) return false;
  return FPlayer->Team() != AUnit->Player()->Team();
}

bool TUnit::IsSamePlayer(TUnit* AUnit) const {
  if (AUnit == nullptr || FPlayer == nullptr) return false;
  // The other unit's player needs no null test, as FPlayer is set here and cannot equal null.
  return FPlayer == AUnit->Player();
}

int TUnit::GetAttackRange() const {
  switch (FActionPreference) {
    case apRanged: return FRangedRange.Total();
    case apSpell: return SpellAttackRange;
    default: return MeleeAttackRange;
  }
}

// Melee and ranged units accept only a cell holding an enemy; an empty cell or a missing map is
// refused.
bool TUnit::AcceptsTarget(int X, int Y) const {
  if (FActionPreference != apSpell) {
    TGameMap* map = GameHost().Map;
    TUnit* unit = map ? map->UnitAt(X, Y) : nullptr;
    return unit != nullptr && IsEnemy(unit);
  }
  // No spell is ever made active; a spell accepts every cell, so the caster does too.
  return FActiveSpell == nullptr || FActiveSpell->AcceptsTarget(X, Y);
}

int TUnit::XPValue() const {
  const int level = CreatureLevel();
  // Level 1 is worth 15 points, level 3 is worth 15 + 5 * 3 * 2 = 45.
  return WrapAdd(XPValueBase, WrapMul(WrapMul(XPValueFactor, level), WrapSub(level, 1)));
}

int TUnit::ExperienceForLevels(int Level) {
  // Without this test the formula would turn positive again for negative levels: -3 would need 20
  // points. Level 2 needs 20, level 3 needs 50.
  if (Level < 2) return 0;
  return WrapSub(WrapMul(WrapMul(ExperienceLevelFactor, Level), WrapAdd(Level, 1)), ExperienceLevelOffset);
}

int TUnit::SkillPointsPerLevel() const {
  // The division truncates toward zero: bonus 3 gives 4 points, bonus -3 gives 2. A bonus of -8
  // gives -1, which a minion's level-up loop treats as no points.
  return FIntelligence.Bonus() / SkillPointsBonusDivisor + SkillPointsBase;
}

// ---- TMinion

TMapPieceClass TMinion::ClassInfo() {
  static const TMapPieceClassRec info{"TMinion", TUnit::ClassInfo(), &CreateMapPiece<TMinion>};
  return &info;
}

TMinion::TMinion(const std::string& AName) : TUnit(ClassInfo(), AName) {}

// The hero's list owns the minion from here on and frees it, so the minion must be created with
// new.
TMinion::TMinion(const std::string& AName, THero* AOwner) : TMinion(AName) { SetOwner(AOwner); }

void TMinion::SetOwner(THero* AOwner) {
  // Null is ignored, so an owner can be replaced but not cleared through this method.
  if (AOwner == nullptr || AOwner == FOwner) return;
  // Two owning lists must never hold the same minion.
  if (FOwner != nullptr) FOwner->Minions()->Extract(this);
  FOwner = AOwner;
  // The list may already hold this minion if it was put there directly; the test avoids a second
  // entry.
  if (!AOwner->Minions()->HasObject(this)) AOwner->Minions()->AddObject(this);
}

void TMinion::Killed(TUnit* Killer) {
  TUnit::Killed(Killer);
  if (FOwner == nullptr) return;
  // The hero's player lists its minions too, whether or not the minion was given that player.
  if (FOwner->Player() != Player()) ForgetIn(FOwner->Player());
  // Must stay last, as removal frees this minion. One without an owner is not freed here and
  // remains its holder's responsibility.
  FOwner->Minions()->Remove(this);
}

void TMinion::GainXP(int Value) {
  TUnit::GainXP(Value);
  if (FOwner == nullptr) return;
  // The share comes on top of the minion's own gain: 23 points give the hero 5 (4.6 rounded),
  // while 2 points give 0 and are skipped. The hero's player scores the share as well.
  const int share = RoundHalfEven(Value * MinionExperienceShare);
  if (share > 0) {
    FOwner->GainXP(share);
    Log("%s gained %d experience points for his minion's action", FOwner->Name(), share);
  }
}

// Each level gives one attribute point and the skill points, drawn with repetition: with
// Intelligence bonus 2, two levels bring 2 attribute points and 8 skill points. Derived values are
// refreshed once, after the last point is placed.
void TMinion::LevelUp(int Levels) {
  while (Levels > 0) {
    SetLevel(WrapAdd(Level(), 1));
    --Levels;
    const int attributePoints = AttributePointsPerLevel();
    const int skillPoints = std::min(SkillPointsPerLevel(), MaxRandomPointsPerLevel);
    for (int i = 0; i < attributePoints; ++i) {
      TAttribute* attribute = BaseAttributes()->ObjectsByIndex(Random(BaseAttributes()->Count()));
      attribute->Reset(WrapAdd(attribute->Current(), 1));
    }
    for (int i = 0; i < skillPoints; ++i) {
      TAttribute* skill = Skills()->ObjectsByIndex(Random(Skills()->Count()));
      skill->Reset(WrapAdd(skill->Current(), 1));
    }
  }
  Log("Minion %s advanced to experience level %d", Name(), Level());
  UpdateDerivedStats();
}

// ---- THero

TMapPieceClass THero::ClassInfo() {
  static const TMapPieceClassRec info{"THero", TUnit::ClassInfo(), &CreateMapPiece<THero>};
  return &info;
}

THero::THero(const std::string& AName) : TUnit(ClassInfo(), AName), FMinions(false, true, true) {}

THero::~THero() = default;

void THero::SetShowLevelUp(TShowLevelUp Handler) { ShowLevelUpHandler() = std::move(Handler); }

void THero::Killed(TUnit* Killer) {
  TUnit::Killed(Killer);
  // Each pass shortens the list, so the first entry is taken again and again; counting an index
  // upward would skip minions.
  while (FMinions.Count() > 0) {
    TMinion* minion = FMinions.ObjectsByIndex(0);
    if (minion->Owner() == this) {
      minion->Killed(this);  // leaves the list, which frees it
      continue;
    }
    // Put in the list by a script without being given this hero: it would never leave by itself.
    FMinions.Extract(minion);
    // Read before Killed, because a minion owned by another hero is freed by that hero's list
    // during the call. Only one without an owner is left to delete here.
    const bool ownedElsewhere = minion->Owner() != nullptr;
    minion->Killed(this);
    if (!ownedElsewhere) delete minion;
  }
  // Must stay last, since leaving the player's hero list may free this hero.
  if (Player() != nullptr) Player()->Heroes().Remove(this);
}

// A positive count announces levels, and a count of 0 confirms one of them. LevelUp(2) makes two
// levels pending; two calls of LevelUp(0) then raise the level one at a time, and the second logs
// it. A positive count arriving meanwhile is not added, but LevelsReached finds those levels at a
// later gain.
void THero::LevelUp(int Levels) {
  if (FPendingLevels == 0) {
    // Nothing to hand out for no levels: the window is opened only for a real gain.
    if (Levels > 0) {
      // Set before the handler runs, so that a handler confirming levels at once finds them
      // pending.
      FPendingLevels = Levels;
      if (ShowLevelUpHandler()) ShowLevelUpHandler()(this, Levels);
    }
  } else if (FPendingLevels > 0 && Levels == 0) {
    --FPendingLevels;
    SetLevel(WrapAdd(Level(), 1));
    if (FPendingLevels == 0) Log("Hero %s advanced to experience level %d", Name(), Level());
  }
  UpdateDerivedStats();
}
