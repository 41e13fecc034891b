// Numbers, characters and names written the ways Delphi and Free Pascal allow.
type
  &Type = (&begin, &end);
var
  &var: Integer;
  _under_score, x_1: Integer;
  S: string;
  C: Char;
  T: &Type;
begin
  &var := &17 + $FF;
  WriteLn(&var);
  _under_score := 255;
  x_1 := &777;
  WriteLn(_under_score, ' ', x_1, ' ', $7fffffff, ' ');
  S := 'It''s'#13#10'done'#$41^M^J'end';
  WriteLn(Length(S), ' ', Ord(S[5]), ' ', Ord(S[6]), ' ', S[11], ' ', Ord(S[12]), ' ', Ord(S[13]));
  C := ^A;
  WriteLn(Ord(C), ' ', Ord(^Z), ' ', Ord(^[));
  if C = ^A then WriteLn('ctrl a');
  T := &end;
  WriteLn(Ord(T));
  WriteLn(1.5e2:0:1, ' ', 2E-1:0:2, ' ', 12345678901);
  { comment (* inside *) braces } (* comment { inside } parens *)
  WriteLn('done'); // trailing
end.
