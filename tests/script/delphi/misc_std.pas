type TP = record X, Y: Integer; S: string; end;
var P: TP; I: Integer; S: string;
begin
  P := Default(TP);
  WriteLn(IntToStr(P.X) + '[' + P.S + ']');
  I := Default(Integer); WriteLn(IntToStr(I));
  WriteLn(IntToStr(StrIComp('abc', 'ABC')));
  S := Format('%d items', [3]); WriteLn(S);
  FmtStr(S, '%s-%d', ['a', 1]); WriteLn(S);
  WriteLn(HexStr(255, 4));
end.
