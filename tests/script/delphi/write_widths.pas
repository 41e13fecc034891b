type TDay = (Mon, Tue, Wed);
var X, Y, Z: Double; S: string; I: Integer; L: Int64; C: Char; B: Boolean; D: TDay; W: Word;
begin
  X := 2.675; Y := -1234.5678; Z := 0; L := -9000000000; C := 'x'; B := True; D := Wed; W := 65535; I := 7;
  WriteLn(X:0:2, '|', Y:10:1, '|', Z:5:3, '|', X:1:0, '|', 0.125:0:2, '|', 1.005:0:2, '|', 0.5:0:0, '|', 1.5:0:0, '|', -2.5:0:0);
  WriteLn(X, '|', Y, '|', Z, '|', -Z);
  WriteLn(X:10, '|', Y:1, '|', Y:20, '|', Z:9, '|', X:-5:2, '|', X:3:-1);
  WriteLn(L, '|', L:22, '|', C:3, '|', B, '|', B:6, '|', False:-7, '|', 'ab':1, '|', I:0, '|', W, '|', I:I);
  WriteLn(D, '|', D:5, '|', Ord(D):3);
  Str(X:0:2, S); WriteLn(S); Str(L:25, S); WriteLn(S, '.'); Str(Y, S); WriteLn(S); Str(W, S); WriteLn(S);
  Str(I * 3:5, S); WriteLn('[', S, ']'); Str(X:8:3, S); WriteLn('[', S, ']');
  X := 1e22; WriteLn(X:0:2); X := 123.456; WriteLn(X:0:10); X := 1/3; WriteLn(X:0:20); WriteLn(X);
  X := 1e100; WriteLn(X); X := 1e-100; WriteLn(X); X := -1.5e-300; WriteLn(X:12);
  WriteLn(X:0);
  for I := 1 to 3 do Write(I:3);
  WriteLn;
  Write('a', 1, 2.0:0:1); Write; WriteLn('');
  for I := 0 to 4 do WriteLn(I / 4:6:2, Sqrt(I):8:4, I * I:4);
end.
