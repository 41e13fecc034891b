var S: string;
procedure P; begin try S := 'p'; Exit; finally S := S + IntToStr(1) + 'f'; end; S := 'no'; end;
function F(N: Integer): Integer;
var I: Integer; L: TStringList;
begin
  Result := 0;
  for I := 1 to 9 do
    try
      try
        if I = 2 then Continue;
        if I = 5 then Break;
        case I of 3: if N = 3 then Exit(100); end;
        L := TStringList.Create; try if I = 4 then Continue; finally L.Free; end;
      finally S := S + 'i' + IntToStr(I); end;
    except
      on E: Exception do begin S := E.Message; Exit; end;
    end;
end;
begin
  P;
  repeat try Continue; finally S := S + 'r'; end; until True;
  while True do try raise Exception.Create('x'); except Break; end;
  WriteLn(IntToStr(F(3)) + S);
end.
