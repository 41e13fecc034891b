var r: Double; c: Integer; i: Integer;
const T: array[0..8] of string = ('12.5', '12.5x', '', ' 3', '1e3', '.5', '5.', '-2.5E-2', '1,5');
begin
  for i := 0 to 8 do begin r := 99; Val(T[i], r, c); WriteLn('[', T[i], '] ', r:0:4, ' ', c); end;
end.
