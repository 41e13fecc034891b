var q: QWord; c: Cardinal; i: Integer; bb: ByteBool; lb: LongBool; w: Word; cu: Currency; k: Comp; s: string;
begin
  q := 18446744073709551615; c := 4000000000; i := MaxInt; w := 1;
  WriteLn(q div 3, ' ', q mod 7, ' ', q > c, ' ', c * c, ' ', i + 1, ' ', not w, ' ', c shl 33);
  bb := True; lb := LongBool(i); WriteLn(Ord(bb), ' ', lb = True, ' ', SizeOf($FF), ' ', Swap(w));
  cu := 10 / 3; k := 7 / 2; WriteLn(cu, ' ', k, ' ', q / 2:0:1);
  WriteLn(FormatFloat('#,##0.00;(0.00);zero', -1234.5), ' ', FormatFloat('0.0E+00', 12345), ' ', Format('%e %m %g', [1.5, 2.5, 1e-5]));
  Val('300', w, i); Str(q, s); WriteLn(w, ' ', i, ' ', s);
end.
