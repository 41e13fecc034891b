{ Every minion starts as an average soldier: a plain weapon, a little
  armour, and the will to walk up to the enemy and hit it. }
procedure OnSetUp(Minion: TMinion);
begin
  Minion.Strength.Reset(10);
  Minion.Intelligence.Reset(10);
  Minion.Constitution.Reset(10);
  Minion.Agility.Reset(10);
  Minion.Wisdom.Reset(10);
  Minion.MeleeCombat.Reset(1);
  Minion.Evasion.Reset(1);
  Minion.MeleeWeaponDamage.Reset(4);
  Minion.ArmorRating.Reset(1);
  Minion.ActionPreference := apMelee;
  Minion.UpdateDerivedStats;
end;
