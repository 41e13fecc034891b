type
  TUpper = set of 'A'..'Z';
  TSmallInt = set of 0..15;
  TBig = set of 0..200;
var
  U: TUpper;
  C: Char;
  SI: TSmallInt;
  B: TBig;
  I: Integer;
function CountIn(const S: TSysCharSet): Integer;
var Ch: Char;
begin
  Result := 0;
  for Ch := #0 to #255 do
    if Ch in S then Inc(Result);
end;
function Bits(S: TSmallInt): Integer;
var I: Integer;
begin
  Result := 0;
  for I := 0 to 15 do
    if I in S then Result := Result or (1 shl I);
end;
begin
  U := ['A'..'E', 'Z'];
  WriteLn(CountIn(U), ' ', CountIn(U + ['a']), ' ', CountIn([]), ' ', CountIn(['0'..'9'] - ['5']));
  SI := [0, 3, 15];
  WriteLn(Bits(SI), ' ', Bits(SI + [1]), ' ', Bits([]), ' ', Bits([0..15]));
  B := [];
  for I := 0 to 20 do Include(B, I * 10);
  I := 0;
  for C := 'A' to 'Z' do
    if C in U then Inc(I);
  WriteLn(I, ' ', 200 in B, ' ', 190 in B, ' ', 195 in B);
  B := B - [0..100];
  for I := 0 to 200 do
    if I in B then Write(I, ' ');
  WriteLn;
  if B = [110, 120, 130, 140, 150, 160, 170, 180, 190, 200] then WriteLn('equal');
  if [110..200] >= B then WriteLn('superset');
  if not (B <= [110..199]) then WriteLn('not subset');
end.
