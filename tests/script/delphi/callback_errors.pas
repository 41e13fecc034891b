type
  TAction = procedure(N: Integer);
  TCheck = function(N: Integer): Boolean;

var
  Trail: string;

procedure Risky(N: Integer);
begin
  Trail := Trail + IntToStr(N);
  if N = 3 then raise Exception.Create('three is bad');
  if N = 5 then Trail := Trail + IntToStr(10 div (N - 5));
end;

function Positive(N: Integer): Boolean;
begin
  if N < 0 then raise ERangeError.Create('negative ' + IntToStr(N));
  Result := N > 0;
end;

procedure ForEach(Lo, Hi: Integer; A: TAction);
var I: Integer;
begin
  for I := Lo to Hi do
  begin
    try
      A(I);
    finally
      Trail := Trail + '.';
    end;
  end;
end;

function All(const Items: array of Integer; C: TCheck): Boolean;
var X: Integer;
begin
  Result := True;
  for X in Items do
    if not C(X) then
    begin
      Result := False;
      Break;
    end;
end;

var
  A: TAction;
  C: TCheck;
begin
  try
    ForEach(1, 4, Risky);
  except
    on E: Exception do Trail := Trail + '[' + E.Message + ']';
  end;
  WriteLn(Trail);
  Trail := '';
  try
    ForEach(4, 6, @Risky);
  except
    on E: EDivByZero do Trail := Trail + '[div]';
  end;
  WriteLn(Trail);
  WriteLn(BoolToStr(All([1, 2, 3], Positive), True) + ' ' + BoolToStr(All([1, 0, 3], Positive), True));
  try
    All([2, -7], Positive);
  except
    on E: ERangeError do WriteLn(E.ClassName + ' ' + E.Message);
  end;
  A := nil;
  try
    ForEach(1, 2, A);
  except
    on E: EAccessViolation do WriteLn('no action: ' + E.Message);
  end;
  WriteLn(Trail);
  C := nil;
  try
    if All([1], C) then WriteLn('impossible');
  except
    WriteLn('no check');
  end;
end.
