function Reversed(const S: string): string;
var Src, Dst: PChar; I: Integer;
begin
  SetLength(Result, Length(S));
  if S = '' then Exit;
  Src := PChar(S);
  Dst := PChar(Result);
  Inc(Dst, Length(S) - 1);
  for I := 1 to Length(S) do
  begin
    Dst^ := Src^;
    Inc(Src);
    Dec(Dst);
  end;
end;

procedure UpperInPlace(var S: string);
var P: PChar;
begin
  UniqueString(S);
  P := PChar(S);
  while P^ <> #0 do
  begin
    P^ := UpCase(P^);
    Inc(P);
  end;
end;

var
  T: string;
begin
  WriteLn(Reversed('pointers'));
  WriteLn(Reversed(''), '|');
  T := 'mixed Case';
  T := T + '!';
  UpperInPlace(T);
  WriteLn(T);
end.
