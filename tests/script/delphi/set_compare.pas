type
  TSuit = (Clubs, Diamonds, Hearts, Spades);
  TSuits = set of TSuit;
  TRank = 2..14;
  TRanks = set of TRank;

const
  Red: TSuits = [Diamonds, Hearts];
  Black: TSuits = [Clubs, Spades];
  Faces: TRanks = [11..13];

var
  Hand: TSuits;
  Ranks: TRanks;
  S: TSuit;
  R: Integer;
  Tests: array[1..6] of Boolean;
  I: Integer;

begin
  Hand := [Hearts];
  Tests[1] := Hand <= Red;
  Tests[2] := Red >= Hand;
  Tests[3] := Red + Black = [Clubs..Spades];
  Tests[4] := Red * Black = [];
  Tests[5] := [Clubs..Spades] - Black = Red;
  Tests[6] := not (Hand >= Black);
  for I := 1 to 6 do Write(Tests[I], ' ');
  WriteLn;
  Ranks := [];
  for R := 2 to 14 do
    if (R mod 3 = 0) or (R in Faces) then Include(Ranks, R);
  for R := Low(TRank) to High(TRank) do
    if R in Ranks then Write(R, ' ');
  WriteLn;
  WriteLn(Faces <= Ranks, ' ', Ranks - Faces = [3, 6, 9, 14] - [14], ' ', 14 in Ranks, ' ', 12 in Ranks - Faces);
  for S := Low(TSuit) to High(TSuit) do
  begin
    Hand := [S];
    Write(Ord(S), ':', Hand <= Red, '/', Hand <= Black, ' ');
  end;
  WriteLn;
  if Hand = [Spades] then WriteLn('last spades');
  if [Spades] = Hand then WriteLn('spades last');
  if Hand <> [] then WriteLn('not empty');
end.
