type
  EAppError = class(Exception)
  private
    FCode: Integer;
  public
    constructor Create(const Msg: string; ACode: Integer);
    property Code: Integer read FCode;
  end;
  EFileError = class(EAppError);
  ENetError = class(EAppError)
  public
    Host: string;
  end;

constructor EAppError.Create(const Msg: string; ACode: Integer);
begin
  inherited Create(Msg);
  FCode := ACode;
end;

procedure Fail(Kind: Integer);
var
  N: ENetError;
begin
  case Kind of
    0: raise EAppError.Create('app', 1);
    1: raise EFileError.Create('file', 2);
    2: begin
         N := ENetError.Create('net', 3);
         N.Host := 'example.org';
         raise N;
       end;
    3: raise Exception.Create('plain');
  end;
end;

var
  K: Integer;
begin
  for K := 0 to 3 do
    try
      Fail(K);
    except
      on E: EFileError do
        WriteLn('file error ', E.Message, ' code ', E.Code);
      on E: ENetError do
        WriteLn('net error ', E.Message, ' ', E.Host, ' ', E.Code, ' ', E.ClassName);
      on E: EAppError do
        WriteLn('app error ', E.Message, ' ', E.Code, ' ', E is EFileError);
      on E: Exception do
        WriteLn('other ', E.Message, ' ', E.ClassName);
    end;
  try
    try
      raise EFileError.Create('nested', 9);
    finally
      WriteLn('finally ran');
    end;
  except
    on E: EAppError do WriteLn('outer got ', E.ClassName, ' ', E.Code);
  end;
  try
    raise ENetError.Create('re', 5);
  except
    on E: Exception do
      if E is EAppError then
        WriteLn('as: ', (E as EAppError).Code, ' ', EAppError(E).Message);
  end;
end.
