{ A tile can be walked on unless a script further down says otherwise. }
procedure OnSetUp(MapTile: TMapTile);
begin
  MapTile.Walkable := True;
end;
