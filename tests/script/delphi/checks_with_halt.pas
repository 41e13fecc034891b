type
  tset = set of 0..255;
  tenum = (e1, e2, e3);
  tsetenum = packed set of tenum;
var
  s, t: tset;
  se: tsetenum;
  i: longint;
  b: byte;
  ss: string[20];
  code: integer;
  r: real;
procedure error(n: longint);
begin
  writeln('Error ', n);
  halt(1);
end;
begin
  s := [1, 3, 5];
  t := s;
  if not (3 in t) then error(1);
  b := 5;
  if not (b in s) then error(2);
  i := 200;
  s := s + [i];
  if not (200 in s) then error(3);
  se := [e1, e3];
  if e2 in se then error(4);
  if not (se = [e3, e1]) then error(5);
  str(3.5:5:2, ss);
  if ss <> ' 3.50' then error(6);
  val('12.5', r, code);
  if (code <> 0) or (r <> 12.5) then error(7);
  str(i, ss);
  if ss <> '200' then error(8);
  if sizeof(se) <> 1 then error(9);
  writeln('ok');
end.
