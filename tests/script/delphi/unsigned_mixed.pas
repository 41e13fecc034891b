var c1, c2: Cardinal; w: Word; b: Byte; i: Integer; q: QWord; x: Int64;
begin
  c1 := 1; c2 := 2; WriteLn(c1 - c2);
  WriteLn(c1 * c2 - 5);
  w := 1; WriteLn(w - 2);
  b := 1; WriteLn(b - c2);
  i := -1; WriteLn(c1 + i);
  q := 1; WriteLn(q - 2);
  WriteLn(q - c2);
  x := 1; WriteLn(q - x);
  WriteLn(q + i);
  q := 10; WriteLn(q div 3, ' ', q mod 3);
  q := High(QWord); WriteLn(q div 3, ' ', q mod 7, ' ', q shr 1);
  if q > 0 then WriteLn('pos');
  if q > x then WriteLn('q > x') else WriteLn('q <= x');
  if c1 < i then WriteLn('c1 < i') else WriteLn('c1 >= i');
  WriteLn(q = High(QWord));
  WriteLn(c1 div c2, ' ', -7 div c2);
  c1 := 7; WriteLn(i div c1, ' ', i mod c1);
  WriteLn(not c1);
  WriteLn(not w, ' ', not b);
  q := 5; WriteLn(not q);
  x := 5; WriteLn(not x);
  WriteLn(c1 xor i, ' ', c1 and i, ' ', c1 or i);
  WriteLn(-c1);
  q := 5; WriteLn(-q);
end.
