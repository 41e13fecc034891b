var i, code: Integer; i64: Int64; d: Double; s: string; b: Byte; w: Word; c: Cardinal; q: QWord;
procedure TryIt(const t: string);
begin
  try
    WriteLn(StrToInt(t));
  except
    on E: Exception do WriteLn(E.ClassName, ': ', E.Message);
  end;
end;
procedure TryF(const t: string);
begin
  try
    WriteLn(StrToFloat(t):0:3);
  except
    on E: Exception do WriteLn(E.ClassName, ': ', E.Message);
  end;
end;
begin
  TryIt('123'); TryIt('abc'); TryIt(''); TryIt('99999999999'); TryIt(' 12'); TryIt('$FF'); TryIt('-0x10'); TryIt('12 ');
  TryF('1.5'); TryF('x'); TryF('1e3');
  try WriteLn(StrToInt64('123456789012')); WriteLn(StrToInt64('z')); except on E: Exception do WriteLn(E.Message); end;
  WriteLn(StrToIntDef('q', 7), ' ', StrToIntDef('8', 7));
  Val('123', i, code); WriteLn(i, ' ', code);
  Val('12a3', i, code); WriteLn(i, ' ', code);
  Val('', i, code); WriteLn(i, ' ', code);
  Val(' 42', i, code); WriteLn(i, ' ', code);
  Val('42 ', i, code); WriteLn(i, ' ', code);
  Val('3.75', d, code); WriteLn(d:0:2, ' ', code);
  Val('3.7x5', d, code); WriteLn(code);
  Val('300', b, code); WriteLn(b, ' ', code);
  Val('$1F', i, code); WriteLn(i, ' ', code);
  Val('99999999999', i, code); WriteLn(code);
  Val('99999999999', i64, code); WriteLn(i64, ' ', code);
  Val('-5', c, code); WriteLn(code);
  Str(42, s); WriteLn('[', s, ']');
  Str(42:6, s); WriteLn('[', s, ']');
  Str(3.14159:0:2, s); WriteLn('[', s, ']');
  Str(3.14159:10:3, s); WriteLn('[', s, ']');
  d := 2.5; Str(d, s); WriteLn('[', s, ']');
  Str(True, s); WriteLn('[', s, ']');
  WriteLn(IntToStr(-5), ' ', IntToStr(Int64(-9223372036854775807) - 1));
  WriteLn(IntToHex(255, 4), ' ', IntToHex(-1, 8), ' ', IntToHex(Int64(-1), 16), ' ', IntToHex(255, 1));
  b := 200; w := 60000; c := 4000000000;
  WriteLn(IntToHex(b, 2), ' ', IntToHex(w, 4), ' ', IntToHex(c, 8), ' ', IntToHex(i64, 16));
  WriteLn(IntToHex(-1, 2), ' ', IntToHex(Int64($123456789), 4));
  WriteLn(HexStr(255, 4), ' ', HexStr(-1, 4));
  WriteLn(StrToInt('0xff'), ' ', StrToInt('-$10'), ' ', StrToInt('%101'), ' ', StrToInt('&17'));
  WriteLn(IntToStr(High(QWord)));
  q := High(QWord); WriteLn(IntToHex(q, 16));
end.
