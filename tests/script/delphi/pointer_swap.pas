procedure Swap(A, B: PInteger);
var T: Integer;
begin
  T := A^;
  A^ := B^;
  B^ := T;
end;

procedure SwapPtr(var A, B: Pointer);
var T: Pointer;
begin
  T := A; A := B; B := T;
end;

var
  X, Y: Integer;
  P, Q: Pointer;
  Arr: array[1..5] of Integer;
  I: Integer;
  Local: PInteger;

procedure InProc;
var A, B: Integer;
begin
  A := 1; B := 2;
  Swap(@A, @B);
  WriteLn('locals ', A, ' ', B);
end;

begin
  X := 3; Y := 4;
  Swap(@X, @Y);
  WriteLn(X, ' ', Y);
  InProc;
  for I := 1 to 5 do Arr[I] := I * I;
  Swap(@Arr[1], @Arr[5]);
  for I := 1 to 5 do Write(Arr[I], ' ');
  WriteLn;
  P := @X; Q := @Y;
  SwapPtr(P, Q);
  WriteLn(PInteger(P)^, ' ', PInteger(Q)^);
  WriteLn(P = @Y, ' ', Q = @X, ' ', P <> Q);
  Local := @Arr[2];
  Local^ := 100;
  WriteLn(Arr[2]);
  Inc(Local);
  WriteLn(Local^);
  Local := @Arr[1];
  WriteLn(Local[2], ' ', Local[4]);
end.
