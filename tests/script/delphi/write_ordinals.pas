type TGap = (gA = 1, gB = 5, gC); TSub = gB..gC; TDay = (Mon, Tue, Wed);
var G: TGap; S: TSub; D: TDay; I: Integer; Q: QWord; L: Int64; C: Char; B: Byte;
begin
  G := gB; S := gC; D := Tue; I := 5; Q := 12345678901234; L := Low(Int64); C := 'q'; B := 200;
  WriteLn(G, ' ', S, ' ', gA, ' ', D:-3, '|', D:0, '|', Succ(D));
  WriteLn(Q, ' ', L, ' ', C:0, C:2, ' ', B:5, ' ', 'abc':-5, '|', I:3);
  WriteLn(I = 5, ' ', I > 5:7, ' ', not (I = 5));
end.
