begin
  WriteLn(FormatFloat('0.00E+00', 12345.678), '|', FormatFloat('0.000E-00', 0.00012345), '|', FormatFloat('##0.0E+0', 12345.678), '|', FormatFloat('0E+00', 5));
  WriteLn(FormatFloat('0.00e+00', -12345.678), '|', FormatFloat('0.00E+00', 0), '|', FormatFloat('0.00E+000', 9.999));
  WriteLn(FormatFloat('0.0;(0.0);zero', -5.25), '|', FormatFloat('0.0;(0.0);zero', 0), '|', FormatFloat('0.0;(0.0);zero', 5.25));
  WriteLn(FormatFloat('', 1.5), '|', FormatFloat('"$"0.00', 5), '|', FormatFloat('0.00 "kg"', 5), '|', FormatFloat('''x''0', 5));
  WriteLn(FormatFloat('#,##0', 1234567), '|', FormatFloat('#,##0.00', -1234.567), '|', FormatFloat('000000', 123), '|', FormatFloat('0.##', 1.5), '|', FormatFloat('#', 0.4));
  WriteLn(FormatFloat('0.00', -0.001), '|', FormatFloat('#,##0.###', 1234.5), '|', FormatFloat('0', -0.5), '|', FormatFloat('0.0', 0.05));
  WriteLn(FormatFloat('0.00%', 12.5), '|', FormatFloat('[0]', 7), '|', FormatFloat('0.0', 1e20));
end.
