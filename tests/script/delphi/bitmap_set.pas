type
  TBits = set of 0..63;
  TWide = set of 0..199;

function Card(S: TBits): Integer;
var I: Integer;
begin
  Result := 0;
  for I in S do Inc(Result);
end;

function CardW(const S: TWide): Integer;
var I: Integer;
begin
  Result := 0;
  for I in S do Inc(Result);
end;

var
  A, B: TBits;
  W, V: TWide;
  I, Lo, Hi: Integer;
begin
  A := [0, 63, 31, 32];
  B := [];
  for I := 0 to 63 do
    if I mod 7 = 0 then B := B + [I];
  WriteLn(Card(A), ' ', Card(B), ' ', Card(A + B), ' ', Card(A * B), ' ', 63 in B, ' ', 63 in A);
  Lo := 10; Hi := 20;
  W := [Lo..Hi, 199];
  Lo := 2 * Hi; Hi := 3 * Hi;
  W := W + [Lo..Hi];
  V := [];
  for I := 0 to 199 do
    if I mod 10 = 0 then Include(V, I);
  WriteLn(CardW(W), ' ', CardW(V), ' ', CardW(W * V), ' ', CardW(W - V), ' ', CardW(W + V));
  for I in W * V do Write(I, ' ');
  WriteLn;
  for I in A do Include(W, I);
  WriteLn(CardW(W), ' ', 63 in W, ' ', 64 in W, ' ', SizeOf(TBits), ' ', SizeOf(TWide));
end.
