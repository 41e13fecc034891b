type
  TRealFunc = function(X: Double): Double;

function Lin(X: Double): Double; begin Result := 2 * X + 1; end;
function Quad(X: Double): Double; begin Result := X * X; end;
function Cube(X: Double): Double; begin Result := X * X * X; end;

function Integrate(F: TRealFunc; A, B: Double; Steps: Integer): Double;
var I: Integer; H, X: Double;
begin
  H := (B - A) / Steps;
  Result := 0;
  for I := 0 to Steps - 1 do
  begin
    X := A + (I + 0.5) * H;
    Result := Result + F(X) * H;
  end;
end;

function Bisect(F: TRealFunc; Target, Lo, Hi: Double): Double;
var I: Integer; Mid: Double;
begin
  for I := 1 to 60 do
  begin
    Mid := (Lo + Hi) / 2;
    if F(Mid) < Target then Lo := Mid else Hi := Mid;
  end;
  Result := (Lo + Hi) / 2;
end;

procedure Table(const Names: array of string; const Fs: array of TRealFunc; X: Double);
var I: Integer;
begin
  for I := 0 to High(Fs) do
    WriteLn(Names[I] + '(' + FloatToStr(X) + ') = ' + FloatToStr(Fs[I](X)));
end;

begin
  WriteLn(FormatFloat('0.0000', Integrate(Lin, 0, 1, 100)));
  WriteLn(FormatFloat('0.0000', Integrate(Quad, 0, 3, 1000)));
  WriteLn(FormatFloat('0.0000', Integrate(@Cube, -1, 2, 500)));
  WriteLn(FormatFloat('0.000000', Bisect(Quad, 2, 0, 2)));
  WriteLn(FormatFloat('0.000000', Bisect(Cube, 27, 0, 10)));
  Table(['lin', 'quad', 'cube'], [Lin, Quad, Cube], 1.5);
end.
