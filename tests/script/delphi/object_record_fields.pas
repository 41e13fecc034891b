type
  TPt = record
    X, Y: Integer;
    procedure Move(DX, DY: Integer);
    class operator Add(const A, B: TPt): TPt;
  end;
  TSprite = class
  private
    FPos: TPt;
    FTrail: array of TPt;
    FSpeed: Integer;
    procedure SetSpeed(V: Integer);
  public
    Pos2: TPt;
    procedure Step;
    property Pos: TPt read FPos write FPos;
    property Speed: Integer read FSpeed write SetSpeed;
  end;

procedure TPt.Move(DX, DY: Integer);
begin
  X := X + DX;
  Y := Y + DY;
end;

class operator TPt.Add(const A, B: TPt): TPt;
begin
  Result.X := A.X + B.X;
  Result.Y := A.Y + B.Y;
end;

procedure TSprite.SetSpeed(V: Integer);
begin
  if V < 0 then raise ERangeError.Create('negative speed');
  FSpeed := V;
end;

procedure TSprite.Step;
begin
  SetLength(FTrail, Length(FTrail) + 1);
  FTrail[High(FTrail)] := FPos;
  FPos.Move(FSpeed, 1);
  FTrail[0].Move(0, 100);
end;

var
  S: TSprite;
  P: TPt;
  I: Integer;
begin
  S := TSprite.Create;
  S.Speed := 2;
  for I := 1 to 3 do S.Step;
  WriteLn(S.Pos.X, ',', S.Pos.Y, ' ', S.FTrail[0].Y, ' ', Length(S.FTrail));
  S.Pos2.Move(5, 6);
  S.Pos2.Move(1, 1);
  P := S.Pos + S.Pos2;
  WriteLn(P.X, ',', P.Y, ' ', S.Pos2.X);
  with S do
  begin
    Speed := 7;
    Step;
    WriteLn(Pos.X, ' ', Speed);
  end;
  try
    S.Speed := -1;
  except
    on E: ERangeError do WriteLn('range: ', E.Message, ' ', S.Speed);
  end;
  S.Free;
end.
