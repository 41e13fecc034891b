type TE = (ea, eb, ec, ed);
const Primes: array[0..4] of Integer = (2, 3, 5, 7, 11);
  Names: array[TE] of string = ('A', 'B', 'C', 'D');
  Lim: Int64 = 5000000000;
  Ch: Char = 'x';
  Flag: Boolean = True;
  R: Real = 2.5;
var i: Integer; e: TE; s: string; c: Char; w: Word; sub: 1..10;
begin
  for i := -2 to 12 do
    case i of
      -2, -1: Write('neg ');
      0: Write('zero ');
      1..3, 5: Write('small ');
      4, 6..9: Write('mid ');
    else
      Write('big ');
    end;
  WriteLn;
  for e := Low(TE) to High(TE) do case e of ea: Write('A'); eb, ec: Write('BC'); else Write('?'); end;
  WriteLn;
  for c := 'a' to 'f' do case c of 'a'..'c': Write(1); 'd', 'e': Write(2) else Write(3) end;
  WriteLn;
  WriteLn(Primes[3], ' ', Names[eb], ' ', Lim, ' ', Ch, ' ', Flag, ' ', R:0:1);
  sub := 7; WriteLn(sub, ' ', SizeOf(sub), ' ', Low(sub), ' ', High(sub));
  w := 40000;
  case w of 0..39999: WriteLn('low'); 40000..65535: WriteLn('high'); end;
  Str(e, s); WriteLn(s); Str(i:4, s); WriteLn('[', s, ']');
  e := TE(1); WriteLn(e, ' ', Ord(e));
  WriteLn(Names[Succ(ea)]);
end.
