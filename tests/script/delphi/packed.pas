type
  TPR = packed record A: Byte; B: Integer; end;
  TBR = bitpacked record F1, F2: Boolean; end;
  TPA = packed array[0..3] of Byte;
var R: TPR; BR: TBR; PA: TPA;
begin
  R.A := 1; R.B := 2; BR.F1 := True; BR.F2 := False; PA[2] := 9;
  WriteLn(IntToStr(R.A + R.B + PA[2]));
  if BR.F1 and not BR.F2 then WriteLn('bits');
end.
