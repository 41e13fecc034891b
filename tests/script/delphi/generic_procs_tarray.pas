type
  TFunc<T> = function(const X: T): T;
  TPredicate<T> = function(const X: T): Boolean;
  TBag<T> = record
    Items: TArray<T>;
    Count: Integer;
  end;
  TIntArray = array of Integer;

function Twice(const X: Integer): Integer;
begin
  Result := X * 2;
end;

function Shout(const X: string): string;
begin
  Result := UpperCase(X) + '!';
end;

function IsEven(const X: Integer): Boolean;
begin
  Result := X mod 2 = 0;
end;

function Map<T>(const A: TArray<T>; F: TFunc<T>): TArray<T>;
var
  I: Integer;
begin
  SetLength(Result, Length(A));
  for I := 0 to High(A) do Result[I] := F(A[I]);
end;

function Filter<T>(const A: TArray<T>; P: TPredicate<T>): TArray<T>;
var
  I, N: Integer;
begin
  N := 0;
  SetLength(Result, Length(A));
  for I := 0 to High(A) do
    if P(A[I]) then
    begin
      Result[N] := A[I];
      Inc(N);
    end;
  SetLength(Result, N);
end;

procedure Put<T>(var B: TBag<T>; const X: T);
begin
  if B.Count = Length(B.Items) then SetLength(B.Items, B.Count * 2 + 1);
  B.Items[B.Count] := X;
  Inc(B.Count);
end;

procedure Print(const A: TArray<Integer>);
var
  I: Integer;
begin
  for I := 0 to High(A) do Write(A[I], ' ');
  WriteLn('(', Length(A), ')');
end;

var
  Ints: TArray<Integer>;
  Words: TArray<string>;
  Bag: TBag<string>;
  Plain: TIntArray;
  I: Integer;
begin
  SetLength(Ints, 6);
  for I := 0 to 5 do Ints[I] := I + 1;
  Print(Map<Integer>(Ints, Twice));
  Print(Filter<Integer>(Ints, IsEven));
  Print(Filter<Integer>(Map<Integer>(Ints, Twice), IsEven));
  SetLength(Words, 2);
  Words[0] := 'hello';
  Words[1] := 'world';
  Words := Map<string>(Words, Shout);
  WriteLn(Words[0], ' ', Words[1]);
  Bag.Count := 0;
  for I := 1 to 5 do Put<string>(Bag, IntToStr(I * I));
  WriteLn(Bag.Count, ' ', Length(Bag.Items), ' ', Bag.Items[4]);
  SetLength(Plain, 2);
  Plain[1] := 9;
  WriteLn(Plain[1], Length(Plain));
end.
