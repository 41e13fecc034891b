type
  TPoint = record X, Y: Integer; end;

procedure Scale(var A: array of Integer; K: Integer);
var I: Integer;
begin
  for I := Low(A) to High(A) do A[I] := A[I] * K;
end;

function Sum(const A: array of Integer): Integer;
var I: Integer;
begin
  Result := 0;
  for I := 0 to High(A) do Result := Result + A[I];
end;

function Bounds(const A: array of Integer): string;
begin
  Result := IntToStr(Low(A)) + '..' + IntToStr(High(A)) + ' #' + IntToStr(Length(A));
end;

// A value open array is the callee's own copy.
function Doubled(A: array of Integer): Integer;
var I: Integer;
begin
  for I := 0 to High(A) do A[I] := A[I] * 2;
  Result := Sum(A);
end;

procedure Fill(var A: array of string; const Prefix: string);
var I: Integer;
begin
  for I := 0 to High(A) do A[I] := Prefix + IntToStr(I);
end;

procedure Nudge(var Pts: array of TPoint; DX: Integer);
var I: Integer;
begin
  for I := 0 to High(Pts) do Pts[I].X := Pts[I].X + DX;
end;

procedure ScaleTwice(var A: array of Integer);
begin
  Scale(A, 2);
  Scale(A, 3);
end;

function Join(const A: array of string): string;
var S: string;
begin
  Result := '';
  for S in A do Result := Result + S + ';';
end;

var
  S: array[5..7] of Integer;
  D: array of Integer;
  Names: array[1..3] of string;
  Pts: array[0..1] of TPoint;
  Grid: array[1..2] of array[1..3] of Integer;
  I: Integer;
begin
  S[5] := 1; S[6] := 2; S[7] := 3;
  Scale(S, 10);
  WriteLn(IntToStr(S[5]) + ' ' + IntToStr(S[6]) + ' ' + IntToStr(S[7]));
  SetLength(D, 2); D[0] := 4; D[1] := 5;
  Scale(D, 3);
  WriteLn(IntToStr(D[0]) + ' ' + IntToStr(D[1]));
  WriteLn(IntToStr(Sum([1, 2, 3])) + ' ' + IntToStr(Sum(S)) + ' ' + IntToStr(Sum(D)) + ' ' + IntToStr(Sum([])));
  WriteLn(Bounds(S) + ' | ' + Bounds(D) + ' | ' + Bounds([7]));
  WriteLn(IntToStr(Doubled(S)) + ' ' + IntToStr(S[5]) + ' ' + IntToStr(Doubled(D)) + ' ' + IntToStr(D[0]) + ' ' + IntToStr(Doubled([1, 1])));
  Fill(Names, 'n');
  WriteLn(Names[1] + Names[2] + Names[3]);
  WriteLn(Join(Names) + ' ' + Join(['x', 'y']));
  Pts[0].X := 1; Pts[1].X := 2;
  Nudge(Pts, 10);
  WriteLn(IntToStr(Pts[0].X) + ' ' + IntToStr(Pts[1].X));
  ScaleTwice(S);
  WriteLn(IntToStr(S[5]) + ' ' + IntToStr(S[7]));
  for I := 1 to 3 do Grid[2][I] := I;
  Scale(Grid[2], 5);
  WriteLn(IntToStr(Grid[2][1]) + ' ' + IntToStr(Grid[2][3]) + ' ' + IntToStr(Sum(Grid[2])) + ' ' + IntToStr(Sum(Grid[1])));
end.
