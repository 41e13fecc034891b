var
  X: Double;
  V: Double;
  S: string;
begin
  X := 1234567.125;
  WriteLn(FloatToStr(X), ' ', Format('%.2f|%n|%8.3f|%d', [X, X, 2.5, 42]), ' ', FormatFloat('#,##0.00', X), ' ', FloatToStrF(X, ffNumber, 15, 2));
  DecimalSeparator := ',';
  ThousandSeparator := '.';
  WriteLn(FloatToStr(X), ' ', Format('%.2f|%n|%8.3f|%d|%s', [X, X, 2.5, 42, 'a.b,c']), ' ', FormatFloat('#,##0.00', X), ' ', FloatToStrF(X, ffNumber, 15, 2), ' ', FloatToStrF(X, ffFixed, 15, 1));
  WriteLn(X:0:2, ' ', StrToFloat('2,5'):0:2, ' ', DecimalSeparator, ThousandSeparator, ' ', FormatSettings.DecimalSeparator, FormatSettings.ThousandSeparator);
  if TryStrToFloat('3.5', V) then WriteLn('dot read') else WriteLn('dot refused');
  if TryStrToFloat('3,25', V) then WriteLn('comma read ', V:0:2);
  try
    V := StrToFloat('1.5');
  except
    on E: Exception do WriteLn('error');
  end;
  FormatSettings.DecimalSeparator := '.';
  FormatSettings.ThousandSeparator := ' ';
  WriteLn(DecimalSeparator, '|', ThousandSeparator, '|', FloatToStr(0.5), '|', FormatFloat('#,##0.0', 9876543.21), '|', Format('%n', [-1234.5]));
  S := FormatSettings.CurrencyString;
  WriteLn(S, ' ', CurrencyString, ' ', ListSeparator, ' ', DateSeparator, ' ', TimeSeparator, ' ', ShortDateFormat, ' ', LongTimeFormat, ' ', CurrencyDecimals);
  FormatSettings.ListSeparator := ';';
  CurrencyString := 'EUR';
  WriteLn(ListSeparator, ' ', FormatSettings.CurrencyString);
end.
