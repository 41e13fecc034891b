var b: Byte; w: Word; c: Cardinal; i: Integer; x: Int64; ch: WideChar;
begin
  b := 1; w := 1; c := 7; i := 5; x := 5;
  WriteLn(not b, ' ', not w, ' ', not c, ' ', not i, ' ', not x);
  WriteLn(not Byte(0), ' ', not Word(1), ' ', not Cardinal(0), ' ', not 0);
  b := not b; w := not w; c := not c; WriteLn(b, ' ', w, ' ', c);
  WriteLn(SizeOf(WideChar), ' ', Ord(High(WideChar)));
  ch := WideChar(300); WriteLn(Ord(ch)); Inc(ch); WriteLn(Ord(ch));
end.
