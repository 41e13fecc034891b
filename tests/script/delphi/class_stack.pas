type
  TIntStack = class
  private
    FItems: array of Integer;
    FCount: Integer;
    function GetItem(Index: Integer): Integer;
    procedure SetItem(Index: Integer; Value: Integer);
    function GetEmpty: Boolean;
  public
    constructor Create;
    destructor Destroy; override;
    procedure Push(V: Integer);
    function Pop: Integer;
    function Peek: Integer;
    property Count: Integer read FCount;
    property Items[Index: Integer]: Integer read GetItem write SetItem; default;
    property Empty: Boolean read GetEmpty;
  end;

constructor TIntStack.Create;
begin
  inherited Create;
  SetLength(FItems, 2);
  FCount := 0;
end;

destructor TIntStack.Destroy;
begin
  WriteLn('stack destroyed with ', FCount, ' items');
  inherited Destroy;
end;

procedure TIntStack.Push(V: Integer);
begin
  if FCount = Length(FItems) then
    SetLength(FItems, Length(FItems) * 2);
  FItems[FCount] := V;
  Inc(FCount);
end;

function TIntStack.Pop: Integer;
begin
  if FCount = 0 then
    raise Exception.Create('stack empty');
  Dec(FCount);
  Result := FItems[FCount];
end;

function TIntStack.Peek: Integer;
begin
  Result := FItems[FCount - 1];
end;

function TIntStack.GetItem(Index: Integer): Integer;
begin
  Result := FItems[Index];
end;

procedure TIntStack.SetItem(Index: Integer; Value: Integer);
begin
  FItems[Index] := Value;
end;

function TIntStack.GetEmpty: Boolean;
begin
  Result := FCount = 0;
end;

var
  S: TIntStack;
  I: Integer;
begin
  S := TIntStack.Create;
  try
    for I := 1 to 10 do
      S.Push(I * I);
    WriteLn('count ', S.Count, ' peek ', S.Peek);
    S[0] := 42;
    S.Items[1] := 43;
    WriteLn(S[0], ' ', S.Items[1], ' ', S[2]);
    while not S.Empty do
      Write(S.Pop, ' ');
    WriteLn;
    try
      S.Pop;
    except
      on E: Exception do
        WriteLn('caught: ', E.Message, ' ', E.ClassName);
    end;
    S.Push(7);
  finally
    S.Free;
  end;
end.
