procedure Scale(var A: array of Integer; K: Integer);
var I: Integer;
begin
  for I := Low(A) to High(A) do A[I] := A[I] * K;
end;
function Sum(const A: array of Integer): Integer;
var I: Integer;
begin
  Result := 0;
  for I := 0 to High(A) do Result := Result + A[I];
end;
var S: array[5..7] of Integer; D: array of Integer;
begin
  S[5] := 1; S[6] := 2; S[7] := 3;
  Scale(S, 10);
  WriteLn(IntToStr(S[5]) + ' ' + IntToStr(S[7]));
  SetLength(D, 2); D[0] := 4; D[1] := 5;
  Scale(D, 3);
  WriteLn(IntToStr(D[1]));
  WriteLn(IntToStr(Sum([1, 2, 3])) + ' ' + IntToStr(Sum(S)) + ' ' + IntToStr(Sum(D)));
end.
