var
  Primes: set of Byte;
  I, J, N: Integer;
  Line: string;
begin
  Primes := [2..255];
  for I := 2 to 15 do
    if I in Primes then
    begin
      J := I * I;
      while J <= 255 do
      begin
        Exclude(Primes, J);
        J := J + I;
      end;
    end;
  N := 0;
  Line := '';
  for I := 0 to 255 do
    if I in Primes then
    begin
      Inc(N);
      Line := Line + IntToStr(I) + ' ';
      if N mod 10 = 0 then
      begin
        WriteLn(Line);
        Line := '';
      end;
    end;
  WriteLn(Line);
  WriteLn('count ', N);
  WriteLn(251 in Primes, ' ', 253 in Primes, ' ', 0 in Primes, ' ', 1 in Primes);
end.
