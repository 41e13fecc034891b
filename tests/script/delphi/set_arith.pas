type
  TDigit = 0..9;
  TDigits = set of TDigit;

procedure Show(const Caption: string; S: TDigits);
var D: TDigit;
begin
  Write(Caption, ' = [');
  for D := 0 to 9 do
    if D in S then Write(D);
  WriteLn(']');
end;

function SymDiff(A, B: TDigits): TDigits;
begin
  Result := (A - B) + (B - A);
end;

var
  A, B, C: TDigits;
  I: Integer;
begin
  A := [1, 3, 5, 7, 9];
  B := [0..4];
  Show('A', A); Show('B', B);
  Show('A+B', A + B); Show('A*B', A * B); Show('A-B', A - B); Show('B-A', B - A);
  Show('A xor B', SymDiff(A, B));
  C := [];
  for I := 0 to 9 do
    if (I in A) <> (I in B) then C := C + [I];
  Show('C', C);
  WriteLn(C = SymDiff(A, B), ' ', SymDiff(A, A) = [], ' ', A + B = B + A, ' ', A * B = B * A);
  C := [0..9];
  for I := 9 downto 0 do
  begin
    C := C - [I];
    if C * A = [] then
    begin
      WriteLn('no odd below ', I);
      Break;
    end;
  end;
  Show('C', C);
end.
