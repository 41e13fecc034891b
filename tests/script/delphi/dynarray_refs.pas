// Dynamic arrays are references: assignment shares, nil is the empty array (Default's value too), and a
// type's Create builds one from its elements.
type TIntArray = array of Integer; TRec = record A: TIntArray; S: string; end;
var A, B: TIntArray; I: Integer; R: TRec;
begin
  A := TIntArray.Create(7, 8, 9); WriteLn(Length(A), ' ', A[2]);
  B := A; B[0] := 100; WriteLn(A[0], ' ', B[0]);
  B := Copy(A); B[0] := 1; WriteLn(A[0], ' ', B[0]);
  WriteLn(A = nil, ' ', A <> nil);
  A := nil; WriteLn(A = nil, ' ', Length(A), ' ', High(A), ' ', Low(A));
  SetLength(A, 2); WriteLn(A <> nil, ' ', A[0] + A[1]);
  SetLength(A, 0); if A = nil then WriteLn('empty is nil');
  A := TIntArray.Create; WriteLn(Length(A));
  for I in TIntArray.Create(3, 1, 2) do Write(I);
  WriteLn;
  A := Default(TIntArray); R := Default(TRec); WriteLn(Length(A), ' ', Length(R.A), '[', R.S, ']');
end.
