type
  TMatrix = record
    Cells: array[0..1, 0..1] of Integer;
    class function Identity: TMatrix; static;
    function Mul(const B: TMatrix): TMatrix;
    function Trace: Integer;
  end;
  TShape = class
    function Area: Double; virtual; abstract;
    function ToString: string; override;
  end;
  TSq = class(TShape)
    S: Double;
    constructor Create(ASide: Double);
    function Area: Double; override;
  end;

class function TMatrix.Identity: TMatrix;
var
  I, J: Integer;
begin
  for I := 0 to 1 do
    for J := 0 to 1 do
      if I = J then Result.Cells[I, J] := 1 else Result.Cells[I, J] := 0;
end;

function TMatrix.Mul(const B: TMatrix): TMatrix;
var
  I, J, K: Integer;
begin
  for I := 0 to 1 do
    for J := 0 to 1 do
    begin
      Result.Cells[I, J] := 0;
      for K := 0 to 1 do
        Result.Cells[I, J] := Result.Cells[I, J] + Cells[I, K] * B.Cells[K, J];
    end;
end;

function TMatrix.Trace: Integer;
begin
  Result := Cells[0, 0] + Cells[1, 1];
end;

function TShape.ToString: string;
begin
  Result := ClassName + '(' + FloatToStr(Area) + ')';
end;

constructor TSq.Create(ASide: Double);
begin
  S := ASide;
end;

function TSq.Area: Double;
begin
  Result := S * S;
end;

var
  M, N: TMatrix;
  Sh: TShape;
begin
  M := TMatrix.Identity;
  M.Cells[0, 1] := 2;
  N := M.Mul(M);
  WriteLn(N.Cells[0, 0], ' ', N.Cells[0, 1], ' ', N.Cells[1, 0], ' ', N.Cells[1, 1], ' ', N.Trace);
  Sh := TSq.Create(1.5);
  WriteLn(Sh.ToString);
  Sh.Free;
end.
