var
  I: Integer;
  W: Word;
  PB: PByte;
  PC: PChar;
  B: Boolean;
  N: Integer;
begin
  I := 258;
  PB := PByte(@I);
  WriteLn(PB^);
  W := $4142;
  PC := PChar(@W);
  WriteLn(PC^);
  N := 1;
  B := PBoolean(@N)^;
  WriteLn(B);
end.
