var A, B, C: array of Integer; I: Integer; S: string;
begin
  SetLength(A, 5);
  for I := 0 to 4 do A[I] := I * I;
  B := Copy(A, 0, Length(A));
  B[0] := 99;
  C := Copy(A, 2, 2);
  S := IntToStr(A[0]) + ' ' + IntToStr(B[0]) + ' ' + IntToStr(Length(C)) + ' ' + IntToStr(C[0]);
  WriteLn(S);
  C := Copy(A, 3);
  WriteLn(IntToStr(Length(C)) + ' ' + IntToStr(C[1]));
  C := Copy(A);
  WriteLn(IntToStr(Length(C)));
end.
