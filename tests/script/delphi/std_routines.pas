var S: string; I, Code: Integer; C: Char; W: Word; F: Double;
begin
  Str(42, S); WriteLn(S);
  Val('123', I, Code); WriteLn(IntToStr(I) + ' ' + IntToStr(Code));
  Val('12x', I, Code); WriteLn(IntToStr(Code));
  WriteLn(IntToStr(SizeOf(Integer)) + ' ' + IntToStr(SizeOf(Int64)) + ' ' + IntToStr(SizeOf(Byte)) + ' ' + IntToStr(SizeOf(Char)));
  C := UpCase('q'); WriteLn(C);
  WriteLn(Concat('ab', 'cd', 'ef'));
  W := $1234; WriteLn(IntToStr(Lo(W)) + ' ' + IntToStr(Hi(W)));
  WriteLn(IntToHex(255, 4) + ' ' + IntToHex(-1, 8));
  WriteLn(FormatFloat('0.00', 3.14159) + ' ' + FormatFloat('#,##0.0', 1234567.89));
  WriteLn(FloatToStrF(2.5, ffFixed, 10, 3));
  if TryStrToInt('77', I) then WriteLn(IntToStr(I));
  if not TryStrToInt('7x', I) then WriteLn('no');
  if TryStrToFloat('2.5', F) then WriteLn(FloatToStr(F));
  WriteLn(IntToStr(Ord(CompareText('abc', 'ABC') = 0)));
  WriteLn(IntToStr(Pos('c', 'abcabc')));
end.
