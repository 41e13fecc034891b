{ Minions that fly: light bodies, quick wings, hard to pin down. }
procedure OnSetUp(Minion: TMinion);
begin
  Minion.Flying.Reset(True);
  Minion.Agility.Reset(13);
  Minion.Strength.Reset(9);
  Minion.Evasion.Reset(2);
  Minion.UpdateDerivedStats;
end;
