type TDay = (Mon, Tue, Wed, Thu, Fri, Sat, Sun); TDays = set of TDay;
var C: Char; S: set of Char; B: set of Byte; Ds: TDays; N: Integer; W: string;
begin
  S := ['a'..'z', '_'];
  N := 0; for C := #0 to #255 do if C in S then Inc(N);
  WriteLn(IntToStr(N));
  B := [200, 255, 3];
  if 255 in B then WriteLn('255');
  if not (100 in B) then WriteLn('not 100');
  Ds := [Mon..Sun] - [Sat, Sun];
  if Ds = [Mon, Tue, Wed, Thu, Fri] then WriteLn('weekdays');
  if [Sat] <= [Sat, Sun] then WriteLn('sub');
  if Ds * [Sat, Sun] = [] then WriteLn('empty');
  Ds := [];
  Ds := Ds + [Wed];
  if Wed in Ds then WriteLn('wed');
  W := 'Hello_World1';
  N := 0; for C in W do if C in ['A'..'Z', 'a'..'z'] then Inc(N);
  WriteLn(IntToStr(N));
end.
