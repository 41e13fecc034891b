type
  TVec<T> = record
    X, Y: T;
    constructor Create(AX, AY: T);
    class operator Add(const A, B: TVec<T>): TVec<T>;
    class operator Equal(const A, B: TVec<T>): Boolean;
    function Sum: T;
  end;

constructor TVec<T>.Create(AX, AY: T);
begin
  X := AX;
  Y := AY;
end;

class operator TVec<T>.Add(const A, B: TVec<T>): TVec<T>;
begin
  Result.X := A.X + B.X;
  Result.Y := A.Y + B.Y;
end;

class operator TVec<T>.Equal(const A, B: TVec<T>): Boolean;
begin
  Result := (A.X = B.X) and (A.Y = B.Y);
end;

function TVec<T>.Sum: T;
begin
  Result := X + Y;
end;

var
  A, B, C: TVec<Integer>;
  D: TVec<Double>;
begin
  A := TVec<Integer>.Create(1, 2);
  B := TVec<Integer>.Create(10, 20);
  C := A + B;
  WriteLn(C.X, ' ', C.Y, ' ', C.Sum, ' ', C = A + B, ' ', A = B);
  D := TVec<Double>.Create(0.5, 0.25);
  D := D + D;
  WriteLn(D.X:0:2, ' ', D.Y:0:2, ' ', D.Sum:0:2);
end.
