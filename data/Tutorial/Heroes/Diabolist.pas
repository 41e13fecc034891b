{ The hero of Chaos: a summoner who trades safety for fire. Tougher than
  other casters, because the pacts he makes leave scars. }
procedure OnSetUp(Hero: THero);
begin
  Hero.Constitution.Reset(14);
  Hero.Wisdom.Reset(11);
  Hero.ChaosMagic.Reset(5);
  Hero.Summoning.Reset(4);
  Hero.MeleeCombat.Reset(3);
  { The set-up can run again on the same unit: learn each spell once. }
  if not Hero.SpellBook.HasObjectName('Hellfire') then
    Hero.SpellBook.AddObject(TSpell.Create('Hellfire', Hero));
  if not Hero.SpellBook.HasObjectName('Summon Imp') then
    Hero.SpellBook.AddObject(TSpell.Create('Summon Imp', Hero));
  Hero.UpdateDerivedStats;
end;
