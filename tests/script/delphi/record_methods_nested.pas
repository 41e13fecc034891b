type
  TPoint2 = record
    X, Y: Integer;
    procedure Init(AX, AY: Integer);
    function Dist2(const P: TPoint2): Integer;
    procedure Scale(F: Integer);
  end;
  TRectR = record
    TopLeft, BottomRight: TPoint2;
    function Width: Integer;
    function Area: Integer;
    procedure Grow(N: Integer);
  end;
  TFixed = record
  strict private
    FItems: array[1..4] of Integer;
    function GetItem(I: Integer): Integer;
    procedure SetItem(I: Integer; V: Integer);
  public
    property Items[I: Integer]: Integer read GetItem write SetItem; default;
    function Total: Integer;
  end;

procedure TPoint2.Init(AX, AY: Integer);
begin
  X := AX;
  Y := AY;
end;

function TPoint2.Dist2(const P: TPoint2): Integer;
begin
  Result := Sqr(X - P.X) + Sqr(Y - P.Y);
end;

procedure TPoint2.Scale(F: Integer);
begin
  X := X * F;
  Y := Y * F;
end;

function TRectR.Width: Integer;
begin
  Result := BottomRight.X - TopLeft.X;
end;

function TRectR.Area: Integer;
begin
  Result := Width * (BottomRight.Y - TopLeft.Y);
end;

procedure TRectR.Grow(N: Integer);
begin
  TopLeft.Init(TopLeft.X - N, TopLeft.Y - N);
  BottomRight.Scale(2);
end;

function TFixed.GetItem(I: Integer): Integer;
begin
  Result := FItems[I];
end;

procedure TFixed.SetItem(I: Integer; V: Integer);
begin
  FItems[I] := V;
end;

function TFixed.Total: Integer;
var
  I: Integer;
begin
  Result := 0;
  for I := 1 to 4 do Result := Result + Self[I];
end;

var
  P, Q: TPoint2;
  R: TRectR;
  F: TFixed;
  Pts: array of TPoint2;
  I: Integer;
begin
  P.Init(1, 2);
  Q.Init(4, 6);
  WriteLn(P.Dist2(Q));
  R.TopLeft := P;
  R.BottomRight := Q;
  WriteLn(R.Width, ' ', R.Area);
  R.Grow(1);
  WriteLn(R.TopLeft.X, ' ', R.TopLeft.Y, ' ', R.BottomRight.X, ' ', R.Area);
  WriteLn(P.X, ' ', P.Y);
  for I := 1 to 4 do F[I] := I * I;
  F.Items[2] := 10;
  WriteLn(F.Total, ' ', F[2]);
  SetLength(Pts, 3);
  for I := 0 to 2 do Pts[I].Init(I, -I);
  Pts[1].Scale(5);
  for I := 0 to 2 do Write(Pts[I].X, ',', Pts[I].Y, ' ');
  WriteLn;
  with P do
  begin
    Scale(3);
    WriteLn(X, ' ', Y, ' ', Dist2(Q));
  end;
end.
