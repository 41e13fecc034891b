{ Scenery: it is drawn over its tile and has no rules of its own;
  whether a cell can be entered is the tile's business. }
procedure OnSetUp(MapObject: TMapObject);
begin
end;
