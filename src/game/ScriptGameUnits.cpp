/*
 * Offers attributes, abilities, spells, units, heroes, minions and their lists to scripts.
 * DeclareGameUnits writes the Pascal signatures for the compiler and BindGameUnits ties the same
 * names to C++ functions, so the two must change together. The attribute objects of a unit come
 * from tables that both halves walk through DeclareParts and BindParts, which keeps their names
 * and order equal. Unit and spell, and hero and minion, refer to each other, so TUnit and THero
 * are first declared by name alone. The parent classes TNamedObject, TNamedObjectList, TMapPiece
 * and TMapPieceList come from the GameUtility and GameBase interfaces.
 */
#include "ScriptGameUnits.h"

#include <string>
#include <utility>

#include "GamePlay.h"
#include "GameUnits.h"
#include "ScriptGameUtility.h"

namespace {

using enum TScriptPropertyAccess;

// The unit's attribute objects by class, in the order scripts see them (Ranged Range stays hidden).
template <class T>
using TUnitPart = std::pair<const char*, T* (TUnit::*)()>;

// Each entry pairs the script's property name with the getter that returns the object, so one new
// entry is both declared and bound. The element type must be the getter's return type, and here it
// gives scripts Bonus on top of the TAttribute members.
const TUnitPart<TBonusAttribute> BaseAttributes[] = {{"Strength", &TUnit::Strength},
                                                     {"Intelligence", &TUnit::Intelligence},
                                                     {"Constitution", &TUnit::Constitution},
                                                     {"Agility", &TUnit::Agility},
                                                     {"Wisdom", &TUnit::Wisdom}};
// Same element type as OtherValues, but a table of its own because Pools stand between the two in
// the order scripts see.
const TUnitPart<TAttribute> CombatValues[] = {{"MeleeAttack", &TUnit::MeleeAttack},
                                              {"RangedAttack", &TUnit::RangedAttack},
                                              {"PhysicalDefense", &TUnit::PhysicalDefense},
                                              {"MagicDefense", &TUnit::MagicDefense}};
// The TRegeneratingAttribute type is what gives these three Max, Regenerate and ChangeCurrent in
// scripts; the two regeneration rates are plain attributes in OtherValues.
const TUnitPart<TRegeneratingAttribute> Pools[] = {
    {"Mana", &TUnit::Mana}, {"Hitpoints", &TUnit::Hitpoints}, {"ActionPoints", &TUnit::ActionPoints}};
const TUnitPart<TAttribute> OtherValues[] = {{"HealthRegeneration", &TUnit::HealthRegeneration},
                                             {"ManaRegeneration", &TUnit::ManaRegeneration},
                                             {"MeleeDamage", &TUnit::MeleeDamage},
                                             {"RangedDamage", &TUnit::RangedDamage},
                                             {"APPerMove", &TUnit::APPerMove},
                                             {"APPerAttack", &TUnit::APPerAttack},
                                             {"APPerSpell", &TUnit::APPerSpell},
                                             {"MeleeWeaponDamage", &TUnit::MeleeWeaponDamage},
                                             {"RangedWeaponDamage", &TUnit::RangedWeaponDamage},
                                             {"RangedWeaponRange", &TUnit::RangedWeaponRange},
                                             {"ArmorRating", &TUnit::ArmorRating}};
// TSkill adds no script members, so a skill is used through those of TAttribute, as in
// Unit.Evasion.Total.
const TUnitPart<TSkill> Skills[] = {{"MeleeCombat", &TUnit::MeleeCombat}, {"RangedCombat", &TUnit::RangedCombat},
                                    {"OrderMagic", &TUnit::OrderMagic},   {"ChaosMagic", &TUnit::ChaosMagic},
                                    {"NatureMagic", &TUnit::NatureMagic}, {"DeathMagic", &TUnit::DeathMagic},
                                    {"Summoning", &TUnit::Summoning},     {"Meditation", &TUnit::Meditation},
                                    {"Evasion", &TUnit::Evasion}};
// TAbility does not descend from TAttribute: these have no Total, and a script asks
// Unit.Flying.HasAbility instead.
const TUnitPart<TAbility> Abilities[] = {
    {"Undead", &TUnit::Undead}, {"Ethereal", &TUnit::Ethereal}, {"Flying", &TUnit::Flying}};

// Taking the array by reference lets the compiler deduce its length N, so a longer table needs no
// change here. TypeName is plain text that nothing here checks against T, so the caller must pass
// the script class that matches the table's element type.
template <class T, size_t N>
void DeclareParts(TScriptClassDecl& Unit, const TUnitPart<T> (&Parts)[N], const char* TypeName) {
  // ReadOnly covers the reference alone: a script cannot replace Unit.Strength, yet it can still
  // call Unit.Strength.IncModifier(2) on the object behind it.
  for (const auto& part : Parts) Unit.AddProperty(part.first, TypeName, ReadOnly);
}

template <class T, size_t N>
void BindParts(TScriptClassBinding& Unit, const TUnitPart<T> (&Parts)[N]) {
  for (const auto& part : Parts) Unit.Property(part.first, part.second);
}

void DeclareGameUnits(TScriptCompiler& C) {
  // The values are read from the C++ constants, so scripts are compiled with the numbers the
  // program itself uses.
  const std::pair<const char*, int> constants[] = {
      {"RegenerationDivisor", RegenerationDivisor}, {"APPerGoDefault", APPerGoDefault},
      {"APPerFlyDefault", APPerFlyDefault},         {"APPerAttackDefault", APPerAttackDefault},
      {"APPerSpellDefault", APPerSpellDefault},     {"MaxUnitLevel", MaxUnitLevel}};
  for (const auto& [name, value] : constants) C.AddConstant(name, "LongInt", value);

  // No constructor is listed because the Create( AName ) of TNamedObject serves; BindGameUnits
  // still binds Create for the class, so that it builds a TAttribute.
  TScriptClassDecl attribute = C.AddClass("TAttribute", "TNamedObject");
  for (const char* method : {"Procedure Reset( Value : Integer)", "Procedure IncModifier( Value : Integer)",
                             "Procedure DecModifier( Value : Integer)"})
    attribute.AddMethod(method);
  attribute.AddProperty("Current", "Integer", ReadWrite);
  attribute.AddProperty("Modifier", "Integer", ReadOnly);
  attribute.AddProperty("Total", "Integer", ReadOnly);

  C.AddClass("TBonusAttribute", "TAttribute").AddProperty("Bonus", "Integer", ReadOnly);

  TScriptClassDecl pool = C.AddClass("TRegeneratingAttribute", "TAttribute");
  pool.AddMethod("Procedure Regenerate( RegenAttributeValue : Integer)");
  pool.AddMethod("Procedure ChangeCurrent( Amount : Integer)");
  pool.AddProperty("Max", "Integer", ReadWrite);

  C.AddClass("TSkill", "TAttribute");

  TScriptClassDecl ability = C.AddClass("TAbility", "TNamedObject");
  ability.AddMethod("Procedure Reset( ANatural : Boolean)");
  ability.AddMethod("Function HasAbility : Boolean");
  for (const char* name : {"Natural", "Given", "Taken"}) ability.AddProperty(name, "Boolean", ReadOnly);

  // Bare name for the signatures of TSpell, whose constructor takes a TUnit; TUnit in turn needs
  // TSpell and TSpellList for ActiveSpell and SpellBook, so its members have to wait for the
  // second AddClass, which also names the parent TMapPiece.
  C.AddClass("TUnit", "TObject");
  C.AddEnum("TSpellTarget", "( stSelf, stAlly, stEnemy, stEmptyCell )");
  C.AddEnum("TSpellCastType", "( ctTouch, ctTarget, ctArea )");

  TScriptClassDecl spell = C.AddClass("TSpell", "TNamedObject");
  spell.AddMethod("Constructor Create( const AName : string; ACaster : TUnit)");
  spell.AddMethod("Function AcceptsTarget( X, Y : Integer) : Boolean");

  // Redeclares only the lookup by name for TAbility; ObjectsByIndex is inherited and yields a
  // TNamedObject, unlike TSpellList below, which redeclares it for TSpell.
  TScriptClassDecl abilities = C.AddClass("TAbilityList", "TNamedObjectList");
  abilities.AddProperty("Objects", "TAbility string", ReadOnly);
  abilities.SetDefaultProperty("Objects");

  TScriptClassDecl spells = C.AddClass("TSpellList", "TNamedObjectList");
  spells.AddProperty("Objects", "TSpell string", ReadOnly);
  spells.SetDefaultProperty("Objects");
  spells.AddProperty("ObjectsByIndex", "TSpell Integer", ReadOnly);

  // Pascal numbers these 0, 1 and 2 in the order of the text, and the ActionPreference property
  // passes the type both ways, so the order must stay that of the C++ enumeration.
  C.AddEnum("TActionPreference", "( apMelee, apRanged, apSpell )");

  TScriptClassDecl unit = C.AddClass("TUnit", "TMapPiece");
  for (const char* method :
       {"Constructor Create( const AName : string)", "Procedure AttackMelee( Target : TUnit)",
        "Procedure AttackRanged( Target : TUnit)", "Procedure CastSpell( AX, AY : Integer)",
        "Procedure UpdateDerivedStats", "Procedure Killed( Killer : TUnit)", "Procedure GainXP( Value : Integer)",
        "Function IsAlly( AUnit : TUnit) : Boolean", "Function IsEnemy( AUnit : TUnit) : Boolean",
        "Function IsSamePlayer( AUnit : TUnit) : Boolean", "Function GetAttackRange : Integer",
        "Function AcceptsTarget( X, Y : Integer) : Boolean", "Function CanDoRangedAttack : Boolean",
        "Function CanCastSpells : Boolean"})
    unit.AddMethod(method);
  // An indexed property, result type first and index type second: ExperienceForLevels[3] hands 3
  // to a static function, so the answer does not depend on the unit it is asked of.
  unit.AddProperty("ExperienceForLevels", "Integer Integer", ReadOnly);
  unit.AddProperty("Player", "TNamedObject", ReadWrite);
  unit.AddProperty("XPValue", "Integer", ReadOnly);
  unit.AddProperty("CreatureLevel", "Integer", ReadOnly);
  unit.AddProperty("ActionPreference", "TActionPreference", ReadWrite);
  unit.AddProperty("ActiveSpell", "TSpell", ReadOnly);
  unit.AddProperty("Level", "Integer", ReadWrite);
  unit.AddProperty("Experience", "Integer", ReadOnly);
  unit.AddProperty("SpellBook", "TSpellList", ReadOnly);
  // The type names must match the tables' element types, and the calls keep the order used in
  // BindGameUnits.
  DeclareParts(unit, BaseAttributes, "TBonusAttribute");
  DeclareParts(unit, CombatValues, "TAttribute");
  DeclareParts(unit, Pools, "TRegeneratingAttribute");
  DeclareParts(unit, OtherValues, "TAttribute");
  DeclareParts(unit, Skills, "TSkill");
  DeclareParts(unit, Abilities, "TAbility");

  // THero is named early to break a circle: TMinion has an Owner of type THero, TMinionList holds
  // TMinion, and THero itself has Minions of type TMinionList.
  C.AddClass("THero", "TObject");

  TScriptClassDecl units = C.AddClass("TUnitList", "TMapPieceList");
  units.AddProperty("ObjectsByIndex", "TUnit Integer", ReadOnly);
  // Replaces the inherited default: Units[0] gives a TUnit by position, whereas a TMapPieceList
  // takes a name in brackets. Lookup by name stays possible through the inherited Objects, which
  // gives a TMapPiece.
  units.SetDefaultProperty("ObjectsByIndex");

  TScriptClassDecl minion = C.AddClass("TMinion", "TUnit");
  minion.AddMethod("Constructor Create( const AName : string; AOwner : THero)");
  minion.AddProperty("Owner", "THero", ReadOnly);

  TScriptClassDecl minions = C.AddClass("TMinionList", "TMapPieceList");
  minions.AddProperty("ObjectsByIndex", "TMinion Integer", ReadOnly);
  minions.SetDefaultProperty("ObjectsByIndex");

  TScriptClassDecl hero = C.AddClass("THero", "TUnit");
  hero.AddMethod("Constructor Create( const AName : string)");
  hero.AddProperty("Minions", "TMinionList", ReadOnly);

  TScriptClassDecl heroes = C.AddClass("THeroList", "TMapPieceList");
  heroes.AddProperty("ObjectsByIndex", "THero Integer", ReadOnly);
  heroes.SetDefaultProperty("ObjectsByIndex");
}

void BindGameUnits(TScriptImporter& I) {
  I.Add<TAttribute>("TAttribute", "TNamedObject")
      .Constructor("Create", &NewNamed<TAttribute>)
      .VirtualMethod("Reset", &TAttribute::Reset)
      .VirtualMethod("IncModifier", &TAttribute::IncModifier)
      .VirtualMethod("DecModifier", &TAttribute::DecModifier)
      .Property("Current", &TAttribute::Current, &TAttribute::SetCurrent)
      .Property("Modifier", &TAttribute::Modifier)
      .Property("Total", &TAttribute::GetTotal);

  I.Add<TBonusAttribute>("TBonusAttribute", "TAttribute")
      .Constructor("Create", &NewNamed<TBonusAttribute>)
      .Property("Bonus", &TBonusAttribute::Bonus);

  I.Add<TRegeneratingAttribute>("TRegeneratingAttribute", "TAttribute")
      .Constructor("Create", &NewNamed<TRegeneratingAttribute>)
      .Method("Regenerate", &TRegeneratingAttribute::Regenerate)
      .Method("ChangeCurrent", &TRegeneratingAttribute::ChangeCurrent)
      .Property("Max", &TRegeneratingAttribute::Max, &TRegeneratingAttribute::SetMax);

  I.Add<TSkill>("TSkill", "TAttribute").Constructor("Create", &NewNamed<TSkill>);

  I.Add<TAbility>("TAbility", "TNamedObject")
      .Constructor("Create", &NewNamed<TAbility>)
      .Method("Reset", &TAbility::Reset)
      .Method("HasAbility", &TAbility::HasAbility)
      .Property("Natural", &TAbility::Natural)
      .Property("Given", &TAbility::Given)
      .Property("Taken", &TAbility::Taken);

  // Needs a caster besides the name, so a lambda takes the place of NewNamed; its parameters keep
  // the order of the declared constructor, name first and caster second.
  I.Add<TSpell>("TSpell", "TNamedObject")
      .Constructor("Create", [](const std::string& AName, TUnit* ACaster) { return new TSpell(AName, ACaster); })
      .Method("AcceptsTarget", &TSpell::AcceptsTarget);

  I.Add<TAbilityList>("TAbilityList", "TNamedObjectList")
      .Constructor("Create", &NewList<TAbilityList>)
      .Property("Objects", [](TAbilityList* L, const std::string& Name) { return L->Objects(Name); });

  I.Add<TSpellList>("TSpellList", "TNamedObjectList")
      .Constructor("Create", &NewList<TSpellList>)
      .Property("Objects", [](TSpellList* L, const std::string& Name) { return L->Objects(Name); })
      .Property("ObjectsByIndex", [](TSpellList* L, int Index) { return L->ObjectsByIndex(Index); });

  // Held in a variable because the attribute tables are bound to the same class after the chain of
  // calls.
  TScriptClassBinding unit = I.Add<TUnit>("TUnit", "TMapPiece");
  unit.Constructor("Create", &NewNamed<TUnit>)
      .VirtualMethod("AttackMelee", &TUnit::AttackMelee)
      .VirtualMethod("AttackRanged", &TUnit::AttackRanged)
      .VirtualMethod("CastSpell", &TUnit::CastSpell)
      .VirtualMethod("UpdateDerivedStats", &TUnit::UpdateDerivedStats)
      .VirtualMethod("Killed", &TUnit::Killed)
      .VirtualMethod("GainXP", &TUnit::GainXP)
      .Method("IsAlly", &TUnit::IsAlly)
      .Method("IsEnemy", &TUnit::IsEnemy)
      .Method("IsSamePlayer", &TUnit::IsSamePlayer)
      .Method("GetAttackRange", &TUnit::GetAttackRange)
      .Method("AcceptsTarget", &TUnit::AcceptsTarget)
      .Method("CanDoRangedAttack", &TUnit::CanDoRangedAttack)
      .Method("CanCastSpells", &TUnit::CanCastSpells)
      .Property("ExperienceForLevels", [](TUnit*, int Level) { return TUnit::ExperienceForLevels(Level); })
      // Scripts see the player as a named object; only a player can be assigned.
      .Property(
          "Player", [](TUnit* U) -> TNamedObject* { return U->Player(); },
          [](TUnit* U, TNamedObject* APlayer) { U->SetPlayer(CheckedCast<TPlayer>(APlayer)); })
      .Property("XPValue", &TUnit::XPValue)
      .Property("CreatureLevel", &TUnit::CreatureLevel)
      .Property("ActionPreference", &TUnit::ActionPreference, &TUnit::SetActionPreference)
      .Property("ActiveSpell", &TUnit::ActiveSpell)
      .Property("Level", &TUnit::Level, &TUnit::SetLevel)
      .Property("Experience", &TUnit::Experience)
      .Property("SpellBook", &TUnit::SpellBook);
  BindParts(unit, BaseAttributes);
  BindParts(unit, CombatValues);
  BindParts(unit, Pools);
  BindParts(unit, OtherValues);
  BindParts(unit, Skills);
  BindParts(unit, Abilities);

  // The lambda calls the lookup on TUnitList itself, so that the element matches the TUnit
  // promised in the declaration; TMinionList and THeroList do the same for their kinds.
  I.Add<TUnitList>("TUnitList", "TMapPieceList")
      .Constructor("Create", &NewList<TUnitList>)
      .Property("ObjectsByIndex", [](TUnitList* L, int Index) { return L->ObjectsByIndex(Index); });

  // Takes the owning hero second, as the declared constructor does; Owner has no setter, so a
  // script names the owner at creation.
  I.Add<TMinion>("TMinion", "TUnit")
      .Constructor("Create",
                   [](const std::string& AName, THero* AOwner) { return new TMinion(AName, AOwner); })
      .Property("Owner", &TMinion::Owner);

  I.Add<TMinionList>("TMinionList", "TMapPieceList")
      .Constructor("Create", &NewList<TMinionList>)
      .Property("ObjectsByIndex", [](TMinionList* L, int Index) { return L->ObjectsByIndex(Index); });

  I.Add<THero>("THero", "TUnit")
      .Constructor("Create", &NewNamed<THero>)
      .Property("Minions", &THero::Minions);

  I.Add<THeroList>("THeroList", "TMapPieceList")
      .Constructor("Create", &NewList<THeroList>)
      .Property("ObjectsByIndex", [](THeroList* L, int Index) { return L->ObjectsByIndex(Index); });
}

}  // namespace

TScriptInterface ScriptGameUnitsInterface() { return {"GameUnits", DeclareGameUnits, BindGameUnits}; }
