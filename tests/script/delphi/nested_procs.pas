function Outer(N: Integer): Integer;
var Total: Integer;
  procedure Add(X: Integer);
  begin
    Total := Total + X * N;
  end;
  function Fib(K: Integer): Integer;
  begin
    if K < 2 then Result := K else Result := Fib(K - 1) + Fib(K - 2);
  end;
var I: Integer;
begin
  Total := 0;
  for I := 1 to 3 do Add(I);
  Result := Total + Fib(10);
end;
begin
  WriteLn(IntToStr(Outer(2)));
end.
