// Static arrays of characters hold text: assigned from strings (cut, the rest #0), read as strings
// (a 0-based one up to its first #0), written, compared and concatenated.
type TName = array[1..8] of Char; TBuf = array[0..7] of Char;
var N: TName; Buf: TBuf; S: string; I: Integer; Short: string[4];
procedure Show(const T: string); begin WriteLn('<', T, '> ', Length(T)); end;
begin
  N := 'abc'; S := N; WriteLn(Length(S), ' ', Ord(N[4]));
  Buf := 'hi'; Show(Buf); Buf[2] := '!'; Show(Buf);
  Buf := 'longer than eight'; Show(Buf);
  S := 'xyz'; Buf := S; Show(Buf);
  N := S; WriteLn(N = 'xyz', ' ', Buf = S, ' ', Buf < 'y');
  Short := Buf; WriteLn(Short);
  Buf := 'a'; WriteLn(Buf, '|', Length(Buf));
  for I := Low(N) to High(N) do if N[I] <> #0 then Write(N[I]); WriteLn;
  Show(Buf + 'tail');
end.
