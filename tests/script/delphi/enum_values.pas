type TGap = (gA = 1, gB = 5, gC); TSub = gB..gC; TE2 = (x0, x1 = 3, x2, x3 = 10);
var G: TGap; S: TSub; E: TE2; N: set of TGap;
begin
  G := gB; S := gC;
  WriteLn(G, ' ', S, ' ', gA, ' ', Ord(gA), Ord(gB), Ord(gC), ' ', Ord(High(TGap)), Ord(Low(TGap)), ' ', SizeOf(TGap));
  for E := Low(TE2) to High(TE2) do Write(Ord(E), ' ');
  WriteLn;
  N := [gA, gC];
  WriteLn(gB in N, gC in N, ' ', Ord(x2), ' ', x2);
  G := TGap(3);
  WriteLn(Ord(G));
end.
