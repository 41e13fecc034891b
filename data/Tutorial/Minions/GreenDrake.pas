{ A young dragon of the deep woods: it would rather breathe fire from
  three cells away than bite. }
procedure OnSetUp(Minion: TMinion);
begin
  Minion.Strength.Reset(14);
  Minion.Constitution.Reset(13);
  Minion.RangedCombat.Reset(3);
  Minion.RangedWeaponDamage.Reset(7);
  Minion.RangedWeaponRange.Reset(3);
  Minion.ArmorRating.Reset(3);
  Minion.ActionPreference := apRanged;
  Minion.UpdateDerivedStats;
end;
