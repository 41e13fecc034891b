type TRec = record N: string; V: Integer; end; TBuf = array[0..7] of Char;
const Count: Integer = 0; Ctl = ^A;
var A, B: array of Integer; M: array of array of Integer; R: array of TRec; X: TRec; S: string;
  N: string[4]; Buf: TBuf; G: array[1..2, 1..3] of Integer; I: Integer;
begin
  A := [1, 2, 3]; Insert(9, A, 1); Delete(A, 0, 2); B := A + [7] + A; B := Concat(A, B);
  SetLength(M, 2, 3); X.N := 'a'; R := [X]; Insert(X, R, 0); Delete(R, 5, 1);
  if A = nil then Inc(Count);
  N := 'abcdef'; N[0] := #2; S := Copy(N, 2) + Ctl;
  Buf := 'hi'; S := Buf + S; FillChar(G, SizeOf(G), 0); FillChar(Buf, 3, 'x');
  for I in G do Inc(Count);
  WriteLn(S, Count, Pos('i', S, 2), LastDelimiter('i', S), StrToIntDef('x1F', 0));
end.
