type
  EMyConvert = class(EConvertError)
    Input: string;
    constructor Create(const S: string);
  end;
  TA = class end;
  TB = class(TA) end;

constructor EMyConvert.Create(const S: string);
begin
  inherited Create('cannot convert ' + S);
  Input := S;
end;

var
  A: TA;
begin
  try
    raise EMyConvert.Create('x1');
  except
    on E: EConvertError do
      WriteLn(E.ClassName, ': ', E.Message, ' ', (E as EMyConvert).Input, ' ', E is Exception);
  end;
  A := TB.Create;
  WriteLn(A.InheritsFrom(TA), ' ', A.InheritsFrom(TB), ' ', TB.InheritsFrom(TA), ' ', TA.InheritsFrom(TB));
  A.Free;
end.
