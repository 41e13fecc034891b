{ Walls and drops: they stop movement and block the line of sight. }
procedure OnSetUp(MapTile: TMapTile);
begin
  MapTile.Walkable := False;
end;
