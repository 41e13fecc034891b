program Test;
const N = 10;
type TPoint = record X, Y: Integer; end;
var G: Integer; S: string;
function Fib(N: Integer): Integer;
begin
  if N < 2 then Result := N else Result := Fib(N - 1) + Fib(N - 2);
end;
procedure Swap(var A, B: Integer);
var T: Integer;
begin
  T := A; A := B; B := T;
end;
var I, J: Integer; P: TPoint; A: array[1..5] of Integer; D: array of string; L: TStringList;
begin
  WriteLn(IntToStr(Fib(20)));
  I := 3; J := 4; Swap(I, J); WriteLn(IntToStr(I) + ',' + IntToStr(J));
  for I := 1 to 5 do A[I] := I * I;
  G := 0; for I := Low(A) to High(A) do G := G + A[I];
  WriteLn('sum=' + IntToStr(G));
  P.X := 5; P.Y := 7; WriteLn(IntToStr(P.X * P.Y));
  SetLength(D, 3); D[0] := 'a'; D[2] := 'c'; WriteLn(D[0] + D[1] + D[2] + IntToStr(Length(D)));
  S := 'hello'; S[1] := 'J'; WriteLn(S + ' ' + UpperCase(S) + ' ' + Copy(S, 2, 3));
  case I of 1..5: WriteLn('low'); 6: WriteLn('six'); else WriteLn('other'); end;
  L := TStringList.Create;
  try
    L.Add('b'); L.Add('a'); L.Sorted := True;
    WriteLn(L[0] + L.Strings[1] + IntToStr(L.Count) + ' ' + L.CommaText);
  finally
    L.Free;
  end;
  try
    I := 0; J := 5 div I;
  except
    on E: Exception do WriteLn('caught ' + E.Message);
  end;
  WriteLn(Format('%d-%s-%x', [42, 'x', 255]));
  I := 0; while I < 10 do begin Inc(I); if I = 3 then Continue; if I > 5 then Break; end; WriteLn(IntToStr(I));
  repeat Dec(I) until I <= 0; WriteLn(IntToStr(I));
end.
