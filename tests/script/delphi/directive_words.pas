// Words that Delphi reserves only where they mean something: out, on and forward are also names.
uses SysUtils;
var
  Out, On, Forward: Integer;
  Name, Index, Message: string;

procedure Split(const S: string; out Head: string; out Out: Integer);
begin
  Head := Copy(S, 1, 1);
  Out := Length(S);
end;

procedure Count(On: Integer); forward;

procedure Twice(Forward: Integer);
begin
  Count(Forward);
  Count(Forward);
end;

procedure Count(On: Integer);
begin
  WriteLn('on=', On);
end;

begin
  Out := 1;
  On := 2;
  Name := 'n'; Index := 'i'; Message := 'm';
  Split('hello', Name, Out);
  WriteLn(Name, ' ', Out, ' ', On, Index, Message);
  Count(On + Out);
  Forward := 1;
  Twice(Forward + On);
  try
    raise Exception.Create('boom');
  except
    on E: Exception do
    begin
      On := 10;
      WriteLn('caught ', E.Message, ' ', On);
    end;
  end;
  try
    StrToInt('x');
  except
    WriteLn('plain handler ', On);
  end;
end.
