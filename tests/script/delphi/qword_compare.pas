var q: QWord; i: Integer; c: Cardinal; x: Int64; b: Byte;
begin
  q := 5; i := -1; c := 7; x := -1; b := 3;
  WriteLn(q > i, ' ', q < i, ' ', q = i, ' ', q > c, ' ', q < c, ' ', q > x, ' ', q > b, ' ', q >= 5, ' ', q > -1);
  q := High(QWord);
  WriteLn(q > i, ' ', q > 0, ' ', q > c, ' ', q = High(QWord), ' ', q > 1000, ' ', q < 18446744073709551615);
  WriteLn(q + i, ' ', q * 2, ' ', q - c, ' ', q div c, ' ', q mod c, ' ', q and $FF, ' ', q shr 60, ' ', q xor 1);
end.
