type
  TNode = class;
  TTree = class
  private
    FRoot: TNode;
    FSize: Integer;
  public
    procedure Insert(V: Integer);
    function Sum: Integer;
    procedure Print;
    destructor Destroy; override;
    property Size: Integer read FSize;
  end;
  TNode = class
    Value: Integer;
    Left, Right: TNode;
    constructor Create(V: Integer);
    destructor Destroy; override;
    function Sum: Integer;
    procedure Print;
  end;

constructor TNode.Create(V: Integer);
begin
  Value := V;
  Left := nil;
  Right := nil;
end;

destructor TNode.Destroy;
begin
  Left.Free;
  Right.Free;
  inherited;
end;

function TNode.Sum: Integer;
begin
  Result := Value;
  if Left <> nil then Result := Result + Left.Sum;
  if Assigned(Right) then Result := Result + Right.Sum;
end;

procedure TNode.Print;
begin
  if Left <> nil then Left.Print;
  Write(Value, ' ');
  if Right <> nil then Right.Print;
end;

procedure TTree.Insert(V: Integer);
var
  N: TNode;
begin
  Inc(FSize);
  if FRoot = nil then
  begin
    FRoot := TNode.Create(V);
    Exit;
  end;
  N := FRoot;
  while True do
    if V < N.Value then
    begin
      if N.Left = nil then begin N.Left := TNode.Create(V); Break; end;
      N := N.Left;
    end
    else
    begin
      if N.Right = nil then begin N.Right := TNode.Create(V); Break; end;
      N := N.Right;
    end;
end;

function TTree.Sum: Integer;
begin
  if FRoot = nil then Result := 0 else Result := FRoot.Sum;
end;

procedure TTree.Print;
begin
  if FRoot <> nil then FRoot.Print;
  WriteLn;
end;

destructor TTree.Destroy;
begin
  FRoot.Free;
  WriteLn('tree gone');
  inherited Destroy;
end;

var
  T: TTree;
  I: Integer;
begin
  T := TTree.Create;
  for I := 1 to 12 do
    T.Insert((I * 37) mod 23);
  T.Print;
  WriteLn('size ', T.Size, ' sum ', T.Sum);
  with T do
    WriteLn('with ', Size, ' ', Sum);
  T.Free;
end.
