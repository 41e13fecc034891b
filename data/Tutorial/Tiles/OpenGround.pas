{ Open ground; it walks like any other ground. }
procedure OnSetUp(MapTile: TMapTile);
begin
end;
