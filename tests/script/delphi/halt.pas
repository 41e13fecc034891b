procedure Check(B: Boolean; N: Integer);
begin
  if not B then
  begin
    WriteLn('failed ', N);
    Halt(N);
  end;
  WriteLn('passed ', N);
end;
var I: Integer;
begin
  try
    Check(1 + 1 = 2, 1);
    for I := 2 to 5 do Check(I < 4, I);
  finally
    WriteLn('finally');
  end;
  WriteLn('not reached');
end.
