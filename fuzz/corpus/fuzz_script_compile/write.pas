type TDay = (Mon, Tue, Wed); TDaySet = set of TDay; TGap = (gA = 2, gB = 7);
var X: Double; S: string; I: Integer; D: TDay; B: Boolean;
begin
  X := 2.675; I := -12; D := Wed; B := True;
  WriteLn(X:0:2, '|', X:10, '|', X, '|', I:5, '|', D:4, '|', B:6, '|', 'ab':I);
  Str(X:8:3, S); Str(I, S); WriteLn;
  DecimalSeparator := ','; FormatSettings.ThousandSeparator := '.';
  WriteLn(FloatToStr(X) + Format('%n', [X]) + FormatFloat('#,##0.00', 1e6) + FloatToStrF(X, ffNumber, 15, 2));
  if TryStrToFloat('1,5', X) then WriteLn(CurrencyString + ListSeparator);
  if CharInSet(S[1], ['-', '0'..'9']) then WriteLn(S);
  Val('2.5e1', X, I); if I <> 0 then Halt(I);
  if Byte(TDaySet([Mon])) = 1 then Halt;
end.
