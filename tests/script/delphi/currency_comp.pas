var c, d: Currency; x: Double; i: Integer; k: Comp;
begin
  c := 1.2345; WriteLn(c); WriteLn(c:0:2); WriteLn(c:10:4);
  c := 1.23456789; WriteLn(c:0:6);
  c := 10; d := 3; WriteLn(c / d); x := c / d; WriteLn(x:0:6);
  c := c / d; WriteLn(c:0:6);
  c := 0.5; WriteLn(c * 3:0:4, ' ', Round(c), ' ', Trunc(c * 3));
  c := -2.5; WriteLn(c, ' ', FloatToStr(c), ' ', CurrToStr(c));
  WriteLn(SizeOf(Currency), ' ', SizeOf(Comp));
  i := 7; c := i; WriteLn(c:0:1);
  k := 12345; WriteLn(k); WriteLn(k:0:0); k := k / 7; WriteLn(k:0:1);
end.
