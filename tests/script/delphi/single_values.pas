var S: Single; A: array[1..3] of Single; I: Integer; Sum: Single; D: Double;
function Half(X: Single): Single;
begin
  Result := X / 2;
end;
begin
  S := 0.1;
  WriteLn(FloatToStr(S), ' ', Format('%.3f', [S]), ' ', S:0:3, ' ', FloatToStr(Half(S)));
  Sum := 0;
  for I := 1 to 3 do
  begin
    A[I] := I / 7;
    Sum := Sum + A[I];
  end;
  WriteLn(Sum, ' ', Sum:0:6, ' ', Half(3));
  D := Sum;
  WriteLn(D:0:10, ' ', SizeOf(S), ' ', SizeOf(A));
end.
