// Dynamic arrays: constructors assigned, +, Concat, Insert and Delete at every edge, SetLength of
// several dimensions, arrays of records kept apart from the variables they came from.
type TRec = record N: string; V: Integer; end;
  TMatrix = array of array of Integer;
var A, B: array of Integer; M: TMatrix; C: array of array of array of Char; R: array of TRec; X: TRec;
  I, J: Integer; S: array of string; Bs: array of Boolean; Nested: array of array of Integer;
procedure Show(const X: array of Integer);
var I: Integer;
begin
  for I in X do Write(I, ' ');
  WriteLn('.');
end;
function Make(N: Integer): TMatrix;
var I, J: Integer;
begin
  SetLength(Result, N, N);
  for I := 0 to N - 1 do for J := 0 to N - 1 do Result[I, J] := I * N + J;
end;
begin
  A := [1, 2, 3]; Show(A);
  Insert(9, A, 10); Show(A);
  Insert(8, A, -1); Show(A);
  B := [5, 6]; Insert(B, A, 2); Show(A);
  Delete(A, 1, 2); Show(A);
  Delete(A, 10, 2); Show(A);
  Delete(A, -1, 2); Show(A);
  Delete(A, 2, 0); Show(A);
  Delete(A, 2, 100); Show(A);
  B := A + A; Show(B);
  B := []; WriteLn(Length(B));
  B := A + [7]; Show(B);
  B := Concat(A, [4], A); Show(B);
  B := Copy(A); B[0] := 100; Show(A); Show(B);
  M := Make(3);
  for I := 0 to High(M) do begin for J := 0 to High(M[I]) do Write(M[I][J], ' '); WriteLn; end;
  SetLength(C, 2, 3, 4); C[1, 2, 3] := 'z';
  WriteLn(Length(C), Length(C[0]), Length(C[1, 2]), C[1][2][3], Ord(C[0, 0, 0]));
  SetLength(M, 2, 1); WriteLn(Length(M), ' ', Length(M[0]), ' ', M[1, 0]);
  X.N := 'a'; X.V := 1; R := [X]; X.N := 'b'; Insert(X, R, 0); X.V := 3; R := R + [X];
  for X in R do Write(X.N, X.V, ' ');
  WriteLn;
  Delete(R, 1, 1); WriteLn(Length(R), R[0].N, R[1].V);
  S := ['x', 'yy']; S := S + S; Insert('q', S, 2); Delete(S, 0, 1);
  for I := 0 to High(S) do Write(S[I], ',');
  WriteLn;
  Bs := [True, False]; Bs := Bs + [True]; Insert(False, Bs, 0); WriteLn(Length(Bs), Bs[0], Bs[3]);
  Nested := [[1, 2], [3], []]; WriteLn(Length(Nested), Length(Nested[0]), Length(Nested[2]), Nested[1, 0]);
  M := nil; M := M + M; WriteLn(Length(M));
  A := [1, 2]; Insert([5, 6], A, 1); Show(A);
  S := ['a']; Insert(['b', 'c'], S, 0); Insert([], S, 1); WriteLn(Length(S), S[0], S[2]);
end.
