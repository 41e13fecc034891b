// Indexes outside strings and arrays raise ERangeError with Free Pascal's message, caught like any
// exception; the run goes on after the handler.
{$R+}
var A: array[1..3] of Integer; D: array of string; S: string; I: Integer; B: array[0..1] of Byte;
begin
  I := 4;
  try A[I] := 1; except on E: ERangeError do WriteLn(E.ClassName, ': ', E.Message); end;
  SetLength(D, 2);
  try D[I] := 'x'; except on E: Exception do WriteLn(E.ClassName, ': ', E.Message); end;
  S := 'abc';
  try S[I] := 'x'; except on E: Exception do WriteLn(E.ClassName, ': ', E.Message); end;
  I := 0;
  try WriteLn(S[I]); except on E: Exception do WriteLn(E.ClassName, ': ', E.Message); end;
  I := -1;
  try B[I] := 1; except on E: ERangeError do WriteLn(E.Message); end;
  WriteLn('after');
end.
