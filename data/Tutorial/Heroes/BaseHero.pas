{ Every hero starts as a capable, well-rounded adventurer; the heroes
  further down the line only say what makes them different. }
procedure OnSetUp(Hero: THero);
begin
  Hero.Strength.Reset(12);
  Hero.Intelligence.Reset(12);
  Hero.Constitution.Reset(12);
  Hero.Agility.Reset(12);
  Hero.Wisdom.Reset(12);
  Hero.MeleeCombat.Reset(2);
  Hero.RangedCombat.Reset(1);
  Hero.Evasion.Reset(2);
  Hero.Meditation.Reset(1);
  Hero.MeleeWeaponDamage.Reset(5);
  Hero.ArmorRating.Reset(2);
  Hero.ActionPreference := apMelee;
  Hero.UpdateDerivedStats;
end;
