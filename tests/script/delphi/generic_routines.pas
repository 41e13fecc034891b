type
  TArr<T> = array of T;
  TPair<A, B> = record
    First: A;
    Second: B;
  end;

function Max<T>(const A, B: T): T;
begin
  if A > B then Result := A else Result := B;
end;

procedure Swap<T>(var A, B: T);
var
  Tmp: T;
begin
  Tmp := A;
  A := B;
  B := Tmp;
end;

function Max3<T>(const A, B, C: T): T;
begin
  Result := Max<T>(Max<T>(A, B), C);
end;

function Power<T>(X: T; N: Integer): T;
begin
  if N = 0 then Result := 1
  else
  begin
    Result := Power<T>(X, N - 1);
    Result := Result * X;
  end;
end;

function Sum<T>(const Items: array of T): T;
var
  I: Integer;
begin
  Result := Default(T);
  for I := Low(Items) to High(Items) do Result := Result + Items[I];
end;

function Repeated<T>(const X: T; Count: Integer): TArr<T>;
var
  I: Integer;
begin
  SetLength(Result, Count);
  for I := 0 to Count - 1 do Result[I] := X;
end;

function MakePair<A, B>(const X: A; const Y: B): TPair<A, B>;
begin
  Result.First := X;
  Result.Second := Y;
end;

function Describe<T>(const X: T): string;
begin
  Result := 'value of ' + IntToStr(SizeOf(T)) + ' bytes';
end;

procedure Reverse<T>(var Items: TArr<T>);
var
  I: Integer;
begin
  for I := 0 to Length(Items) div 2 - 1 do
    Swap<T>(Items[I], Items[High(Items) - I]);
end;

var
  X, Y: Integer;
  S1, S2: string;
  Ints: TArr<Integer>;
  Strs: TArr<string>;
  P: TPair<string, Double>;
  I: Integer;
begin
  WriteLn(Max<Integer>(3, 9), ' ', Max<string>('pear', 'apple'), ' ', Max<Double>(1.5, -2):0:1);
  X := 1; Y := 2;
  Swap<Integer>(X, Y);
  S1 := 'left'; S2 := 'right';
  Swap<string>(S1, S2);
  WriteLn(X, Y, ' ', S1, ' ', S2);
  WriteLn(Max3<Integer>(4, 11, 7), ' ', Max3<Char>('a', 'z', 'm'));
  WriteLn(Power<Int64>(2, 40), ' ', Power<Double>(1.5, 2):0:2);
  WriteLn(Sum<Integer>([1, 2, 3, 4]), ' ', Sum<Double>([0.5, 0.25]):0:2, ' ', Sum<string>(['a', 'b', 'c']));
  Strs := Repeated<string>('ab', 3);
  WriteLn(Length(Strs), Strs[2]);
  Ints := Repeated<Integer>(5, 4);
  for I := 0 to High(Ints) do Ints[I] := Ints[I] + I;
  Reverse<Integer>(Ints);
  for I := 0 to High(Ints) do Write(Ints[I], ' ');
  WriteLn;
  P := MakePair<string, Double>('pi', 3.14);
  WriteLn(P.First, ' ', P.Second:0:2);
  WriteLn(Describe<Byte>(1), ', ', Describe<Int64>(1), ', ', Describe<Double>(1));
end.
