type
  PInt = ^Integer;
  TCell = record
    V: Integer;
    Link: PInt;
  end;
const
  NoInt: PInt = nil;
var
  Cells: array[1..3] of TCell;
  Ptrs: array of PInteger;
  I, Total: Integer;
  Vals: array[1..3] of Integer;
begin
  WriteLn(NoInt = nil, ' ', Assigned(NoInt));
  for I := 1 to 3 do
  begin
    Vals[I] := I * 100;
    Cells[I].V := I;
    Cells[I].Link := @Vals[I];
  end;
  SetLength(Ptrs, 3);
  for I := 0 to 2 do Ptrs[I] := Cells[I + 1].Link;
  Total := 0;
  for I := 0 to High(Ptrs) do Total := Total + Ptrs[I]^;
  WriteLn(Total);
  Cells[2].Link^ := 7;
  WriteLn(Vals[2], ' ', Ptrs[1]^);
  WriteLn(SizeOf(Pointer), ' ', SizeOf(PInt), ' ', Ptrs[0] <> Ptrs[1]);
end.
