var F: Double;
begin
  F := 1234.5;
  WriteLn(FloatToStr(F));
  DecimalSeparator := ',';
  WriteLn(FloatToStr(F));
  WriteLn(Format('%.1f', [F]));
  DecimalSeparator := '.';
  FormatSettings.ThousandSeparator := ' ';
  WriteLn(FormatFloat('#,##0.00', F));
end.
