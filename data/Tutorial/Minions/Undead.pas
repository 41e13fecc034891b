{ The risen dead: tough, slow of thought, and never tired. }
procedure OnSetUp(Minion: TMinion);
begin
  Minion.Undead.Reset(True);
  Minion.Constitution.Reset(12);
  Minion.Intelligence.Reset(6);
  Minion.Evasion.Reset(0);
  Minion.UpdateDerivedStats;
end;
