function SumOf(const A: array of Integer): Integer;
var I: Integer;
begin
  Result := 0;
  for I := 0 to High(A) do Result := Result + A[I];
end;

function Avg(const A: array of Integer): Double;
begin
  if Length(A) = 0 then Result := 0 else Result := SumOf(A) / Length(A);
end;

procedure Negate(var A: array of Integer);
var I: Integer;
begin
  for I := Low(A) to High(A) do A[I] := -A[I];
end;

procedure NegateAll(var A: array of Integer);
begin
  Negate(A);
end;

procedure Reverse(var A: array of Integer);
var I, T: Integer;
begin
  for I := 0 to Length(A) div 2 - 1 do
  begin
    T := A[I];
    A[I] := A[High(A) - I];
    A[High(A) - I] := T;
  end;
end;

function Describe(const A: array of Integer): string;
var I: Integer;
begin
  Result := IntToStr(Length(A)) + ':';
  for I := 0 to High(A) do Result := Result + ' ' + IntToStr(A[I]);
end;

type TIntArray = array of Integer;
function CopyOf(const A: array of Integer): TIntArray;
var I: Integer;
begin
  SetLength(Result, Length(A));
  for I := 0 to High(A) do Result[I] := A[I];
end;

var
  S: array[1..6] of Integer;
  D: array of Integer;
  E: array of Integer;
  I: Integer;
begin
  for I := 1 to 6 do S[I] := I * 3;
  WriteLn(Describe(S) + ' | ' + IntToStr(SumOf(S)) + ' ' + FloatToStr(Avg(S)));
  Reverse(S);
  WriteLn(Describe(S));
  NegateAll(S);
  WriteLn(Describe(S));
  D := CopyOf(S);
  Reverse(D);
  WriteLn(Describe(D) + ' | ' + Describe(S));
  WriteLn(Describe(E) + ' ' + FloatToStr(Avg(E)) + ' ' + IntToStr(High(E)));
  Negate(E);
  WriteLn(Describe([]) + ' ' + Describe([42]) + ' ' + Describe([S[1], S[2] * 2, SumOf(D)]));
end.
