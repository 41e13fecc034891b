var b: Boolean; bb: ByteBool; wb: WordBool; lb: LongBool; qb: QWordBool; i: Integer; i64: Int64;
begin
  WriteLn(SizeOf(Boolean), SizeOf(ByteBool), SizeOf(WordBool), SizeOf(LongBool), SizeOf(QWordBool));
  WriteLn(Ord(True), ' ', Ord(ByteBool(True)), ' ', Ord(WordBool(True)), ' ', Ord(LongBool(True)), ' ', Ord(QWordBool(True)));
  bb := True; wb := True; lb := True; qb := True; b := True;
  WriteLn(Ord(bb), ' ', Ord(wb), ' ', Ord(lb), ' ', Ord(qb), ' ', bb, ' ', qb);
  WriteLn(bb = True, ' ', bb = b, ' ', Ord(not bb), ' ', Ord(bb and b), ' ', Ord(bb xor b));
  b := bb; WriteLn(Ord(b));
  i := 5; b := Boolean(i); WriteLn(b, ' ', Ord(b), ' ', b = True, ' ', Ord(not b));
  i := 256; wb := WordBool(i); bb := ByteBool(i); WriteLn(Ord(wb), ' ', Ord(bb), ' ', wb, ' ', bb);
  b := Boolean(i); WriteLn(b, ' ', Ord(b));
  i64 := $100000000; b := Boolean(i64); lb := LongBool(i64); qb := QWordBool(i64); WriteLn(b, ' ', lb, ' ', qb);
  lb := LongBool(-5); WriteLn(Ord(lb), ' ', Integer(lb), ' ', Byte(ByteBool(True)));
  if lb and wb then WriteLn('both') else WriteLn('not both');
end.
