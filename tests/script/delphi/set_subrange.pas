type
  TSmallNum = 1..100;
  TNums = set of TSmallNum;
  TLetter = 'a'..'z';
  TLetters = set of TLetter;

var
  Evens, Squares, Both: TNums;
  I: Integer;
  L: TLetters;
  C: Char;
  S: string;

function Card(const S: TNums): Integer;
var I: Integer;
begin
  Result := 0;
  for I := 1 to 100 do
    if I in S then Inc(Result);
end;

begin
  Evens := [];
  Squares := [];
  for I := 1 to 100 do
  begin
    if not Odd(I) then Evens := Evens + [I];
    if I * I <= 100 then Include(Squares, I * I);
  end;
  Both := Evens * Squares;
  WriteLn(Card(Evens), ' ', Card(Squares), ' ', Card(Both));
  for I := 1 to 100 do
    if I in Both then Write(I, ' ');
  WriteLn;
  WriteLn(64 in Both, ' ', 49 in Both, ' ', 0 in Evens, ' ', 101 in Evens, ' ', 100 in Evens);
  L := [];
  S := 'programming in pascal';
  for I := 1 to Length(S) do
    if S[I] in ['a'..'z'] then L := L + [S[I]];
  for C := 'a' to 'z' do
    if C in L then Write(C);
  WriteLn;
  WriteLn(SizeOf(TNums), ' ', SizeOf(TLetters), ' ', ['a', 'g'] <= L, ' ', L >= ['z']);
end.
