{ Three heads, one temper. Slow to move, terrible to stand next to,
  and a wound on one neck hardly slows the others. }
procedure OnSetUp(Minion: TMinion);
begin
  Minion.Strength.Reset(15);
  Minion.Constitution.Reset(18);
  Minion.Agility.Reset(8);
  Minion.MeleeCombat.Reset(3);
  Minion.MeleeWeaponDamage.Reset(8);
  Minion.ArmorRating.Reset(3);
  Minion.UpdateDerivedStats;
end;
