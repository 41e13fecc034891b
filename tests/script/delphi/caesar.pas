function Shift(const S: string; N: Integer): string;
var
  I: Integer;
  C: Char;
begin
  Result := S;
  for I := 1 to Length(S) do
  begin
    C := S[I];
    if C in ['A'..'Z'] then
      Result[I] := Chr(Ord('A') + (Ord(C) - Ord('A') + N + 26) mod 26)
    else if C in ['a'..'z'] then
      Result[I] := Chr(Ord('a') + (Ord(C) - Ord('a') + N + 26) mod 26);
  end;
end;

function OnlyFrom(const S: string; const Allowed: TSysCharSet): Boolean;
var I: Integer;
begin
  Result := True;
  for I := 1 to Length(S) do
    if not (S[I] in Allowed) then
    begin
      Result := False;
      Exit;
    end;
end;

var
  Plain, Secret: string;
  Key: Integer;
begin
  Plain := 'Attack at Dawn, Zebra!';
  for Key := 1 to 3 do
  begin
    Secret := Shift(Plain, Key * 5);
    WriteLn(Key, ' ', Secret, ' ', Shift(Secret, -Key * 5) = Plain);
  end;
  WriteLn(CharInSet(Plain[1], ['A'..'C']), ' ', OnlyFrom('hello', ['a'..'z']), ' ', OnlyFrom('Hello', ['a'..'z']), ' ', OnlyFrom('12-34', ['0'..'9', '-']));
end.
