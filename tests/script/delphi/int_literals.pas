const
  A = $FF; B = $FFFF; C = $FFFFFFFF; D = $7FFFFFFF; E = $80000000; F = $FFFFFFFFFF; I = $8000000000000000;
  TC: Integer = 42; TB: Byte = 200; TS: string = 'hi'; TR: Double = 1.5;
var x: Int64; k: Integer;
begin
  WriteLn(A, ' ', B, ' ', C, ' ', D, ' ', E, ' ', F);
  WriteLn(SizeOf(A), SizeOf(B), SizeOf(C), SizeOf(D), SizeOf(E), SizeOf(F));
  WriteLn(I);
  WriteLn(TC, ' ', TB, ' ', TS, ' ', TR:0:1);
  x := $FFFFFFFF; WriteLn(x);
  k := $FFFFFFFF; WriteLn(k);
  x := -$8000000000000000; WriteLn(x);
  WriteLn(1 shl 63);
  WriteLn(Int64(1) shl 63);
  WriteLn(-9223372036854775807);
  WriteLn(2147483647 + 1);
  WriteLn(MaxInt + 1);
  WriteLn(MaxLongint);
  WriteLn(1000000 * 1000000);
  k := 1000000; WriteLn(k * k);
  x := k; WriteLn(x * k);
  WriteLn(not $FF);
  WriteLn($FFFFFFFF + 1);
  WriteLn(Low(Integer) - 1);
  WriteLn(High(Int64) + 1, ' ', 9223372036854775807 + 10, ' ', MaxInt * 2, ' ', 4294967296 * 4294967295);
end.
