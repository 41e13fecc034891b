{ Animals and monsters: strong, simple minds, claws and fangs instead of
  forged weapons, and a hide instead of armour. }
procedure OnSetUp(Minion: TMinion);
begin
  Minion.Strength.Reset(12);
  Minion.Intelligence.Reset(4);
  Minion.MeleeWeaponDamage.Reset(5);
  Minion.ArmorRating.Reset(0);
  Minion.UpdateDerivedStats;
end;
