var
  S: string;
  P, E: PChar;
  N: Integer;
  C: Char;
begin
  S := 'Hello, World';
  P := PChar(S);
  N := 0;
  while P^ <> #0 do
  begin
    if P^ = 'o' then Inc(N);
    Inc(P);
  end;
  WriteLn('o count ', N);
  P := PChar(S);
  WriteLn(P);
  WriteLn(P[0], P[4]);
  Inc(P, 7);
  WriteLn(P);
  WriteLn(Length(P));
  P := 'literal';
  WriteLn(P, ' ', Length(P));
  S := P;
  WriteLn(S);
  C := 'z';
  P := @C;
  WriteLn(P^);
  P := PChar(S);
  E := P;
  while E^ <> #0 do Inc(E);
  WriteLn(E - P);
  WriteLn('concat ' + P);
end.
