var S, T: Single; E: Extended; D: Double; R: Real; I: Integer;
begin
  S := 0.1; T := 3; D := 0.1; E := 2.5; R := 1.5; I := 7;
  WriteLn(S); WriteLn(S * T); WriteLn(S + D); WriteLn(S * 2); WriteLn(E); WriteLn(R); WriteLn(S:0:10); WriteLn(S:12);
  WriteLn(SizeOf(Single), SizeOf(Extended), SizeOf(Real), SizeOf(Double), SizeOf(Currency));
  S := I / 3; WriteLn(S); D := S; WriteLn(D); E := 1/3; WriteLn(E:0:20); WriteLn(-S);
end.
