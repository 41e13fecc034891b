// StrUtils and SysUtils string routines: delimiters, searching from either end, replacing, padding,
// deleting, quoting, booleans from text, and CompareStr's differences.
begin
  WriteLn(LastDelimiter('.\', 'c:\a.b\c.txt'), LastDelimiter('x', 'abc'), LastDelimiter('', 'abc'));
  WriteLn(IsDelimiter('.,', 'a,b', 2), IsDelimiter('.,', 'a,b', 5));
  WriteLn(ReplaceStr('aAa', 'a', 'b'), AnsiReplaceStr('aAa', 'a', 'b'), ReplaceText('aAa', 'a', 'b'), AnsiReplaceText('aAa', 'A', 'c'));
  WriteLn('[', PadLeft('ab', 5), '][', PadRight('ab', 5), '][', PadLeft('abcdef', 3), ']');
  WriteLn('[', AddChar('*', 'ab', 5), '][', AddCharR('*', 'ab', 5), ']');
  WriteLn(StrToBool('true'), StrToBool('0'), StrToBool('1'), StrToBool('-1'), StrToBool('FALSE'), StrToBoolDef('x', True));
  try StrToBool('yes'); except on E: Exception do WriteLn(E.ClassName, ': ', E.Message); end;
  WriteLn(ContainsText('Hello', 'ELL'), StartsText('he', 'Hello'), EndsText('LO', 'Hello'), AnsiContainsText('abc', 'B'), AnsiStartsText('A', 'abc'), AnsiEndsText('C', 'abc'));
  WriteLn(SameStr('a', 'A'), AnsiSameStr('a', 'a'));
  WriteLn(AnsiQuotedStr('a"b', '"'), ' ', AnsiDequotedStr('"a""b"', '"'));
  WriteLn(StuffString('abcdef', 2, 3, 'XY'));
  WriteLn(IntToBin(5, 8), ' ', IntToBin(255, 4));
  WriteLn(DelSpace(' a b  c '), '|', DelChars('banana', 'a'), '|', DelSpace1('a   b  c'));
  WriteLn(Pos('a', 'banana', 3), Pos('a', 'banana', 7));
  WriteLn(AnsiLeftStr('hello', 2), AnsiRightStr('hello', 2), AnsiMidStr('hello', 2, 3), AnsiReverseString('abc'));
  WriteLn(StringOfChar('a', 0), '|', Space(2), '|');
  WriteLn(CompareText('a', 'B'), ' ', CompareStr('a', 'B'), ' ', AnsiCompareStr('a', 'B'));
  WriteLn(CompareStr('a','abc'), ' ', CompareStr('abcd','a'), ' ', CompareStr('a','c'), ' ', CompareStr('c','a'), ' ', CompareStr('', 'xyz'), ' ', CompareStr('ab','aB'));
  WriteLn(CompareText('a','abc'), ' ', CompareText('abcd','a'), ' ', CompareText('a','c'), ' ', CompareText('c','a'), ' ', CompareText('', 'xyz'), ' ', CompareText('a_', 'aB'));
  WriteLn(AnsiCompareStr('a','abc'), ' ', AnsiCompareText('abcd','a'), ' ', AnsiCompareText('a','c'), ' ', StrIComp('a', 'c'), ' ', StrIComp('abc', 'a'));
end.
