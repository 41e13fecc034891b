{ A frog the size of a pony: it leaps out of reach and lashes its
  tongue across two cells. }
procedure OnSetUp(Minion: TMinion);
begin
  Minion.Agility.Reset(13);
  Minion.Constitution.Reset(12);
  Minion.MeleeCombat.Reset(2);
  Minion.RangedCombat.Reset(2);
  Minion.Evasion.Reset(3);
  Minion.RangedWeaponDamage.Reset(3);
  Minion.RangedWeaponRange.Reset(2);
  Minion.UpdateDerivedStats;
end;
