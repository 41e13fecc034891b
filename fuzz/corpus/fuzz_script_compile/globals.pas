var X: Integer; L: Int64; G, H, Depth: Integer; F: Double; Log: string;
procedure Show; begin Log := Log + IntToStr(G) + ','; end;
procedure Bump(var X: Integer); begin G := G + 100; X := X + 1; end;
procedure Swap(var A, B: Integer); var T: Integer; begin T := A; A := B; B := T; end;
function Count(N: Integer): Integer; begin Inc(Depth); if N = 0 then Result := Depth else Result := Count(N - 1); end;
procedure Fail; begin G := 77; raise Exception.Create('x'); end;
procedure Inner; begin Inc(H, 10); Swap(G, H); F := F * 2; end;
function Total: Integer; var I: Integer; begin Result := 0; for I := 1 to 4 do begin H := I; Show; Result := Result + G * H; end; end;
procedure Operators; begin
  X := -1000; L := -5000000000;
  WriteLn(IntToStr(X * 7) + ' ' + IntToStr(7 * X) + ' ' + IntToStr(X div 3) + ' ' + IntToStr(X div -3) + ' ' + IntToStr(X mod 7) + ' ' + IntToStr(X mod -7) + ' ' + IntToStr(X and 255) + ' ' + IntToStr(255 and X) + ' ' + IntToStr(X or 9) + ' ' + IntToStr(X xor 12));
  WriteLn(IntToStr(X shl 3) + ' ' + IntToStr(X shr 28) + ' ' + IntToStr(X div 16777216) + ' ' + IntToStr(X mod 8000000) + ' ' + IntToStr(X * 100000) + ' ' + IntToStr(X div 1) + ' ' + IntToStr(X mod 1) + ' ' + IntToStr(X div -1) + ' ' + IntToStr(X mod -1));
  WriteLn(IntToStr(X and $FFFFFF) + ' ' + IntToStr(X or $1000000) + ' ' + IntToStr(L and $FFFFFFFFFF));
  WriteLn(IntToStr(L * 3) + ' ' + IntToStr(L div 7) + ' ' + IntToStr(L mod 7) + ' ' + IntToStr(L shl 2) + ' ' + IntToStr(L shr 60) + ' ' + IntToStr(L and 4095) + ' ' + IntToStr(L xor 1) + ' ' + IntToStr(L div -1000));
end;
begin
  Operators;
  for G := 1 to 3 do Show;
  G := 5; Bump(G); H := 1; Swap(G, H);
  WriteLn(Log + ' ' + IntToStr(G) + ' ' + IntToStr(H));
  Depth := 0; WriteLn(IntToStr(Count(4)) + ' ' + IntToStr(Depth));
  try G := 1; Fail; except WriteLn('caught ' + IntToStr(G)); end;
  F := 1.5; Inner; Inner; WriteLn(IntToStr(G) + ' ' + IntToStr(H) + ' ' + FloatToStr(F));
  Log := ''; G := 3; WriteLn(IntToStr(Total) + ' ' + Log);
end.
