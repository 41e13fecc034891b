{ Molten rock: certain death for anything that steps on it. }
procedure OnSetUp(MapTile: TMapTile);
begin
  MapTile.Walkable := False;
end;
