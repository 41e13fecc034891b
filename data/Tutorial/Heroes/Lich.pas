{ The hero of Death: a sorcerer who outlived his own body. Frail, but
  wiser than any living mage, and no longer troubled by being dead. }
procedure OnSetUp(Hero: THero);
begin
  Hero.Constitution.Reset(10);
  Hero.Wisdom.Reset(16);
  Hero.DeathMagic.Reset(6);
  Hero.Meditation.Reset(4);
  Hero.Undead.Reset(True);
  { The set-up can run again on the same unit: learn each spell once. }
  if not Hero.SpellBook.HasObjectName('Drain Life') then
    Hero.SpellBook.AddObject(TSpell.Create('Drain Life', Hero));
  if not Hero.SpellBook.HasObjectName('Raise Dead') then
    Hero.SpellBook.AddObject(TSpell.Create('Raise Dead', Hero));
  if not Hero.SpellBook.HasObjectName('Terror') then
    Hero.SpellBook.AddObject(TSpell.Create('Terror', Hero));
  Hero.UpdateDerivedStats;
end;
