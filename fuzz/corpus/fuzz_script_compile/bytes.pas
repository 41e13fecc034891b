type TDay = (Mon, Tue, Wed); TRow = record Marks: array of Boolean; end;
var A, B: array of Byte; F: array of Boolean; C: array of Char; D: array of TDay; M: array of array of Byte;
  R: TRow; S: array[1..3] of Byte; I, X, T: Integer; Txt: string; E: Byte;
procedure Swap(var P, Q: Boolean); var W: Boolean; begin W := P; P := Q; Q := W; end;
procedure Bump(var V: Byte; N: Integer); begin V := V + N; A[0] := 99; end;
function Sum(const V: array of Byte): Integer; var K: Integer; begin Result := 0; for K := 0 to High(V) do Result := Result * 10 + V[K]; end;
begin
  SetLength(A, 4); for I := 0 to 3 do A[I] := I * 100; X := 300; A[1] := X;
  Txt := IntToStr(Length(A)) + IntToStr(High(A)) + ' ' + IntToStr(A[1]) + ' ' + IntToStr(A[3]) + ' ';
  B := A; B[0] := 7; Txt := Txt + IntToStr(A[0]);
  SetLength(B, 6); B[0] := 8; Txt := Txt + IntToStr(A[0]) + IntToStr(B[0]) + IntToStr(B[5]) + IntToStr(Length(A)) + ' ';
  B := Copy(A, 1, 2); Txt := Txt + IntToStr(Length(B)) + IntToStr(B[0]) + ' ' + IntToStr(Length(Copy(A))) + IntToStr(Length(Copy(A, 3))) + ' ';
  T := 0; for E in A do T := T + E; Txt := Txt + IntToStr(T);
  WriteLn(Txt);
  SetLength(F, 3); F[0] := True; Swap(F[0], F[2]); I := 1; Swap(F[I], F[I + 1]);
  WriteLn(IntToStr(Ord(F[0])) + IntToStr(Ord(F[1])) + IntToStr(Ord(F[2])));
  Bump(A[2], 5); WriteLn(IntToStr(A[2]) + ' ' + IntToStr(A[0]));
  SetLength(C, 2); C[0] := 'h'; C[1] := 'i'; Txt := ''; for I := 0 to 1 do Txt := Txt + C[I]; WriteLn(Txt + IntToStr(Ord(C[1])));
  SetLength(D, 2); D[1] := Wed; WriteLn(IntToStr(Ord(D[1])) + IntToStr(Ord(D[0])));
  SetLength(M, 2); SetLength(M[1], 3); M[1][2] := 250; WriteLn(IntToStr(M[1][2]) + IntToStr(Length(M[0])));
  SetLength(R.Marks, 2); R.Marks[1] := True; if R.Marks[1] and not R.Marks[0] then WriteLn('record');
  S[1] := 1; S[2] := 2; S[3] := 3; WriteLn(IntToStr(Sum(S)) + ' ' + IntToStr(Sum(A)) + ' ' + IntToStr(Sum([4, 5])));
  SetLength(A, 2); WriteLn(IntToStr(Length(A)) + IntToStr(A[1]));
  try A[2] := 1; except on Ex: Exception do WriteLn('caught'); end;
end.
