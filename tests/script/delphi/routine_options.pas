type
  TFormatter = function(Value: Integer; Width: Integer = 6): string;
  TNotify = procedure(const Msg: string); stdcall;

function PadLeft(Value: Integer; Width: Integer = 6): string;
begin
  Result := IntToStr(Value);
  while Length(Result) < Width do Result := ' ' + Result;
end;

function Greeting(const Name: string = 'world'; Times: Integer = 1; Loud: Boolean = False): string; inline;
var I: Integer;
begin
  Result := '';
  for I := 1 to Times do Result := Result + 'hello ' + Name + ' ';
  if Loud then Result := UpperCase(Result);
end;

procedure Say(const Msg: string); stdcall;
begin
  WriteLn('[' + Msg + ']');
end;

function Total(const A: array of Integer): Integer; register;
var X: Integer;
begin
  Result := 0;
  for X in A do Inc(Result, X);
end;

function Scaled(X: Double; Factor: Double = 2.5): Double; cdecl;
begin
  Result := X * Factor;
end;

var
  F: TFormatter;
  N: TNotify;
  Data: array[1..6] of Integer;
  I: Integer;
begin
  WriteLn('|' + PadLeft(42) + '|' + PadLeft(42, 3) + '|' + PadLeft(7, 1) + '|');
  F := PadLeft;
  WriteLn('|' + F(5) + '|' + F(12345, 8) + '|');
  WriteLn(Greeting);
  WriteLn(Greeting('Ann'));
  WriteLn(Greeting('Bob', 2));
  WriteLn(Greeting('Cy', 1, True));
  N := Say;
  N('notified');
  for I := 1 to 6 do Data[I] := I * I;
  WriteLn(IntToStr(Total(Data)) + ' ' + IntToStr(Total(Slice(Data, 3))) + ' ' + IntToStr(Total(Slice(Data, 0))));
  WriteLn(FloatToStr(Scaled(4)) + ' ' + FloatToStr(Scaled(4, 0.5)));
end.
