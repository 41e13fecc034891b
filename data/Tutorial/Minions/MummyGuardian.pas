{ A tomb guard wrapped in linen and old curses: slow, stubborn, and
  very hard to put down a second time. }
procedure OnSetUp(Minion: TMinion);
begin
  Minion.Strength.Reset(14);
  Minion.Constitution.Reset(16);
  Minion.Agility.Reset(7);
  Minion.MeleeCombat.Reset(3);
  Minion.MeleeWeaponDamage.Reset(6);
  Minion.ArmorRating.Reset(4);
  Minion.UpdateDerivedStats;
end;
