begin
  WriteLn(FormatFloat('0.00', 3.14159));
  WriteLn(FormatFloat('#,##0.00', 1234567.891));
  WriteLn(FormatFloat('0.###', 2.5));
  WriteLn(FormatFloat('000.0', 2.25));
  WriteLn(FormatFloat('0.00E+00', 12345.678));
  WriteLn(FormatFloat('0', 2.5), FormatFloat('0', 3.5), FormatFloat('0', -2.5));
  WriteLn(FormatFloat('0.0;(0.0);zero', -5.25));
  WriteLn(FormatFloat('0.0;(0.0);zero', 0));
  WriteLn(FormatFloat('', 1.5));
  WriteLn(FormatFloat('#', 0));
  WriteLn(FormatFloat('"$"0.00', 5));
  WriteLn(FloatToStrF(3.14159, ffFixed, 8, 2));
  WriteLn(FloatToStrF(3.14159, ffExponent, 5, 2));
  WriteLn(FloatToStrF(1234567.5, ffNumber, 10, 1));
  WriteLn(FloatToStrF(3.14159, ffGeneral, 4, 0));
  WriteLn(FloatToStrF(1234.5, ffCurrency, 10, 2));
  WriteLn(FloatToStr(1e-10), ' ', FloatToStr(123456789012345678.0), ' ', FloatToStr(0.000123));
  WriteLn(FloatToStr(2.5e-5), ' ', FloatToStr(12345678901234567890.0));
end.
