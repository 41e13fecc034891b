type TR = 1..5;
const CB: Byte = 300; S8: ShortInt = 200;
var b: Byte; s: ShortInt; w: Word; c: Cardinal; t: TR; i: Integer; sm: SmallInt;
begin
  b := 256; WriteLn(b);
  s := -129; WriteLn(s);
  w := -1; WriteLn(w);
  c := -1; WriteLn(c);
  t := 6; WriteLn(t);
  i := 3000000000; WriteLn(i);
  sm := 40000; WriteLn(sm);
  WriteLn(CB, ' ', S8, ' ', Byte(511), ' ', Word(-2), ' ', ShortInt(255));
end.
