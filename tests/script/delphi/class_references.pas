type
  TShape = class
  protected
    FSize: Integer;
  public
    constructor Create(ASize: Integer); virtual;
    function Area: Integer; virtual;
    class function Title: string;
  end;
  TShapeClass = class of TShape;
  TSquare = class(TShape)
    constructor Create(ASize: Integer); override;
    function Area: Integer; override;
  end;
  TTriangle = class(TShape)
    function Area: Integer; override;
  end;

constructor TShape.Create(ASize: Integer);
begin
  FSize := ASize;
  WriteLn('making ', ClassName, ' of ', ASize);
end;

function TShape.Area: Integer;
begin
  Result := 0;
end;

class function TShape.Title: string;
begin
  Result := 'shapes';
end;

constructor TSquare.Create(ASize: Integer);
begin
  inherited Create(ASize * 2);
end;

function TSquare.Area: Integer;
begin
  Result := FSize * FSize;
end;

function TTriangle.Area: Integer;
begin
  Result := FSize * FSize div 2;
end;

function Make(C: TShapeClass; N: Integer): TShape;
begin
  Result := C.Create(N);
end;

const
  Kinds: array[0..2] of TShapeClass = (TShape, TSquare, TTriangle);

var
  C: TShapeClass;
  S: TShape;
  I: Integer;
  K: TClass;
begin
  for I := 0 to 2 do
  begin
    C := Kinds[I];
    S := Make(C, I + 3);
    WriteLn(C.ClassName, ' ', S.ClassName, ' ', S.Area, ' ', C.Title);
    WriteLn(S.ClassType = TSquare, ' ', S.ClassType = C, ' ', S.ClassType.ClassName);
    S.Free;
  end;
  C := TSquare;
  S := C.Create(1);
  K := S.ClassType;
  WriteLn(K.ClassName, ' ', K = TSquare, ' ', C <> nil);
  S.Free;
end.
