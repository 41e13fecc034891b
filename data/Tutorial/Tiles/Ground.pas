{ Firm ground: every unit may stand and walk here. }
procedure OnSetUp(MapTile: TMapTile);
begin
  MapTile.Walkable := True;
end;
