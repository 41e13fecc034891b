var C: Char; N: Integer; S: set of Char;
begin
  N := 0;
  S := ['x'];
  for C := #0 to #255 do
    if C in ['a'..'z'] + ['0'..'9'] then Inc(N);
  WriteLn(N);
  N := 0;
  for C := #0 to #255 do
    if C in ['a'..'z'] - ['b'] + S then Inc(N);
  WriteLn(N);
  N := 0;
  for C := #0 to #255 do
    if (C in ['a'..'c']) and not (C in ['b']) then Inc(N);
  WriteLn(N, ' ', 'q' in ['a'..'z'] * ['p'..'r']);
end.
