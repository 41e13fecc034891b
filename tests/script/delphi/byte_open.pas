procedure Flip(var A: array of Boolean);
var I: Integer;
begin
  for I := 0 to High(A) do A[I] := not A[I];
end;

procedure Bump(var A: array of Byte; K: Byte);
var I: Integer;
begin
  for I := Low(A) to High(A) do A[I] := A[I] + K;
end;

function Show(const A: array of Byte): string;
var B: Byte;
begin
  Result := '';
  for B in A do Result := Result + IntToStr(B) + ' ';
end;

function Count(const A: array of Boolean): Integer;
var I: Integer;
begin
  Result := 0;
  for I := 0 to High(A) do if A[I] then Inc(Result);
end;

function Letters(const A: array of Char): string;
var I: Integer;
begin
  Result := '';
  for I := 0 to High(A) do Result := Result + A[I];
end;

procedure Shift(var A: array of Char);
var I: Integer;
begin
  for I := 0 to High(A) do A[I] := Chr(Ord(A[I]) + 1);
end;

var
  Flags: array[1..4] of Boolean;
  DynFlags: array of Boolean;
  Bytes: array[0..3] of Byte;
  DynBytes: array of Byte;
  Word: array[1..3] of Char;
begin
  Flags[2] := True;
  Flip(Flags);
  WriteLn(IntToStr(Count(Flags)) + ' ' + BoolToStr(Flags[1], True) + BoolToStr(Flags[2], True));
  SetLength(DynFlags, 3);
  Flip(DynFlags);
  Flip(DynFlags);
  Flip(DynFlags);
  WriteLn(IntToStr(Count(DynFlags)) + ' ' + IntToStr(Count([True, False, True])));
  Bytes[0] := 250; Bytes[3] := 7;
  Bump(Bytes, 10);
  WriteLn(Show(Bytes));
  SetLength(DynBytes, 2);
  DynBytes[1] := 100;
  Bump(DynBytes, 200);
  WriteLn(Show(DynBytes) + '| ' + Show([1, 2, 255]));
  Word[1] := 'a'; Word[2] := 'b'; Word[3] := 'y';
  Shift(Word);
  WriteLn(Letters(Word) + ' ' + Letters(['x', 'y']));
end.
