var S, T: string; A, B: array of Integer; X: Integer;
begin
  S := 'hello'; T := S; T[1] := 'j'; WriteLn(S + ' ' + T);
  S := 'abc'; T := S; S[2] := T[3]; WriteLn(S + ' ' + T);
  SetLength(A, 2); A[0] := 1; B := A; SetLength(B, 3); B[0] := 7;
  WriteLn(IntToStr(A[0]) + ' ' + IntToStr(B[0]) + ' ' + IntToStr(Length(A)));
  X := 5;
  if 3 < X then WriteLn('3<X');
  if 10 > X then WriteLn('10>X');
  if 5 <= X then WriteLn('5<=X');
end.
