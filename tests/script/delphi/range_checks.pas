program RangeChecks;
// {$R+} checks what goes into an ordinal that may not hold it; {$R-} lets it wrap.
uses SysUtils;
{$R+}
type TSmall = 1..10; TColor = (Red, Green, Blue);
var I: Integer; B: Byte; S: TSmall; W: Word; C: TColor; L: Int64; Ch: Char; SI: ShortInt;
procedure TakeByte(X: Byte); begin WriteLn('took ', X); end;
// Checked values computed into temporaries, stored into locals.
procedure Locals;
var Q: QWord; L: Int64; C: Cardinal; N: Integer; T: TSmall;
begin
  L := 7;
  Q := L * 2;
  N := 3;
  C := N * 5;
  T := N * 3;
  WriteLn('locals ', Q, ' ', C, ' ', T);
  try T := N * 4; WriteLn('not here ', T); except on E: ERangeError do WriteLn('local subrange: ', E.Message); end;
end;
begin
  I := 300;
  try B := I; WriteLn('not here ', B); except on E: ERangeError do WriteLn('byte: ', E.Message); end;
  I := 11;
  try S := I; WriteLn('not here ', S); except on E: ERangeError do WriteLn('subrange: ', E.Message); end;
  I := 5; S := I; WriteLn('fits ', S);
  I := -1;
  try W := I; WriteLn('not here ', W); except on E: ERangeError do WriteLn('word: ', E.Message); end;
  L := 5000000000;
  try I := L; WriteLn('not here ', I); except on E: ERangeError do WriteLn('int64: ', E.Message); end;
  I := MaxInt;
  try I := I + 1; WriteLn('sum ', I); except on E: ERangeError do WriteLn('sum: ', E.Message); end;
  I := 3;
  try C := TColor(I); WriteLn('cast ', Ord(C)); except on E: ERangeError do WriteLn('cast: ', E.Message); end;
  try TakeByte(I * 100); except on E: ERangeError do WriteLn('param: ', E.Message); end;
  I := 200;
  try SI := I; WriteLn('not here ', SI); except on E: ERangeError do WriteLn('shortint: ', E.Message); end;
  Locals;
{$R-}
  I := 300; B := I; WriteLn('unchecked ', B);
end.
