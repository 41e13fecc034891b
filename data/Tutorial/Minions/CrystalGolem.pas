{ A walking lattice of living crystal: slow and dull, but nearly
  impossible to break, and its fists land like hammers. }
procedure OnSetUp(Minion: TMinion);
begin
  Minion.Strength.Reset(16);
  Minion.Constitution.Reset(17);
  Minion.Agility.Reset(7);
  Minion.Intelligence.Reset(3);
  Minion.Wisdom.Reset(3);
  Minion.MeleeCombat.Reset(2);
  Minion.Evasion.Reset(0);
  Minion.MeleeWeaponDamage.Reset(7);
  Minion.ArmorRating.Reset(6);
  Minion.UpdateDerivedStats;
end;
