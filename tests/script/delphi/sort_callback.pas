type
  TCompare = function(A, B: Integer): Integer;

function Ascending(A, B: Integer): Integer;
begin
  Result := A - B;
end;

function Descending(A, B: Integer): Integer;
begin
  Result := B - A;
end;

function ByLastDigit(A, B: Integer): Integer;
begin
  Result := (A mod 10) - (B mod 10);
  if Result = 0 then Result := A - B;
end;

procedure BubbleSort(var A: array of Integer; Cmp: TCompare);
var
  I, J, T: Integer;
begin
  for I := High(A) downto Low(A) + 1 do
    for J := Low(A) to I - 1 do
      if Cmp(A[J], A[J + 1]) > 0 then
      begin
        T := A[J];
        A[J] := A[J + 1];
        A[J + 1] := T;
      end;
end;

procedure QuickSort(var A: array of Integer; L, R: Integer; Cmp: TCompare);
var
  I, J, P, T: Integer;
begin
  repeat
    I := L;
    J := R;
    P := A[(L + R) div 2];
    repeat
      while Cmp(A[I], P) < 0 do Inc(I);
      while Cmp(A[J], P) > 0 do Dec(J);
      if I <= J then
      begin
        T := A[I]; A[I] := A[J]; A[J] := T;
        Inc(I);
        Dec(J);
      end;
    until I > J;
    if L < J then QuickSort(A, L, J, Cmp);
    L := I;
  until I >= R;
end;

function Show(const A: array of Integer): string;
var
  I: Integer;
begin
  Result := '';
  for I := 0 to High(A) do
  begin
    if I > 0 then Result := Result + ',';
    Result := Result + IntToStr(A[I]);
  end;
end;

function IsSorted(const A: array of Integer; Cmp: TCompare): Boolean;
var
  I: Integer;
begin
  Result := True;
  for I := 1 to High(A) do
    if Cmp(A[I - 1], A[I]) > 0 then Exit(False);
end;

var
  S: array[10..17] of Integer;
  D: array of Integer;
  I: Integer;
  Order: TCompare;
begin
  S[10] := 53; S[11] := 7; S[12] := 21; S[13] := 99; S[14] := 14; S[15] := 3; S[16] := 68; S[17] := 41;
  BubbleSort(S, Ascending);
  WriteLn(Show(S));
  BubbleSort(S, Descending);
  WriteLn(Show(S));
  SetLength(D, 12);
  for I := 0 to 11 do D[I] := (I * 37 + 11) mod 50;
  WriteLn(Show(D));
  Order := ByLastDigit;
  QuickSort(D, 0, High(D), Order);
  WriteLn(Show(D));
  if IsSorted(D, Order) then WriteLn('sorted by last digit');
  if not IsSorted(D, Ascending) then WriteLn('not ascending');
  QuickSort(D, Low(D), High(D), @Ascending);
  WriteLn(Show(D), ' ', IsSorted(D, Ascending));
end.
