{ Order's champion from above: a winged blade that also knows the
  prayers of healing. }
procedure OnSetUp(Minion: TMinion);
begin
  Minion.Strength.Reset(12);
  Minion.Wisdom.Reset(14);
  Minion.MeleeCombat.Reset(3);
  Minion.OrderMagic.Reset(3);
  Minion.MeleeWeaponDamage.Reset(6);
  Minion.ArmorRating.Reset(2);
  { The set-up can run again on the same unit: learn each spell once. }
  if not Minion.SpellBook.HasObjectName('Heal') then
    Minion.SpellBook.AddObject(TSpell.Create('Heal', Minion));
  Minion.UpdateDerivedStats;
end;
