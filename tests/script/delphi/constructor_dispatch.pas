type
  TBase = class
    Log: string;
    constructor Create;
    procedure Setup; virtual;
    function Name: string; virtual;
  end;
  TChild = class(TBase)
    Extra: Integer;
    procedure Setup; override;
    function Name: string; override;
  end;
  TBad = class
    constructor Create(Bad: Boolean);
  end;

constructor TBase.Create;
begin
  Log := 'base;';
  Setup;
end;

procedure TBase.Setup;
begin
  Log := Log + 'base setup;';
end;

function TBase.Name: string;
begin
  Result := 'base';
end;

procedure TChild.Setup;
begin
  inherited;
  Extra := 42;
  Log := Log + 'child setup ' + Name + ';';
end;

function TChild.Name: string;
begin
  Result := 'child';
end;

constructor TBad.Create(Bad: Boolean);
begin
  if Bad then raise Exception.Create('cannot make');
end;

function MakeBad(Bad: Boolean): TBad;
begin
  Result := TBad.Create(Bad);
end;

var
  B: TBase;
  X: TBad;
begin
  B := TChild.Create;
  WriteLn(B.Log, ' ', TChild(B).Extra);
  B.Free;
  B := TBase.Create;
  WriteLn(B.Log, ' ', B.Name);
  B.Free;
  X := nil;
  try
    X := MakeBad(True);
  except
    on E: Exception do WriteLn('error: ', E.Message, ' ', X = nil);
  end;
  X := MakeBad(False);
  WriteLn(X <> nil);
  X.Free;
end.
