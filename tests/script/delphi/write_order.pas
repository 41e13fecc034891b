// Write evaluates and writes its arguments one after another: what a function writes while an argument
// is evaluated comes after the arguments before it.
var N: Integer;
function Noisy(X: Integer): Integer;
begin
  Write('<', X, '>');
  Result := X * 10;
end;
function Safe(X: Integer): Integer;
begin
  try
    Result := 100 div X;
  except
    on E: EDivByZero do begin WriteLn(E.ClassName, ': ', E.Message); Result := -1; end;
  end;
end;
begin
  WriteLn('a', Noisy(1), 'b', Noisy(2));
  WriteLn(Noisy(3), ' ', Noisy(4):5, '|');
  N := 0;
  WriteLn(Safe(5), ' ', Safe(N));
  Write('x = ', Noisy(5));
  WriteLn;
end.
