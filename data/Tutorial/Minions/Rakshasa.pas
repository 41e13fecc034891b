{ A tiger-headed demon noble: cunning, fast, and as fond of tricks
  as of its claws. }
procedure OnSetUp(Minion: TMinion);
begin
  Minion.Strength.Reset(13);
  Minion.Agility.Reset(14);
  Minion.Intelligence.Reset(13);
  Minion.MeleeCombat.Reset(4);
  Minion.ChaosMagic.Reset(2);
  Minion.Evasion.Reset(3);
  Minion.MeleeWeaponDamage.Reset(6);
  { The set-up can run again on the same unit: learn each spell once. }
  if not Minion.SpellBook.HasObjectName('Illusion') then
    Minion.SpellBook.AddObject(TSpell.Create('Illusion', Minion));
  Minion.UpdateDerivedStats;
end;
