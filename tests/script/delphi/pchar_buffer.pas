var
  Buf: array[0..15] of Char;
  P: PChar;
  I: Integer;
  S: string;

function MyStrLen(P: PChar): Integer;
begin
  Result := 0;
  while P[Result] <> #0 do Inc(Result);
end;

procedure Upper(P: PChar);
begin
  while P^ <> #0 do
  begin
    if (P^ >= 'a') and (P^ <= 'z') then P^ := Chr(Ord(P^) - 32);
    Inc(P);
  end;
end;

begin
  S := 'pascal';
  for I := 1 to Length(S) do Buf[I - 1] := S[I];
  Buf[Length(S)] := #0;
  P := @Buf[0];
  WriteLn(MyStrLen(P));
  Upper(P);
  WriteLn(P);
  WriteLn(string(P));
  P := @Buf[3];
  WriteLn(P);
  P := PChar('ab') ;
  WriteLn(MyStrLen(P), MyStrLen('hello'));
end.
