type
  TItem = class
  private
    FText: string;
    FNum: Integer;
  public
    constructor Create; overload;
    constructor Create(const S: string); overload;
    constructor Create(N: Integer; const S: string); overload;
    procedure Add(N: Integer); overload;
    procedure Add(const S: string); overload;
    procedure Add(A, B: Integer); overload; virtual;
    function ToString: string; override;
    procedure AfterConstruction; override;
  end;
  TBig = class(TItem)
    procedure Add(A, B: Integer); override;
    function ToString: string; override;
  end;
  EParse = class(Exception);

constructor TItem.Create;
begin
  Create('none');
end;

constructor TItem.Create(const S: string);
begin
  inherited Create;
  FText := S;
end;

constructor TItem.Create(N: Integer; const S: string);
begin
  Create(S);
  FNum := N;
end;

procedure TItem.Add(N: Integer);
begin
  Inc(FNum, N);
end;

procedure TItem.Add(const S: string);
begin
  FText := FText + S;
end;

procedure TItem.Add(A, B: Integer);
begin
  FNum := FNum + A * B;
end;

function TItem.ToString: string;
begin
  Result := FText + '/' + IntToStr(FNum);
end;

procedure TItem.AfterConstruction;
begin
  WriteLn('constructed ', FText);
end;

procedure TBig.Add(A, B: Integer);
begin
  inherited Add(A, B);
  inherited Add(1000);
end;

function TBig.ToString: string;
begin
  Result := 'Big ' + inherited ToString;
end;

var
  A, B, C: TItem;
begin
  A := TItem.Create;
  B := TItem.Create('bee');
  C := TBig.Create(5, 'big');
  A.Add(3);
  A.Add('x');
  A.Add(2, 4);
  C.Add(2, 2);
  C.Add('!');
  WriteLn(A.ToString, ' ', B.ToString, ' ', C.ToString);
  try
    raise EParse.CreateFmt('bad %s at %d', ['token', 12]);
  except
    on E: EParse do WriteLn(E.ClassName, ': ', E.Message);
  end;
  try
    raise Exception.CreateFmt('%d%%', [50]);
  except
    on E: Exception do WriteLn(E.Message);
  end;
  A.Free; B.Free; C.Free;
end.
