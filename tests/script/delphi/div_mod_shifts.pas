var a, b: Integer; x: Int64; c: Cardinal;
begin
  WriteLn(7 div 2, ' ', -7 div 2, ' ', 7 div -2, ' ', -7 div -2);
  WriteLn(7 mod 2, ' ', -7 mod 2, ' ', 7 mod -2, ' ', -7 mod -2);
  a := -17; b := 5;
  WriteLn(a div b, ' ', a mod b);
  x := -100000000000; WriteLn(x div 7, ' ', x mod 7);
  c := 4000000000; WriteLn(c div 3, ' ', c mod 7);
  WriteLn(1 shl 10, ' ', 1 shl 31, ' ', Int64(1) shl 40, ' ', $80000000 shr 4);
  a := -16; WriteLn(a shr 2);
  a := -16; WriteLn(a shl 2);
  x := -16; WriteLn(x shr 2);
  WriteLn(not 0, ' ', not 5);
  c := 0; WriteLn(not c);
  WriteLn(not Byte(0), ' ', not Word(1));
  WriteLn(Byte(not Byte(0)));
  WriteLn(5 and 3, ' ', 5 or 3, ' ', 5 xor 3);
  WriteLn(Abs(-5), ' ', Sqr(7), ' ', Odd(3), ' ', Odd(-4));
end.
