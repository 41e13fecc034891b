type
  PRec = ^TRec;
  TRec = record
    a: Integer;
    b: string;
    c: array[1..3] of Double;
  end;
  TRecArr = array[1..4] of TRec;
  PRecArr = ^TRecArr;

procedure Check(Cond: Boolean; const What: string);
begin
  if not Cond then
  begin
    WriteLn('failed: ', What);
    Halt(1);
  end;
end;

var
  r: TRec;
  p, q: PRec;
  arr: TRecArr;
  pa: PRecArr;
  pd: PDouble;
  i: Integer;
  pp: Pointer;
begin
  r.a := 1;
  r.b := 'one';
  r.c[2] := 2.5;
  p := @r;
  Check(p^.a = 1, 'a');
  Check(p^.b = 'one', 'b');
  Check(p^.c[2] = 2.5, 'c');
  p^.c[3] := p^.c[2] * 2;
  Check(r.c[3] = 5.0, 'c3');
  pd := @r.c[1];
  pd^ := 0.25;
  Inc(pd, 2);
  Check(pd^ = 5.0, 'pd');
  Check(r.c[1] = 0.25, 'c1');
  pa := @arr;
  for i := 1 to 4 do
  begin
    pa^[i].a := i * 10;
    pa^[i].b := IntToStr(i);
  end;
  Check(arr[3].a = 30, 'arr');
  q := @arr[1];
  Inc(q, 3);
  Check(q^.b = '4', 'q');
  Dec(q);
  Check(q^.a = 30, 'dec');
  pp := q;
  Check(PRec(pp)^.a = 30, 'cast');
  Check(pp = @arr[3], 'eq');
  Check(pp <> @arr[2], 'ne');
  New(p);
  p^ := arr[2];
  arr[2].b := 'x';
  Check(p^.b = '2', 'copy');
  Check(p^.a = 20, 'copy a');
  Dispose(p);
  WriteLn('ok');
end.
