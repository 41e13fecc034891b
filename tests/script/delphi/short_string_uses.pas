// string[N] everywhere a string goes: cut on assignment, as results, in var parameters, arrays and
// records, and after Insert; ShortString holds 255 characters.
type TS5 = string[5];
var SS: ShortString; A: TS5; B: string[3]; S: string; Arr: array[1..2] of TS5; I: Integer;
function Up5(const X: TS5): TS5; begin Result := UpperCase(X) + 'zzzz'; end;
procedure Extend(var X: TS5); begin X := X + '12345'; end;
begin
  SS := StringOfChar('a', 300); WriteLn(Length(SS), ' ', Ord(SS[0]));
  A := 'hello world'; B := A; WriteLn(A, ' ', B, ' ', A > B, ' ', A = 'hello');
  WriteLn(Up5('ab'));
  A := 'ab'; Extend(A); WriteLn(A);
  Arr[1] := 'abcdefg'; Arr[2] := Arr[1] + 'x'; WriteLn(Arr[1], Arr[2]);
  S := A + B + SS[1]; WriteLn(S);
  for I := 1 to Length(A) do Write(A[I], ','); WriteLn;
  A[1] := 'Z'; WriteLn(A);
  Insert('Q', A, 1); WriteLn(A);
  Delete(A, 1, 1); WriteLn(A);
  A := ''; WriteLn(Length(A), '[', A, ']');
end.
