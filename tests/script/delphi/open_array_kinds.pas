type
  TItem = record
    Name: string;
    Price: Double;
    Qty: Integer;
  end;
  TGrid = array[0..2] of array[0..2] of Integer;

function Cost(const Items: array of TItem): Double;
var I: Integer;
begin
  Result := 0;
  for I := Low(Items) to High(Items) do Result := Result + Items[I].Price * Items[I].Qty;
end;

procedure Restock(var Items: array of TItem; Amount: Integer);
var I: Integer;
begin
  for I := 0 to High(Items) do
    if Items[I].Qty < 2 then Items[I].Qty := Items[I].Qty + Amount;
end;

function Longest(const Words: array of string): string;
var W: string;
begin
  Result := '';
  for W in Words do
    if Length(W) > Length(Result) then Result := W;
end;

procedure Upcase(var Words: array of string);
var I: Integer;
begin
  for I := 0 to High(Words) do Words[I] := UpperCase(Words[I]);
end;

function Average(const A: array of Double): Double;
var I: Integer;
begin
  Result := 0;
  if Length(A) = 0 then Exit;
  for I := 0 to High(A) do Result := Result + A[I];
  Result := Result / Length(A);
end;

function CountChar(const A: array of Char; C: Char): Integer;
var I: Integer;
begin
  Result := 0;
  for I := 0 to High(A) do
    if A[I] = C then Inc(Result);
end;

procedure ClearRows(var Rows: array of TGrid);
var I, R, C: Integer;
begin
  for I := 0 to High(Rows) do
    for R := 0 to 2 do
      for C := 0 to 2 do
        Rows[I][R][C] := I * 100 + R * 10 + C;
end;

function Trace(const G: TGrid): Integer;
var I: Integer;
begin
  Result := 0;
  for I := 0 to 2 do Result := Result + G[I][I];
end;

function MaxOf(const A: array of Integer): Integer;
var I: Integer;
begin
  Result := A[0];
  for I := 1 to High(A) do
    if A[I] > Result then Result := A[I];
end;

function SumTail(const A: array of Integer; From: Integer): Integer;
begin
  if From > High(A) then Result := 0 else Result := A[From] + SumTail(A, From + 1);
end;

var
  Stock: array[1..3] of TItem;
  Words: array of string;
  Fixed: array['a'..'c'] of string;
  Chars: array[0..5] of Char;
  Grids: array[1..2] of TGrid;
  Nums: array[-2..2] of Integer;
  I: Integer;
begin
  Stock[1].Name := 'apple'; Stock[1].Price := 0.5; Stock[1].Qty := 10;
  Stock[2].Name := 'pear'; Stock[2].Price := 0.75; Stock[2].Qty := 1;
  Stock[3].Name := 'fig'; Stock[3].Price := 2; Stock[3].Qty := 0;
  WriteLn(FloatToStr(Cost(Stock)));
  Restock(Stock, 5);
  WriteLn(IntToStr(Stock[2].Qty) + ' ' + IntToStr(Stock[3].Qty) + ' ' + FloatToStr(Cost(Stock)));
  SetLength(Words, 3);
  Words[0] := 'one'; Words[1] := 'three'; Words[2] := 'seven';
  WriteLn(Longest(Words) + ' ' + Longest(['a', 'bcd', 'ef']) + ' [' + Longest([]) + ']');
  Upcase(Words);
  WriteLn(Words[0] + Words[2]);
  Fixed['a'] := 'x'; Fixed['b'] := 'yy'; Fixed['c'] := 'z';
  Upcase(Fixed);
  WriteLn(Fixed['a'] + Fixed['b'] + Fixed['c'] + ' ' + Longest(Fixed));
  WriteLn(FloatToStr(Average([1.5, 2.5, 3.5])) + ' ' + FloatToStr(Average([])));
  for I := 0 to 5 do Chars[I] := Chr(Ord('a') + I mod 3);
  WriteLn(IntToStr(CountChar(Chars, 'b')) + ' ' + IntToStr(CountChar(['x', 'b', 'b'], 'b')));
  ClearRows(Grids);
  WriteLn(IntToStr(Grids[1][1][2]) + ' ' + IntToStr(Grids[2][2][1]) + ' ' + IntToStr(Trace(Grids[2])));
  for I := -2 to 2 do Nums[I] := I * I - I;
  WriteLn(IntToStr(MaxOf(Nums)) + ' ' + IntToStr(SumTail(Nums, 0)) + ' ' + IntToStr(MaxOf([3, 9, 2])));
end.
