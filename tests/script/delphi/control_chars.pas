// ^X character constants beside #codes and quoted pieces; ^T stays a pointer type in a type section.
type TCodes = array[1..3] of Char;
const CtrlA = ^A; Esc: Char = ^[; Codes: TCodes = (^I, ^m, ^?);
var S: string; C: Char; I: Integer;
begin
  S := ^M^J'ab'^I#65;
  for I := 1 to Length(S) do Write(Ord(S[I]), ' ');
  WriteLn;
  WriteLn(Ord(CtrlA), ' ', Ord(Esc), ' ', Ord(Codes[1]), ' ', Ord(Codes[2]), ' ', Ord(Codes[3]));
  C := ^@;
  if C = ^@ then WriteLn('nul');
  C := ^z;
  case C of
    ^A: WriteLn('A');
    ^Z: WriteLn('Z');
  end;
  WriteLn(Ord(^_), ' ', Ord(^a), ' ', Pos(^I, 'x'^I'y'), ' ', Length(^A + ^B));
end.
