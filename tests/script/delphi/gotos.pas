// goto and labels: forward and backward, numbers and names, out of loops, within protected blocks.
label 1, 20, 0300, finish, retry, finish2;
var
  I, J, Tries: Integer;
  S: string;

function FirstFactor(N: Integer): Integer;
label found;
var D: Integer;
begin
  for D := 2 to N - 1 do
    if N mod D = 0 then
    begin
      Result := D;
      goto found;
    end;
  Result := N;
found:
end;

procedure Nested;
label again, out;
var K: Integer;
begin
  K := 0;
again:
  Inc(K);
  for I := 1 to 3 do
    for J := 1 to 3 do
      if I * J = K + 3 then goto out;
  if K < 10 then goto again;
out:
  WriteLn('nested K=', K, ' I=', I, ' J=', J);
end;

procedure InProtected;
label inner, handled;
begin
  try
    WriteLn('try');
    goto inner;
    WriteLn('skipped in try');
  inner:
    WriteLn('inner');
  finally
    WriteLn('finally');
  end;
  try
    raise Exception.Create('boom');
  except
    on E: Exception do
    begin
      WriteLn('caught ', E.Message);
      goto handled;
      WriteLn('skipped in handler');
    handled:
      WriteLn('handled');
    end;
  end;
end;

begin
  I := 0;
1:
  Inc(I);
  if I < 3 then goto 1;
  WriteLn('I=', I);
  goto 0300;
20:
  WriteLn('at 20');
  goto finish;
0300:
  WriteLn('at 300');
  goto 20;
finish:
  WriteLn(FirstFactor(91), ' ', FirstFactor(13));
  Nested;
  InProtected;
  Tries := 0;
retry:
  Inc(Tries);
  S := '';
  repeat
    S := S + 'x';
    if Length(S) = Tries then goto retry;
    case Length(S) of
      5: goto finish2;
    end;
  until Length(S) > 10;
finish2:
  WriteLn('tries ', Tries, ' ', S);
end.
