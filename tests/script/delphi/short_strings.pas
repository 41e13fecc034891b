// string[N] and ShortString: bounds, the length byte S[0], sizes, and Copy to the end.
type TName = string[8];
var N: TName; SS: ShortString; S: string; R: packed record B: Byte; W: Word; N: string[3]; end;
begin
  N := 'abcdefghijk';
  WriteLn(N, ' ', Length(N), ' ', Low(N), ' ', High(N), ' ', SizeOf(N), ' ', Ord(N[0]));
  N[0] := #3; WriteLn(N, ' ', Length(N));
  N[0] := Chr(Ord(N[0]) - 1); WriteLn(N);
  SS := 'xyz'; WriteLn(High(SS), ' ', SizeOf(SS), ' ', SS[0] = #3);
  SS := SS + SS; WriteLn(SS, ' ', Length(SS));
  R.N := 'hello'; R.B := 1; WriteLn(R.N, ' ', SizeOf(R));
  S := 'Hello, World';
  WriteLn(Copy(S, 8), '|', Copy(S, 13), '|', Copy(S, 1), '|', Copy(N, 2));
  WriteLn(Low(S), ' ', High(S));
end.
