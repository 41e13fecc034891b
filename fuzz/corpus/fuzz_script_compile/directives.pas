{$mode delphi}{$H+}{$R+,Q-}
{$DEFINE A}
const N = 3;
begin
{$IFDEF A} WriteLn(1); {$ELSE} not pascal ' {$ENDIF}
{$IF defined(FPC) and (N > 2)} WriteLn(2); {$ELSEIF N = 1} {$ELSE} {$IFEND}
(*$IFNDEF A*) x (*$ENDIF*)
{$IFOPT R+} WriteLn(^M'a'#10, &17, $F); {$ENDIF}
end.
