type TP = record X: Integer; end;
var I, N: Integer; P: TP;
function F(K: Integer): string;
begin
  case K of
    1: Exit('one');
    2: begin Result := 'two'; Exit; end;
  end;
  Result := 'many';
end;
begin
  N := 0;
  for I := 1 to 10 do
  begin
    case I of
      3: Continue;
      6: Break;
    end;
    with P do begin X := I; if X = 5 then Continue; end;
    N := N + I;
  end;
  WriteLn(IntToStr(N) + ' ' + F(1) + F(2) + F(3));
end.
