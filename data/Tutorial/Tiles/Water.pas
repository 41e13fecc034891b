{ Deep water: nobody wades through it. }
procedure OnSetUp(MapTile: TMapTile);
begin
  MapTile.Walkable := False;
end;
