{ The hero of Order: a master of light and wards who keeps his distance
  and mends his allies between volleys. }
procedure OnSetUp(Hero: THero);
begin
  Hero.Intelligence.Reset(17);
  Hero.OrderMagic.Reset(5);
  Hero.Summoning.Reset(1);
  Hero.SpellBook.AddObject(TSpell.Create('Lance of Light', Hero));
  Hero.SpellBook.AddObject(TSpell.Create('Ward', Hero));
  Hero.SpellBook.AddObject(TSpell.Create('Heal', Hero));
  Hero.UpdateDerivedStats;
end;
