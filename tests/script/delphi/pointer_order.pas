var
  A: array[1..6] of Integer;
  P, Last: PInteger;
  S: string;
  C, E: PChar;
  I, Sum: Integer;
begin
  for I := 1 to 6 do A[I] := I;
  P := @A[1];
  Last := @A[6];
  Sum := 0;
  while P <= Last do
  begin
    Sum := Sum + P^;
    Inc(P, 2);
  end;
  WriteLn(Sum, ' ', P > Last, ' ', P - Last);
  S := 'reverse';
  C := PChar(S);
  E := C + Length(S) - 1;
  while E >= C do
  begin
    Write(E^);
    Dec(E);
  end;
  WriteLn;
end.
