var A, B: Int64; I: Integer; Q: QWord;
begin
  A := 1; A := A shl 62; WriteLn(IntToStr(A));
  B := Int64(1) shl 63; WriteLn(IntToStr(B));
  A := $FFFFFFFF; WriteLn(IntToStr(A));
  A := $100000000; WriteLn(IntToStr(A));
  A := -8; WriteLn(IntToStr(A shr 1));
  A := 5000000000; B := A * 3; WriteLn(IntToStr(B div 7) + ' ' + IntToStr(B mod 7));
  I := 40; A := Int64(1) shl I; WriteLn(IntToStr(A));
  if Boolean(A) then WriteLn('true');
  WriteLn(IntToStr(High(Int64) div 1000000));
  A := -1; WriteLn(IntToHex(A, 16));
end.
