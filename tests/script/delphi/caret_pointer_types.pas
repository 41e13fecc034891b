program CaretPointerTypes;
{ ^T names a pointer type in a type, and the character Ctrl+T where a value stands. }
type
  T = record A: Integer; end;
  P = ^T;
  TCtl = #1..#26;
var
  X: T; Q: P; R: ^T; C: Char; K: TCtl;
const
  Bell = ^G;
  S: string = 'a'^I'b';
begin
  X.A := 5; Q := @X; R := @X;
  WriteLn(Q^.A, ' ', R^.A);
  C := ^A; WriteLn(Ord(C));
  K := ^C; WriteLn(Ord(K), ' ', Ord(Low(TCtl)), ' ', Ord(High(TCtl)), ' ', Ord(Bell), ' ', Length(S));
  case Ord(C) of 1: WriteLn('one'); end;
  if C = ^A then WriteLn('ctrl-a');
end.
