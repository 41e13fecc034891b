type TPoint = record X, Y: Integer; end;
var P: array[1..3] of TPoint; S: set of 0..63; V: Variant;
begin
  P[2].X := 5; Include(S, 7); V := P[2].X; WriteLn(Format('%d', [Integer(V)]));
  case P[2].X of 1..4: ; 5: WriteLn('five'); end;
end.
