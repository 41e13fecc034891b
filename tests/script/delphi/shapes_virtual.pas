type
  TShape = class
  private
    FName: string;
  public
    constructor Create(const AName: string);
    destructor Destroy; override;
    function Area: Double; virtual; abstract;
    function Describe: string; virtual;
    property Name: string read FName;
  end;

  TRect = class(TShape)
  private
    FW, FH: Double;
  public
    constructor Create(W, H: Double);
    function Area: Double; override;
  end;

  TSquare = class(TRect)
  public
    constructor Create(S: Double);
    function Describe: string; override;
  end;

  TCircle = class(TShape)
    R: Double;
    constructor Create(AR: Double);
    function Area: Double; override;
    destructor Destroy; override;
  end;

constructor TShape.Create(const AName: string);
begin
  inherited Create;
  FName := AName;
end;

destructor TShape.Destroy;
begin
  WriteLn('destroy ', FName);
  inherited;
end;

function TShape.Describe: string;
begin
  Result := FName + ' area ' + FloatToStr(Area);
end;

constructor TRect.Create(W, H: Double);
begin
  inherited Create('rect');
  FW := W;
  FH := H;
end;

function TRect.Area: Double;
begin
  Result := FW * FH;
end;

constructor TSquare.Create(S: Double);
begin
  inherited Create(S, S);
  FName := 'square';
end;

function TSquare.Describe: string;
begin
  Result := 'Square! ' + inherited Describe;
end;

constructor TCircle.Create(AR: Double);
begin
  inherited Create('circle');
  R := AR;
end;

function TCircle.Area: Double;
begin
  Result := 3 * R * R;
end;

destructor TCircle.Destroy;
begin
  WriteLn('circle going');
  inherited Destroy;
end;

var
  Shapes: array[0..2] of TShape;
  I: Integer;
  S: TShape;
  O: TObject;
begin
  Shapes[0] := TRect.Create(2, 3);
  Shapes[1] := TSquare.Create(4);
  Shapes[2] := TCircle.Create(1);
  for I := 0 to 2 do
    WriteLn(Shapes[I].Describe, ' ', Shapes[I].ClassName, ' ', Shapes[I].Name);
  for I := 0 to 2 do
  begin
    if Shapes[I] is TRect then WriteLn(I, ' is a rect');
    if Shapes[I] is TSquare then WriteLn(I, ' is a square');
  end;
  S := Shapes[1];
  WriteLn((S as TRect).Area:0:2);
  O := Shapes[2];
  WriteLn(O.ClassName);
  WriteLn(TCircle(O).R:0:1);
  for I := 0 to 2 do
    Shapes[I].Free;
  S := TRect.Create(1, 1);
  FreeAndNil(S);
  WriteLn(S = nil);
end.
