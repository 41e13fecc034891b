program generic_owning_lists;
uses SysUtils, Generics.Collections;
type TItem = class destructor Destroy; override; end;
var Freed: Integer; L: TObjectList<TItem>; D: TDictionary<Integer, string>; It: TItem;
destructor TItem.Destroy; begin Inc(Freed); inherited Destroy; end;
begin
  L := TObjectList<TItem>.Create(False);
  It := TItem.Create;
  L.Add(It);
  L.Clear;
  WriteLn(Freed, L.OwnsObjects);
  L.Free;
  It.Free;
  WriteLn(Freed);
  D := TDictionary<Integer, string>.Create(64);
  D.Add(1, 'one');
  WriteLn(D[1], D.Count);
  D.Free;
end.
