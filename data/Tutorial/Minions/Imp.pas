{ A spiteful little devil: too weak to brawl, so it flits about and
  throws fire from a safe distance. }
procedure OnSetUp(Minion: TMinion);
begin
  Minion.Strength.Reset(7);
  Minion.Agility.Reset(15);
  Minion.ChaosMagic.Reset(3);
  Minion.MeleeWeaponDamage.Reset(2);
  Minion.RangedCombat.Reset(2);
  Minion.RangedWeaponDamage.Reset(3);
  Minion.RangedWeaponRange.Reset(3);
  { The set-up can run again on the same unit: learn each spell once. }
  if not Minion.SpellBook.HasObjectName('Firebolt') then
    Minion.SpellBook.AddObject(TSpell.Create('Firebolt', Minion));
  Minion.ActionPreference := apSpell;
  Minion.UpdateDerivedStats;
end;
