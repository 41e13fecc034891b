var
  D: DWord; Q: QWord; LW: LongWord; U32: UInt32; U64: UInt64;
  I8: Int8; I16: Int16; I32: Int32; I64: Int64; U8: UInt8; U16: UInt16;
  NI: NativeInt; NU: NativeUInt; SI: SizeInt; BB: ByteBool; WB: WordBool; LB: LongBool;
begin
  D := 4294967295; WriteLn(IntToStr(D));
  D := D + 1; WriteLn(IntToStr(D));
  LW := 3000000000; WriteLn(IntToStr(LW));
  U32 := 7; WriteLn(IntToStr(U32));
  Q := 1; Q := Q shl 40; WriteLn(IntToStr(Q));
  U64 := 123456789012; WriteLn(IntToStr(U64));
  I8 := 127; Inc(I8); WriteLn(IntToStr(I8));
  I16 := -32768; Dec(I16); WriteLn(IntToStr(I16));
  I32 := MaxInt; WriteLn(IntToStr(I32));
  I64 := 9223372036854775807; WriteLn(IntToStr(I64));
  U8 := 255; Inc(U8); WriteLn(IntToStr(U8));
  U16 := 65535; Inc(U16); WriteLn(IntToStr(U16));
  NI := -5; NU := 5; SI := 10; WriteLn(IntToStr(NI + NU + SI));
  BB := True; WB := False; LB := True;
  if BB and not WB and LB then WriteLn('bools');
  WriteLn(IntToStr(High(Byte)) + ' ' + IntToStr(Low(ShortInt)) + ' ' + IntToStr(High(Word)) + ' ' + IntToStr(High(Int8)));
  WriteLn(IntToStr(High(Cardinal)) + ' ' + IntToStr(Low(Int64)));
end.
