type
  TIntFunc = function(N: Integer): Int64;
  TTransform = function(const S: string): string;

var
  Fib: TIntFunc;
  Memo: array[0..60] of Int64;

function SlowFib(N: Integer): Int64;
begin
  if N < 2 then Result := N else Result := Fib(N - 1) + Fib(N - 2);
end;

function MemoFib(N: Integer): Int64;
begin
  if Memo[N] < 0 then
  begin
    if N < 2 then Memo[N] := N else Memo[N] := MemoFib(N - 1) + MemoFib(N - 2);
  end;
  Result := Memo[N];
end;

function Reverse(const S: string): string; forward;

function Upper(const S: string): string;
begin
  Result := UpperCase(S);
end;

function Twice(const S: string): string;
begin
  Result := S + S;
end;

function Chain(const S: string; const Fs: array of TTransform): string;
var I: Integer;
begin
  Result := S;
  for I := 0 to High(Fs) do Result := Fs[I](Result);
end;

function Reverse(const S: string): string;
var I: Integer;
begin
  Result := '';
  for I := Length(S) downto 1 do Result := Result + S[I];
end;

function Compose(F: TTransform; const S: string; Times: Integer): string;
begin
  if Times = 0 then Result := S else Result := Compose(F, F(S), Times - 1);
end;

var
  I: Integer;
  T: TTransform;
begin
  Fib := SlowFib;
  WriteLn(IntToStr(Fib(20)));
  for I := 0 to 60 do Memo[I] := -1;
  Fib := MemoFib;
  WriteLn(IntToStr(Fib(60)) + ' ' + IntToStr(SlowFib(15)));
  WriteLn(Chain('abc', [Upper, Reverse, Twice]));
  WriteLn(Chain('xy', []) + ' ' + Chain('xy', [Reverse]));
  T := Reverse;
  WriteLn(Compose(T, 'hello', 3) + ' ' + Compose(Twice, 'a', 4));
end.
