// Edges of the string routines: counts and positions below, at and past the ends, empty texts, and
// what SetLength adds.
uses SysUtils, StrUtils;
var S: string;
procedure Show(const T: string); begin Write('[', T, ']'); end;
begin
  Show(StringOfChar('x', -1)); Show(Copy('abc', -1, 2)); Show(Copy('abc', 2, -1)); Show(Copy('abc', 4, 1)); Show(Copy('abc', 3, 10)); Show(Copy('', 1, 1)); WriteLn;
  S := 'abcdef'; Delete(S, 0, 2); Show(S); S := 'abcdef'; Delete(S, 7, 1); Show(S); S := 'abcdef'; Delete(S, 3, -1); Show(S);
  S := 'abcdef'; Delete(S, 5, 100); Show(S); S := 'abc'; Delete(S, -5, 2); Show(S); WriteLn;
  S := 'abc'; Insert('X', S, 0); Show(S); S := 'abc'; Insert('X', S, 10); Show(S); S := 'abc'; Insert('X', S, 4); Show(S); S := 'abc'; Insert('', S, 2); Show(S); S := 'abc'; Insert('X', S, -3); Show(S); WriteLn;
  Write(Pos('', 'abc'), Pos('abc', ''), Pos('c', 'abc'), Pos('abcd', 'abc'), ' '); Write(PosEx('a', 'aaa', 0), PosEx('a', 'aaa', 4), PosEx('', 'aaa', 1)); WriteLn;
  Show(LeftStr('abc', -1)); Show(RightStr('abc', 5)); Show(MidStr('abc', 0, 2)); Show(MidStr('abc', 3, 5)); Show(DupeString('ab', 0)); Show(ReverseString('')); WriteLn;
  Show(Trim('')); Show(Trim('   ')); Show(TrimLeft(#9'x')); Show(UpperCase('')); Show(StringReplace('', 'a', 'b', [])); Show(StringReplace('aaa', 'aa', 'b', [rfReplaceAll])); WriteLn;
  S := ''; SetLength(S, 3); WriteLn(Length(S), Ord(S[1]));
  S := 'abc'; SetLength(S, 1); Show(S); SetLength(S, 0); Show(S); WriteLn;
  WriteLn(CompareStr('', ''), SameText('', ''), AnsiCompareText('', 'a'));
  WriteLn(IntToStr(0), IntToStr(-0), IntToHex(0, 0), IntToHex(-1, 4), IntToHex(255, 1));
end.
