{ The hero of Nature: quick, sure-footed and deadly with the long bow.
  Prefers to shoot; a little druid lore keeps her alive in the wild. }
procedure OnSetUp(Hero: THero);
begin
  Hero.Strength.Reset(13);
  Hero.Agility.Reset(16);
  Hero.Wisdom.Reset(13);
  Hero.RangedCombat.Reset(5);
  Hero.NatureMagic.Reset(2);
  Hero.Evasion.Reset(3);
  Hero.MeleeWeaponDamage.Reset(4);
  Hero.RangedWeaponDamage.Reset(6);
  Hero.RangedWeaponRange.Reset(6);
  Hero.ArmorRating.Reset(1);
  { The set-up can run again on the same unit: learn each spell once. }
  if not Hero.SpellBook.HasObjectName('Entangle') then
    Hero.SpellBook.AddObject(TSpell.Create('Entangle', Hero));
  Hero.ActionPreference := apRanged;
  Hero.UpdateDerivedStats;
end;
