{ Water and worse: no footing, so no unit may stand here. }
procedure OnSetUp(MapTile: TMapTile);
begin
  MapTile.Walkable := False;
end;
