label 1, back, out;
var I: Integer;
begin
  I := 0;
back:
  Inc(I);
  try
    if I < 3 then goto 1;
    WriteLn(I);
  1:
  finally
    if I < 5 then ;
  end;
  while I < 10 do
  begin
    Inc(I);
    if I = 7 then goto out;
  end;
  if I < 4 then goto back;
out:
  Halt(I);
end.
