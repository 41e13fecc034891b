#pragma once
// Units and their role-playing rules: attributes with bonuses, regenerating pools, skills, abilities,
// spells, the unit kinds (minions follow a hero, heroes are commanded by a player), attacks, experience
// and level advancement. Battle events go to the host map's message log.
#include <functional>
#include <string>

#include "GameBase.h"
#include "GameUtility.h"

class TUnit;
class TMinion;
class THero;
class TPlayer;

// Constants the rules use; scripts see them under the same names.
constexpr int RegenerationDivisor = 5;
constexpr int APPerGoDefault = 4;
constexpr int APPerFlyDefault = 3;
constexpr int APPerAttackDefault = 6;
constexpr int APPerSpellDefault = 6;
constexpr int MaxUnitLevel = 20;
// Experience never carries a unit beyond this level (note: not MaxUnitLevel).
constexpr int MaxExperienceLevel = 30;

// The numbers of the unit rules (for the rules' code only; scripts see their results).
constexpr int DefenseScoreBase = 10;      // defense score: physical defense + this
constexpr int NaturalHitRoll = 20;        // a d20 roll of this hits whatever the defense
constexpr int MeleeAttackRange = 1;
constexpr int SpellAttackRange = 4;
constexpr int HitpointsPerLevel = 3;      // beyond the first level
constexpr int TurnRegenerationFactor = 5; // action points regenerate this x their total a turn
constexpr int XPValueBase = 15;           // XPValue: base + factor x L x (L - 1)
constexpr int XPValueFactor = 5;
constexpr int ExperienceLevelFactor = 5;  // ExperienceForLevels: factor x L x (L + 1) - offset
constexpr int ExperienceLevelOffset = 10;
constexpr int AttributePointsEachLevel = 1;
constexpr int SkillPointsBase = 3;        // SkillPointsPerLevel: Intelligence bonus / divisor + base
constexpr int SkillPointsBonusDivisor = 2;
constexpr double MinionExperienceShare = 0.2;  // of a minion's experience, its owner gains this
constexpr int AttributeBonusDivisor = 2;  // bonus of a non-zero total: total / divisor - offset
constexpr int AttributeBonusOffset = 5;

enum TSpellTarget { stSelf, stAlly, stEnemy, stEmptyCell };
enum TSpellCastType { ctTouch, ctTarget, ctArea };
enum TActionPreference { apMelee = 0, apRanged = 1, apSpell = 2 };

class TAttribute : public TNamedObject {
public:
  explicit TAttribute(const std::string& AName);

  int Current() const { return FCurrent; }
  int Modifier() const { return FModifier; }
  int Total() const { return GetTotal(); }

  virtual void SetCurrent(int Value);
  virtual int GetTotal() const;
  virtual void Reset(int Value);
  virtual void IncModifier(int Value);
  virtual void DecModifier(int Value);

protected:
  int FCurrent = 0;
  int FModifier = 0;
};

// A base attribute; its bonus follows the total only when Current is set.
class TBonusAttribute : public TAttribute {
public:
  using TAttribute::TAttribute;
  int Bonus() const { return FBonus; }
  void SetCurrent(int Value) override;

private:
  int FBonus = 0;
};

// A pool that is spent and refilled: Current is the fill, Total the capacity.
class TRegeneratingAttribute : public TAttribute {
public:
  using TAttribute::TAttribute;
  int Max() const { return FMax; }
  void SetMax(int Value);
  int GetTotal() const override;
  void Reset(int Value) override;
  void ChangeCurrent(int Amount);
  void Regenerate(int RegenAttributeValue);
  float RegenAccumulator() const { return FRegenAccumulator; }

private:
  int FMax = 0;
  float FRegenAccumulator = 0.0f;
};

class TSkill : public TAttribute {
public:
  using TAttribute::TAttribute;
};

// A yes/no trait. Only Reset changes it; nothing in the program grants or takes abilities yet.
class TAbility : public TNamedObject {
public:
  using TNamedObject::TNamedObject;
  bool Natural() const { return FNatural; }
  bool Given() const { return FGiven; }
  bool Taken() const { return FTaken; }
  void Reset(bool ANatural) { FNatural = ANatural; }
  bool HasAbility() const { return (FNatural || FGiven) && !FTaken; }

private:
  bool FNatural = false;
  bool FGiven = false;
  bool FTaken = false;
};

class TSpell : public TNamedObject {
public:
  TSpell(const std::string& AName, TUnit* ACaster);
  TUnit* Caster() const { return FCaster; }
  bool AcceptsTarget(int X, int Y) const;

private:
  TUnit* FCaster;
};

using TAttributeList = TNamedObjectListOf<TAttribute>;
using TAbilityList = TNamedObjectListOf<TAbility>;
using TSpellList = TNamedObjectListOf<TSpell>;

// A piece list whose ObjectsByIndex and range-for give one unit kind.
template <class T>
class TUnitListOf : public TMapPieceList {
public:
  using TMapPieceList::TMapPieceList;
  T* ObjectsByIndex(int Index) const { return CheckedCast<T>(TNamedObjectList::ObjectsByIndex(Index)); }

  class const_iterator {
  public:
    const_iterator(const TUnitListOf* AList, int AIndex) : FList(AList), FIndex(AIndex) {}
    T* operator*() const { return FList->ObjectsByIndex(FIndex); }
    const_iterator& operator++() { ++FIndex; return *this; }
    bool operator==(const const_iterator& Other) const { return FIndex == Other.FIndex; }
    bool operator!=(const const_iterator& Other) const { return FIndex != Other.FIndex; }

  private:
    const TUnitListOf* FList;
    int FIndex;
  };
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, Count()); }
};

class TUnitList : public TUnitListOf<TUnit> {
public:
  using TUnitListOf<TUnit>::TUnitListOf;
};

class TMinionList : public TUnitListOf<TMinion> {
public:
  using TUnitListOf<TMinion>::TUnitListOf;
};

class THeroList : public TUnitListOf<THero> {
public:
  using TUnitListOf<THero>::TUnitListOf;
};

class TUnit : public TMapPiece {
public:
  explicit TUnit(const std::string& AName);
  ~TUnit() override;
  static TMapPieceClass ClassInfo();

  int Level() const { return FLevel; }
  void SetLevel(int Value) { FLevel = Value; }
  int Experience() const { return FExperience; }
  TPlayer* Player() const { return FPlayer; }
  void SetPlayer(TPlayer* Value) { FPlayer = Value; }
  TActionPreference ActionPreference() const { return FActionPreference; }
  void SetActionPreference(TActionPreference Value) { FActionPreference = Value; }
  TSpell* ActiveSpell() const { return FActiveSpell; }
  TSpellList* SpellBook() { return &FSpellBook; }
  TAttributeList* BaseAttributes() { return &FBaseAttributes; }
  TAttributeList* Skills() { return &FSkills; }

  TBonusAttribute* Strength() { return &FStrength; }
  TBonusAttribute* Intelligence() { return &FIntelligence; }
  TBonusAttribute* Constitution() { return &FConstitution; }
  TBonusAttribute* Agility() { return &FAgility; }
  TBonusAttribute* Wisdom() { return &FWisdom; }
  TRegeneratingAttribute* Mana() { return &FMana; }
  TRegeneratingAttribute* Hitpoints() { return &FHitpoints; }
  TRegeneratingAttribute* ActionPoints() { return &FActionPoints; }
  TAttribute* MeleeAttack() { return &FMeleeAttack; }
  TAttribute* RangedAttack() { return &FRangedAttack; }
  TAttribute* PhysicalDefense() { return &FPhysicalDefense; }
  TAttribute* MagicDefense() { return &FMagicDefense; }
  TAttribute* MeleeDamage() { return &FMeleeDamage; }
  TAttribute* RangedDamage() { return &FRangedDamage; }
  TAttribute* RangedRange() { return &FRangedRange; }
  TAttribute* HealthRegeneration() { return &FHealthRegeneration; }
  TAttribute* ManaRegeneration() { return &FManaRegeneration; }
  TAttribute* APPerMove() { return &FAPPerMove; }
  TAttribute* APPerAttack() { return &FAPPerAttack; }
  TAttribute* APPerSpell() { return &FAPPerSpell; }
  TAttribute* MeleeWeaponDamage() { return &FMeleeWeaponDamage; }
  TAttribute* RangedWeaponDamage() { return &FRangedWeaponDamage; }
  TAttribute* RangedWeaponRange() { return &FRangedWeaponRange; }
  TAttribute* ArmorRating() { return &FArmorRating; }
  TSkill* MeleeCombat() { return &FMeleeCombat; }
  TSkill* RangedCombat() { return &FRangedCombat; }
  TSkill* OrderMagic() { return &FOrderMagic; }
  TSkill* ChaosMagic() { return &FChaosMagic; }
  TSkill* NatureMagic() { return &FNatureMagic; }
  TSkill* DeathMagic() { return &FDeathMagic; }
  TSkill* Summoning() { return &FSummoning; }
  TSkill* Meditation() { return &FMeditation; }
  TSkill* Evasion() { return &FEvasion; }
  TAbility* Undead() { return &FUndead; }
  TAbility* Ethereal() { return &FEthereal; }
  TAbility* Flying() { return &FFlying; }

  virtual void AttackMelee(TUnit* Target);
  virtual void AttackRanged(TUnit* Target);
  virtual void CastSpell(int AX, int AY);
  virtual void UpdateDerivedStats();
  // The unit no longer exists when this returns if an owner list held it; callers touch it no more.
  virtual void Killed(TUnit* Killer);
  virtual void GainXP(int Value);
  virtual void LevelUp(int Levels);
  void Place(int AX, int AY) override;
  void OnNextTurn(int TurnNumber) override;

  // Team questions; a unit without a player (catalog and editor units) is nobody's ally or enemy.
  bool IsAlly(TUnit* AUnit) const;
  bool IsEnemy(TUnit* AUnit) const;
  bool IsSamePlayer(TUnit* AUnit) const;
  int GetAttackRange() const;
  bool AcceptsTarget(int X, int Y) const;
  bool CanDoRangedAttack() const { return FRangedWeaponRange.Total() > 0; }
  bool CanCastSpells() const { return FSpellBook.Count() > 0; }
  int CreatureLevel() const { return FLevel; }
  int XPValue() const;
  static int ExperienceForLevels(int Level);
  int AttributePointsPerLevel() const { return AttributePointsEachLevel; }
  int SkillPointsPerLevel() const;

protected:
  TUnit(TMapPieceClass AClass, const std::string& AName);
  // The levels the unit's experience reaches beyond its current level.
  int LevelsReached() const;

  // Drops the references a player keeps to this dying unit.
  void ForgetIn(TPlayer* APlayer);

private:
  void Attack(TUnit* Target, TAttribute& Att, TAttribute& Dmg);

  int FLevel = 1;
  int FExperience = 0;
  TPlayer* FPlayer = nullptr;
  TActionPreference FActionPreference = apMelee;
  TSpell* FActiveSpell = nullptr;
  TSpellList FSpellBook;
  TAttributeList FBaseAttributes;
  TAttributeList FSkills;

  TBonusAttribute FStrength{"Strength"};
  TBonusAttribute FIntelligence{"Intelligence"};
  TBonusAttribute FConstitution{"Constitution"};
  TBonusAttribute FAgility{"Agility"};
  TBonusAttribute FWisdom{"Wisdom"};
  TRegeneratingAttribute FMana{"Mana"};
  TRegeneratingAttribute FHitpoints{"Hitpoints"};
  TRegeneratingAttribute FActionPoints{"Action Points"};
  TAttribute FMeleeAttack{"Melee Attack"};
  TAttribute FRangedAttack{"Ranged Attack"};
  TAttribute FPhysicalDefense{"Physical Defense"};
  TAttribute FMagicDefense{"Magic Defense"};
  TAttribute FMeleeDamage{"Melee Damage"};
  TAttribute FRangedDamage{"Ranged Damage"};
  TAttribute FRangedRange{"Ranged Range"};
  TAttribute FHealthRegeneration{"Health Regen."};
  TAttribute FManaRegeneration{"Mana Regen."};
  TAttribute FAPPerMove{"AP Per Move"};
  TAttribute FAPPerAttack{"AP Per Attack"};
  TAttribute FAPPerSpell{"AP Per Spell"};
  TAttribute FMeleeWeaponDamage{"Melee Weapon Damage"};
  TAttribute FRangedWeaponDamage{"Ranged Weapon Damage"};
  TAttribute FRangedWeaponRange{"Ranged Attack Range"};
  TAttribute FArmorRating{"Armor Rating"};
  TSkill FMeleeCombat{"Melee Combat"};
  TSkill FRangedCombat{"Ranged Combat"};
  TSkill FOrderMagic{"Order Magic"};
  TSkill FChaosMagic{"Chaos Magic"};
  TSkill FNatureMagic{"Nature Magic"};
  TSkill FDeathMagic{"Death Magic"};
  TSkill FSummoning{"Summoning"};
  TSkill FMeditation{"Meditation"};
  TSkill FEvasion{"Evasion"};
  TAbility FUndead{"Undead"};
  TAbility FEthereal{"Ethereal"};
  TAbility FFlying{"Flying"};
};

class TMinion : public TUnit {
public:
  // The catalog loader and Clone use this one: no owner.
  explicit TMinion(const std::string& AName);
  TMinion(const std::string& AName, THero* AOwner);
  static TMapPieceClass ClassInfo();

  THero* Owner() const { return FOwner; }
  // Joins the hero's minion list (which then owns this minion), leaving a previous owner's list.
  void SetOwner(THero* AOwner);

  void Killed(TUnit* Killer) override;
  void GainXP(int Value) override;
  void LevelUp(int Levels) override;

private:
  THero* FOwner = nullptr;
};

class THero : public TUnit {
public:
  explicit THero(const std::string& AName);
  ~THero() override;
  static TMapPieceClass ClassInfo();

  TMinionList* Minions() { return &FMinions; }
  int PendingLevels() const { return FPendingLevels; }

  void Killed(TUnit* Killer) override;
  void LevelUp(int Levels) override;

  // Opens the level-up window for a hero and a number of levels; the battle screen installs it.
  using TShowLevelUp = std::function<void(THero* Hero, int Levels)>;
  static void SetShowLevelUp(TShowLevelUp Handler);

private:
  TMinionList FMinions;
  int FPendingLevels = 0;
};
