{ The hero of Chaos: a summoner who trades safety for fire. Tougher than
  other casters, because the pacts he makes leave scars. }
procedure OnSetUp(Hero: THero);
begin
  Hero.Constitution.Reset(14);
  Hero.Wisdom.Reset(11);
  Hero.ChaosMagic.Reset(5);
  Hero.Summoning.Reset(4);
  Hero.MeleeCombat.Reset(3);
  Hero.SpellBook.AddObject(TSpell.Create('Hellfire', Hero));
  Hero.SpellBook.AddObject(TSpell.Create('Summon Imp', Hero));
  Hero.UpdateDerivedStats;
end;
