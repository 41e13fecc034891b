type
  TVec = record
    X, Y: Integer;
    constructor Create(AX, AY: Integer);
    class operator Add(const A, B: TVec): TVec;
    class operator Subtract(const A, B: TVec): TVec;
    class operator Multiply(const A: TVec; K: Integer): TVec;
    class operator Multiply(const A, B: TVec): Integer;
    class operator Negative(const A: TVec): TVec;
    class operator Equal(const A, B: TVec): Boolean;
    class operator NotEqual(const A, B: TVec): Boolean;
    class operator LessThan(const A, B: TVec): Boolean;
    class operator Implicit(N: Integer): TVec;
    class operator Implicit(const A: TVec): string;
    function Str: string;
  end;

constructor TVec.Create(AX, AY: Integer);
begin
  X := AX;
  Y := AY;
end;

class operator TVec.Add(const A, B: TVec): TVec;
begin
  Result.X := A.X + B.X;
  Result.Y := A.Y + B.Y;
end;

class operator TVec.Subtract(const A, B: TVec): TVec;
begin
  Result := TVec.Create(A.X - B.X, A.Y - B.Y);
end;

class operator TVec.Multiply(const A: TVec; K: Integer): TVec;
begin
  Result := TVec.Create(A.X * K, A.Y * K);
end;

class operator TVec.Multiply(const A, B: TVec): Integer;
begin
  Result := A.X * B.X + A.Y * B.Y;
end;

class operator TVec.Negative(const A: TVec): TVec;
begin
  Result := TVec.Create(-A.X, -A.Y);
end;

class operator TVec.Equal(const A, B: TVec): Boolean;
begin
  Result := (A.X = B.X) and (A.Y = B.Y);
end;

class operator TVec.NotEqual(const A, B: TVec): Boolean;
begin
  Result := not (A = B);
end;

class operator TVec.LessThan(const A, B: TVec): Boolean;
begin
  Result := A * A < B * B;
end;

class operator TVec.Implicit(N: Integer): TVec;
begin
  Result := TVec.Create(N, N);
end;

class operator TVec.Implicit(const A: TVec): string;
begin
  Result := A.Str;
end;

function TVec.Str: string;
begin
  Result := '(' + IntToStr(X) + ', ' + IntToStr(Y) + ')';
end;

var
  A, B, C: TVec;
  S: string;
begin
  A := TVec.Create(1, 2);
  B := TVec.Create(3, 5);
  C := A + B;
  WriteLn(C.Str);
  C := B - A * 2;
  WriteLn(C.Str, ' ', A * B);
  C := -C;
  WriteLn(C.Str);
  WriteLn(A = B, ' ', A <> B, ' ', A = TVec.Create(1, 2), ' ', A < B, ' ', B < A);
  C := 7;
  WriteLn(C.Str);
  S := A;
  WriteLn(S);
  WriteLn((A + B + C).Str);
end.
