{ Knee-deep water over gravel: the one place a river can be crossed. }
procedure OnSetUp(MapTile: TMapTile);
begin
  MapTile.Walkable := True;
end;
