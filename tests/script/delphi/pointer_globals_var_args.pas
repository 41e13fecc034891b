var
  G: Integer;
  F: Double;
  P: PInteger;
  PF: PDouble;

procedure Add(var X: Integer; N: Integer);
begin
  X := X + N;
end;

procedure Work;
begin
  G := 1;
  P := @G;
  P^ := P^ + 5;
  WriteLn(G);
  Add(P^, 10);
  WriteLn(G, ' ', P^);
  Inc(P^);
  WriteLn(G);
  G := G * 2;
  WriteLn(P^);
  PF := @F;
  PF^ := 2.5;
  F := F + 1;
  WriteLn(PF^:0:2, ' ', F:0:2);
end;

begin
  Work;
  G := 3;
  P := @G;
  Add(P^, 4);
  WriteLn(G, ' ', P^);
  P^ := 9;
  WriteLn(G);
end.
