const
  Vowels = ['a', 'e', 'i', 'o', 'u', 'A', 'E', 'I', 'O', 'U'];
  Alpha = ['a'..'z', 'A'..'Z'];

procedure Analyse(const S: string);
var
  I, V, C, O: Integer;
  Seen: set of Char;
  Ch: Char;
  Distinct: string;
begin
  V := 0; C := 0; O := 0;
  Seen := [];
  for I := 1 to Length(S) do
  begin
    Ch := S[I];
    if Ch in Vowels then Inc(V)
    else if Ch in Alpha then Inc(C)
    else Inc(O);
    if Ch in Alpha then Include(Seen, UpCase(Ch));
  end;
  Distinct := '';
  for Ch := 'A' to 'Z' do
    if Ch in Seen then Distinct := Distinct + Ch;
  WriteLn('"', S, '": ', V, ' vowels, ', C, ' consonants, ', O, ' others, letters ', Distinct);
  if ['A'..'Z'] <= Seen then WriteLn('  pangram');
end;

begin
  Analyse('Hello, World!');
  Analyse('The quick brown fox jumps over the lazy dog');
  Analyse('');
  Analyse('AEIOU aeiou 12345');
end.
