type
  TPt = record X, Y: Integer; end;
var
  G: array[0..2] of Integer;
  Pts: array[1..2] of TPt;

procedure Touch(var A: array of Integer);
begin
  A[0] := 10;
  G[1] := 20;
  A[2] := A[1] + 1;
end;

function Copied(A: array of TPt): Integer;
begin
  A[0].X := 99;
  Result := A[0].X + Pts[1].X;
end;

procedure Pass(const A: array of Integer; var B: array of Integer);
var I: Integer;
begin
  for I := 0 to High(A) do B[I] := A[I] * 2;
end;

begin
  Touch(G);
  WriteLn(IntToStr(G[0]) + ' ' + IntToStr(G[1]) + ' ' + IntToStr(G[2]));
  Pts[1].X := 1;
  WriteLn(IntToStr(Copied(Pts)) + ' ' + IntToStr(Pts[1].X));
  Pass(G, G);
  WriteLn(IntToStr(G[0]) + ' ' + IntToStr(G[1]) + ' ' + IntToStr(G[2]));
end.
