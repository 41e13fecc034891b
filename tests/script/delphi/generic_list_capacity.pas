program generic_list_capacity;
uses SysUtils, Generics.Collections;
var L: TList<Integer>; I: SizeInt; Found: Boolean;
begin
  L := TList<Integer>.Create;
  L.AddRange([1, 3, 5, 7, 9]);
  Found := L.BinarySearch(7, I); WriteLn(Found, ' ', I);
  Found := L.BinarySearch(4, I); WriteLn(Found, ' ', I);
  Found := L.BinarySearch(0, I); WriteLn(Found, ' ', I);
  Found := L.BinarySearch(10, I); WriteLn(Found, ' ', I);
  L.Count := 7; WriteLn(L.Count, ' ', L[6]);
  L.Count := 2; WriteLn(L.Count, ' ', L.Last);
  L.Capacity := 100; WriteLn(L.Capacity >= 100, ' ', L.Count);
  L.TrimExcess; WriteLn(L.Capacity, ' ', L.Count);
  L.Free;
end.
