{ Heroes who win with spells: sharper minds, frailer bodies,
  a staff instead of a blade and no armour to hinder the hands. }
procedure OnSetUp(Hero: THero);
begin
  Hero.Strength.Reset(9);
  Hero.Intelligence.Reset(15);
  Hero.Wisdom.Reset(14);
  Hero.Meditation.Reset(3);
  Hero.MeleeWeaponDamage.Reset(3);
  { A bolt from the staff, for targets not worth a spell. }
  Hero.RangedCombat.Reset(2);
  Hero.RangedWeaponDamage.Reset(4);
  Hero.RangedWeaponRange.Reset(4);
  Hero.ArmorRating.Reset(0);
  Hero.ActionPreference := apSpell;
  Hero.UpdateDerivedStats;
end;
