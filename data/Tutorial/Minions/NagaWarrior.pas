{ Order's front line: serpent-bodied guards in gilded scale with long
  tridents, trained to hold a line. }
procedure OnSetUp(Minion: TMinion);
begin
  Minion.Strength.Reset(13);
  Minion.Agility.Reset(12);
  Minion.MeleeCombat.Reset(3);
  Minion.MeleeWeaponDamage.Reset(6);
  Minion.ArmorRating.Reset(3);
  Minion.UpdateDerivedStats;
end;
