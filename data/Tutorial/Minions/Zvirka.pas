{ A small, bright-eyed forest critter: no match for anyone in a fair
  fight, which is why it never stands still long enough for one. }
procedure OnSetUp(Minion: TMinion);
begin
  Minion.Strength.Reset(7);
  Minion.Agility.Reset(16);
  Minion.MeleeCombat.Reset(2);
  Minion.Evasion.Reset(5);
  Minion.MeleeWeaponDamage.Reset(3);
  Minion.UpdateDerivedStats;
end;
