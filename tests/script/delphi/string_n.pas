type TName = string[5];
var N: TName; S: ShortString; T: string[3];
begin
  N := 'abcdefgh'; WriteLn(N + '|' + IntToStr(Length(N)));
  S := 'short'; WriteLn(S);
  T := 'xy'; T := T + 'zw'; WriteLn(T);
end.
