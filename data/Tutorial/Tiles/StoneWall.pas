{ The ruin's old walls still stand where they are not broken. }
procedure OnSetUp(MapTile: TMapTile);
begin
  MapTile.Walkable := False;
end;
