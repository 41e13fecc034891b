type
  PRec = ^TRec;
  TRec = record
    X: Integer;
    S: string;
  end;
var
  P, Q: PInteger;
  I: Integer;
  R: PRec;
  C: PChar;
  S: string;
begin
  GetMem(P, 10 * SizeOf(Integer));
  for I := 0 to 9 do P[I] := I * I;
  Q := P;
  Inc(Q, 9);
  WriteLn(Q^, ' ', P[3]);
  FreeMem(P);
  GetMem(R, SizeOf(TRec));
  R^.X := 5;
  R^.S := 'rec';
  WriteLn(R^.X, R^.S);
  FreeMem(R);
  GetMem(C, 6);
  C[0] := 'w'; C[1] := 'o'; C[2] := 'r'; C[3] := 'd'; C[4] := #0;
  WriteLn(C, ' ', StrLen(C));
  S := StrPas(C);
  WriteLn(S + '!');
  FreeMem(C);
  P := Addr(I);
  P^ := 77;
  WriteLn(I);
end.
