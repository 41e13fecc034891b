// Move between arrays of ordinals: whole arrays, from and to elements, overlapping parts of one array
// (as memmove), counts in bytes of wider elements, and whole records of one type.
type TRec = record N: Integer; F: Double; end;
var A, B: array[0..5] of Integer; C: array[1..4] of Char; D: array of Byte; I: Integer; R1, R2: TRec;
procedure Show(const X: array of Integer);
var I: Integer;
begin
  for I in X do Write(I, ' ');
  WriteLn;
end;
begin
  for I := 0 to 5 do A[I] := I + 1;
  Move(A, B, SizeOf(A)); Show(B);
  FillChar(B, SizeOf(B), 0); Move(A[2], B[0], 3 * SizeOf(Integer)); Show(B);
  Move(A[0], A[1], 4 * SizeOf(Integer)); Show(A);
  Move(A[2], A[0], 4 * SizeOf(Integer)); Show(A);
  C := 'abcd'; Move(C[3], C[1], 2); WriteLn(C);
  SetLength(D, 4); D[0] := 9; D[1] := 8; Move(D[0], D[2], 2); WriteLn(D[0], D[1], D[2], D[3]);
  R1.N := 5; R1.F := 2.5; Move(R1, R2, SizeOf(R1)); WriteLn(R2.N, ' ', R2.F:0:1);
end.
