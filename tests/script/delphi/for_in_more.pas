// for-in over a two-dimensional array (every element, row by row, and Break leaves it all), typed set
// constants, set casts, arrays indexed by enumerations, arrays of arrays, expressions and strings that
// change while the loop runs over their first value.
type TDay = (Mon, Tue, Wed); TDays = set of TDay; TRow = array[1..3] of Integer;
const Week: TDays = [Mon, Wed]; Names: array[TDay] of string = ('m', 't', 'w');
var M: array[1..2, 1..3] of Integer; I, J, X: Integer; D: TDay; S: string; Arr: array of array of Integer;
  Row: array of Integer; Ch: Char; R: TRow; Rows: array[1..2] of TRow;
begin
  for I := 1 to 2 do for J := 1 to 3 do M[I, J] := I * 10 + J;
  for X in M do Write(X, ' ');
  WriteLn;
  for X in M do begin if X = 13 then Continue; if X = 22 then Break; Write(X, ' '); end;
  WriteLn;
  for I := 1 to 2 do for J := 1 to 3 do Rows[I][J] := M[I, J];
  for R in Rows do Write(R[3], ' ');
  WriteLn;
  for D in Week do Write(Names[D]);
  WriteLn;
  for D in TDays([Tue..Wed]) do Write(Ord(D));
  WriteLn;
  for S in Names do Write(S);
  WriteLn;
  Arr := [[1, 2], [3]];
  for Row in Arr do begin for X in Row do Write(X); Write('|'); end;
  WriteLn;
  for Ch in 'hey' + '!' do Write(Ch, '.');
  WriteLn;
  S := 'abc';
  for Ch in S do begin S := 'changed'; Write(Ch); end;
  WriteLn(' ', S);
end.
