type
  TIntMap = function(X: Integer): Integer;
  TIntPred = function(X: Integer): Boolean;
  TIntFold = function(Acc, X: Integer): Integer;
  TIntArray = array of Integer;

function Square(X: Integer): Integer; begin Result := X * X; end;
function Negate(X: Integer): Integer; begin Result := -X; end;
function IsEven(X: Integer): Boolean; begin Result := X mod 2 = 0; end;
function IsPositive(X: Integer): Boolean; begin Result := X > 0; end;
function Plus(Acc, X: Integer): Integer; begin Result := Acc + X; end;
function Times(Acc, X: Integer): Integer; begin Result := Acc * X; end;
function Biggest(Acc, X: Integer): Integer; begin if X > Acc then Result := X else Result := Acc; end;

function Map(const A: array of Integer; F: TIntMap): TIntArray;
var I: Integer;
begin
  SetLength(Result, Length(A));
  for I := 0 to High(A) do Result[I] := F(A[I]);
end;

function Filter(const A: array of Integer; P: TIntPred): TIntArray;
var I, N: Integer;
begin
  SetLength(Result, Length(A));
  N := 0;
  for I := Low(A) to High(A) do
    if P(A[I]) then
    begin
      Result[N] := A[I];
      Inc(N);
    end;
  SetLength(Result, N);
end;

function Fold(const A: array of Integer; F: TIntFold; Start: Integer): Integer;
var X: Integer;
begin
  Result := Start;
  for X in A do Result := F(Result, X);
end;

function Count(const A: array of Integer; P: TIntPred): Integer;
var I: Integer;
begin
  Result := 0;
  for I := 0 to Length(A) - 1 do
    if P(A[I]) then Inc(Result);
end;

function Join(const A: array of Integer): string;
var I: Integer;
begin
  Result := '[';
  for I := 0 to High(A) do
  begin
    if I > 0 then Result := Result + ' ';
    Result := Result + IntToStr(A[I]);
  end;
  Result := Result + ']';
end;

var
  Data, Squares, Evens: TIntArray;
  Fixed: array[1..5] of Integer;
  I: Integer;
begin
  SetLength(Data, 8);
  for I := 0 to 7 do Data[I] := I - 2;
  WriteLn(Join(Data));
  Squares := Map(Data, Square);
  WriteLn(Join(Squares));
  Evens := Filter(Data, IsEven);
  WriteLn(Join(Evens));
  WriteLn(Join(Filter(Map(Data, Negate), IsPositive)));
  WriteLn(IntToStr(Fold(Data, Plus, 0)) + ' ' + IntToStr(Fold(Squares, Biggest, Low(Integer))));
  for I := 1 to 5 do Fixed[I] := I;
  WriteLn(IntToStr(Fold(Fixed, Times, 1)) + ' ' + IntToStr(Count(Fixed, IsEven)) + ' ' + IntToStr(Count([1, 3, 5, 6], IsEven)));
  WriteLn(Join(Map([1, 2, 3], Square)) + ' ' + Join(Map(Fixed, Negate)));
  WriteLn(IntToStr(Length(Filter(Fixed, IsPositive))) + ' ' + IntToStr(Length(Filter([], IsPositive))));
end.
