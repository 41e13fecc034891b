program RangeChecksOfIncDecChr;
// {$R+} also checks Inc, Dec (of variables and var parameters) and Chr.
uses SysUtils;
{$R+}
type TColor = (Red, Green, Blue);
var I: Integer; C: TColor; W: Word; S: ShortInt;
procedure Bump(var N: Integer); begin Inc(N); end;
begin
  I := MaxInt;
  try Inc(I); WriteLn('inc int ', I); except on E: ERangeError do WriteLn('inc int: ', E.Message); end;
  C := Blue;
  try Inc(C); WriteLn('inc enum ', Ord(C)); except on E: ERangeError do WriteLn('inc enum: ', E.Message); end;
  W := 0;
  try Dec(W); WriteLn('dec word ', W); except on E: ERangeError do WriteLn('dec word: ', E.Message); end;
  S := 100;
  try Inc(S, 100); WriteLn('inc shortint ', S); except on E: ERangeError do WriteLn('inc shortint: ', E.Message); end;
  I := MaxInt;
  try Bump(I); WriteLn('bump ', I); except on E: ERangeError do WriteLn('bump: ', E.Message); end;
  I := 65;
  WriteLn(Chr(I));
  try WriteLn(Chr(I + 300)); except on E: ERangeError do WriteLn('chr: ', E.Message); end;
end.
