var S: Single; D: Double; E: Extended;
begin
  D := 10 / 4; WriteLn(FloatToStr(D));
  WriteLn(IntToStr(Round(2.5)) + ' ' + IntToStr(Round(3.5)) + ' ' + IntToStr(Round(-2.5)) + ' ' + IntToStr(Round(2.6)));
  WriteLn(IntToStr(Trunc(-3.7)) + ' ' + FloatToStr(Int(-3.7)) + ' ' + FloatToStr(Frac(3.75)));
  WriteLn(Format('%.2f', [2.675]) + ' ' + Format('%.2f', [1.005]) + ' ' + Format('%.3f', [-0.0005]));
  S := 0.1; D := 0.1; E := 0.1;
  WriteLn(FloatToStr(D * 3));
  WriteLn(FloatToStr(1 / 3));
  WriteLn(FloatToStr(1e20) + ' ' + FloatToStr(1.5e-7) + ' ' + FloatToStr(123456789.125));
  WriteLn(FloatToStr(100) + ' ' + FloatToStr(-0.5));
  WriteLn(Format('%8.3f|%-8.1f|', [3.14159, 2.0]));
end.
