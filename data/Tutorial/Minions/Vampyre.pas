{ An undead noble who takes wing as a cloud of bats and feeds on
  whoever it catches. }
procedure OnSetUp(Minion: TMinion);
begin
  Minion.Strength.Reset(14);
  Minion.Agility.Reset(14);
  Minion.Intelligence.Reset(12);
  Minion.MeleeCombat.Reset(4);
  Minion.DeathMagic.Reset(2);
  Minion.MeleeWeaponDamage.Reset(5);
  Minion.Flying.Reset(True);
  { The set-up can run again on the same unit: learn each spell once. }
  if not Minion.SpellBook.HasObjectName('Drain Blood') then
    Minion.SpellBook.AddObject(TSpell.Create('Drain Blood', Minion));
  Minion.UpdateDerivedStats;
end;
