type
  TCounter = class
  public
    const
      Step = 5;
      Prefix = 'id-';
  private
    class var FCount: Integer;
    class var FLast: string;
  var
    FId: Integer;
  public
    constructor Create;
    function Tag: string;
    class function Count: Integer;
    class procedure Reset;
  end;
  TRange = record
    const Max = 3;
  var
    Lo, Hi: Integer;
    function Width: Integer;
  end;

constructor TCounter.Create;
begin
  Inc(FCount, Step);
  FId := FCount;
  FLast := Prefix + IntToStr(FId);
end;

function TCounter.Tag: string;
begin
  Result := Prefix + IntToStr(FId) + ' of ' + IntToStr(FCount);
end;

class function TCounter.Count: Integer;
begin
  Result := FCount;
end;

class procedure TCounter.Reset;
begin
  FCount := 0;
  FLast := '';
end;

function TRange.Width: Integer;
begin
  Result := Hi - Lo;
  if Result > Max then Result := Max;
end;

var
  A, B: TCounter;
  R: TRange;
begin
  A := TCounter.Create;
  B := TCounter.Create;
  WriteLn(A.Tag, ' ', B.Tag, ' ', TCounter.Count, ' ', TCounter.FLast, ' ', TCounter.Step);
  TCounter.Reset;
  WriteLn(TCounter.Count, ' ', A.Count, ' [', TCounter.FLast, ']');
  TCounter.FCount := 40;
  WriteLn(TCounter.Create.Tag);
  R.Lo := 1;
  R.Hi := 10;
  WriteLn(R.Width, ' ', TRange.Max);
  A.Free;
  B.Free;
end.
