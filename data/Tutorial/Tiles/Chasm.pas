{ A crack in the earth too wide to jump. }
procedure OnSetUp(MapTile: TMapTile);
begin
  MapTile.Walkable := False;
end;
