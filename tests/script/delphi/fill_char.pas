// FillChar over what a script's values are made of: byte arrays in part or whole, wider ordinals from a
// repeated byte, and zero bytes giving records, strings and nested arrays their empty values.
type TRec = record N: Integer; S: string; B: Boolean; A: array[1..2] of Integer; end;
var Buf: array[0..7] of Char; Bytes: array[1..4] of Byte; Ints: array[0..2] of Integer; Words: array[0..1] of Word;
  R: TRec; Grid: array[0..1, 0..2] of Integer; S: string; I: Integer; Flags: array[0..3] of Boolean;
begin
  FillChar(Buf, SizeOf(Buf), '.');
  FillChar(Buf, 3, 'x');
  for I := 0 to 7 do Write(Buf[I]);
  WriteLn;
  FillChar(Bytes, SizeOf(Bytes), 300);
  WriteLn(Bytes[1], ' ', Bytes[4]);
  FillChar(Ints, SizeOf(Ints), $FF); WriteLn(Ints[0], ' ', Ints[2]);
  FillChar(Ints, SizeOf(Ints), 1); WriteLn(Ints[1]);
  FillChar(Words, SizeOf(Words), $80); WriteLn(Words[0]);
  FillChar(Ints, 0, 7); WriteLn(Ints[0]);
  R.N := 5; R.S := 'text'; R.B := True; R.A[2] := 9;
  FillChar(R, SizeOf(R), 0);
  WriteLn(R.N, ' [', R.S, '] ', R.B, ' ', R.A[2]);
  Grid[1, 2] := 4; FillChar(Grid, SizeOf(Grid), 0); WriteLn(Grid[1, 2]);
  S := 'abc'; FillChar(S, SizeOf(S), 0); WriteLn('[', S, ']', Length(S));
  FillChar(Flags, SizeOf(Flags), 0); WriteLn(Flags[0], Flags[3]);
end.
