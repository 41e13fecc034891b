var S: string; F: Double;
begin
  WriteLn(StringReplace('a-b-C-c', '-', '+', [rfReplaceAll]), ' ', StringReplace('a-b-c', '-', '+', []), ' ', StringReplace('abCabc', 'c', 'X', [rfReplaceAll, rfIgnoreCase]));
  WriteLn(Ceil(2.1), ' ', Floor(-2.1), ' ', Ceil(-2.5), ' ', Floor(3.0), ' ', Log10(1000):0:3, ' ', Log2(8):0:3, ' ', LogN(3, 81):0:3, ' ', IntPower(2, 10):0:0, ' ', Tan(0):0:1, ' ', ArcSin(1):0:4, ' ', ArcCos(1):0:1, ' ', Hypot(3, 4):0:1);
  WriteLn(Sign(-3.5), ' ', Sign(0.0), ' ', Sign(2), ' ', InRange(5, 1, 10), ' ', InRange(11, 1, 10), ' ', EnsureRange(15, 1, 10), ' ', EnsureRange(-3, 1, 10));
  WriteLn(StrToFloatDef('x', 1.5):0:2, ' ', StrToFloatDef('2.25', 0):0:2, ' ', BoolToStr(True), ' ', BoolToStr(False, True), ' ', AnsiUpperCase('abc'), AnsiLowerCase('DEF'), ' ', AnsiPos('c', 'abc'));
  WriteLn(AnsiCompareText('abc', 'ABD') < 0, ' ', AnsiSameText('aB', 'Ab'), ' ', StrToInt64('123456789012'), ' ', IntToStr(Int64(1) shl 40));
  WriteLn(Max(1.5, 2.5):0:1, ' ', Min(3, 4), ' ', Math.Max(7, 2));
  S := 'x'; F := 2.5;
  WriteLn(Format('%s=%g', [S, F]));
  WriteLn(UpCase('a'), LowerCase('Q'), ' ', Trunc(2.9), ' ', Round(-2.5), ' ', Frac(-2.25):0:2, ' ', Int(-2.75):0:1, ' ', Abs(-2.5):0:1);
end.
