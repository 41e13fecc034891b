{ The hero of Order: a master of light and wards who keeps his distance
  and mends his allies between volleys. }
procedure OnSetUp(Hero: THero);
begin
  Hero.Intelligence.Reset(17);
  Hero.OrderMagic.Reset(5);
  Hero.Summoning.Reset(1);
  { The set-up can run again on the same unit: learn each spell once. }
  if not Hero.SpellBook.HasObjectName('Lance of Light') then
    Hero.SpellBook.AddObject(TSpell.Create('Lance of Light', Hero));
  if not Hero.SpellBook.HasObjectName('Ward') then
    Hero.SpellBook.AddObject(TSpell.Create('Ward', Hero));
  if not Hero.SpellBook.HasObjectName('Heal') then
    Hero.SpellBook.AddObject(TSpell.Create('Heal', Hero));
  Hero.UpdateDerivedStats;
end;
