{ A hooded shadow: blades pass through it, and its touch chills the
  blood. }
procedure OnSetUp(Minion: TMinion);
begin
  Minion.Ethereal.Reset(True);
  Minion.Agility.Reset(13);
  Minion.DeathMagic.Reset(3);
  Minion.Evasion.Reset(5);
  Minion.ArmorRating.Reset(0);
  { The set-up can run again on the same unit: learn each spell once. }
  if not Minion.SpellBook.HasObjectName('Chill') then
    Minion.SpellBook.AddObject(TSpell.Create('Chill', Minion));
  Minion.UpdateDerivedStats;
end;
