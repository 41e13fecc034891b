var c1, c2: Cardinal; w: Word; b: Byte; i: Integer; q: QWord; x: Int64;
begin
  c1 := 1; c2 := 2; w := 1; b := 1; i := 1; q := 1; x := 1;
  WriteLn('b*b ', b*b - 5);
  WriteLn('w*w ', w*w - 5);
  WriteLn('c+c ', c1+c2 - 5);
  WriteLn('c*i ', c1*i - 5);
  WriteLn('c*2 ', c1*2 - 5);
  WriteLn('c*w ', c1*w - 5);
  WriteLn('c div c ', c1 div c2 - 5);
  WriteLn('c and c ', (c1 and c2) - 5);
  WriteLn('c or c ', (c1 or c2) - 5);
  WriteLn('c shl ', (c1 shl 1) - 5);
  WriteLn('c mod ', (c1 mod c2) - 5);
  WriteLn('q*i ', q*i - 5);
  WriteLn('x*q ', x*q - 5);
  WriteLn('c*c*i ', c1*c2*i);
  WriteLn('sqr c ', Sqr(c1) - 5);
  WriteLn('abs ', Abs(c1) - 5);
  WriteLn('c*c+i ', c1*c2 + i - 10);
  WriteLn('Ord ', Ord(c1) - 5);
  WriteLn('Succ ', Succ(c1) - 5);
  WriteLn('i*i ', i*i - 5);
  WriteLn('c ', c1 - 5);
  WriteLn('c-c ', c1 - c2);
  WriteLn('c+1 ', c1 + 1 - 5);
  WriteLn('q+1 ', q + 1 - 5);
  WriteLn('i+c ', i + c2 - 5);
end.
