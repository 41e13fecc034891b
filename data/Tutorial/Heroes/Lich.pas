{ The hero of Death: a sorcerer who outlived his own body. Frail, but
  wiser than any living mage, and no longer troubled by being dead. }
procedure OnSetUp(Hero: THero);
begin
  Hero.Constitution.Reset(10);
  Hero.Wisdom.Reset(16);
  Hero.DeathMagic.Reset(6);
  Hero.Meditation.Reset(4);
  Hero.Undead.Reset(True);
  Hero.SpellBook.AddObject(TSpell.Create('Drain Life', Hero));
  Hero.SpellBook.AddObject(TSpell.Create('Raise Dead', Hero));
  Hero.SpellBook.AddObject(TSpell.Create('Terror', Hero));
  Hero.UpdateDerivedStats;
end;
