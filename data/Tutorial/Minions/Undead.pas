{ The risen dead: they feel no wounds, think little, and never rest. }
procedure OnSetUp(Minion: TMinion);
begin
  Minion.Undead.Reset(True);
  Minion.Constitution.Reset(12);
  Minion.Intelligence.Reset(6);
  Minion.Wisdom.Reset(6);
  Minion.Evasion.Reset(0);
  Minion.UpdateDerivedStats;
end;
