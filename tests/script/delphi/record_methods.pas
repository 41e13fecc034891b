type
  TVec = record
  private
    FX, FY: Integer;
    function GetLen2: Integer;
    procedure SetX(V: Integer);
  public
    constructor Create(AX, AY: Integer);
    procedure Move(DX, DY: Integer);
    function Add(const B: TVec): TVec;
    class function Zero: TVec; static;
    function ToStr: string;
    property X: Integer read FX write SetX;
    property Y: Integer read FY write FY;
    property Len2: Integer read GetLen2;
  end;

constructor TVec.Create(AX, AY: Integer);
begin
  FX := AX;
  Self.FY := AY;
end;

function TVec.GetLen2: Integer;
begin
  Result := FX * FX + FY * FY;
end;

procedure TVec.SetX(V: Integer);
begin
  WriteLn('SetX ', V);
  FX := V;
end;

procedure TVec.Move(DX, DY: Integer);
begin
  Inc(FX, DX);
  FY := FY + DY;
end;

function TVec.Add(const B: TVec): TVec;
begin
  Result.FX := FX + B.FX;
  Result.FY := FY + B.FY;
end;

class function TVec.Zero: TVec;
begin
  Result.FX := 0;
  Result.FY := 0;
end;

function TVec.ToStr: string;
begin
  Result := '(' + IntToStr(X) + ',' + IntToStr(Y) + ')';
end;

var
  A, B, C: TVec;
  Arr: array[0..2] of TVec;
  I: Integer;
begin
  A := TVec.Create(1, 2);
  B := TVec.Create(10, 20);
  C := A.Add(B);
  WriteLn(C.ToStr);
  A.Move(5, 5);
  WriteLn(A.ToStr, ' ', A.Len2);
  A.X := 7;
  A.Y := 8;
  WriteLn(A.ToStr);
  C := TVec.Zero;
  WriteLn(C.ToStr);
  for I := 0 to 2 do
  begin
    Arr[I] := TVec.Create(I, I * 2);
    Arr[I].Move(1, 1);
  end;
  for I := 0 to 2 do
    WriteLn(Arr[I].ToStr);
  B := A;
  B.Move(100, 100);
  WriteLn(A.ToStr, B.ToStr);
end.
