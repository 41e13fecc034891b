type TDay = (Mon, Tue, Wed, Thu, Fri, Sat, Sun);
var A: array[1..4] of Integer; D: array of string; C: Char; S: string; I, T: Integer;
  Days: set of TDay; Day: TDay; L: TStringList; Item: string;
begin
  A[1] := 1; A[2] := 2; A[3] := 3; A[4] := 4; T := 0;
  for I in A do T := T + I;
  WriteLn(IntToStr(T));
  SetLength(D, 2); D[0] := 'x'; D[1] := 'y';
  for Item in D do WriteLn(Item);
  S := '';
  for C in 'abc' do S := C + S;
  WriteLn(S);
  Days := [Tue, Sat];
  for Day in Days do WriteLn(IntToStr(Ord(Day)));
  L := TStringList.Create;
  L.Add('one'); L.Add('two');
  for Item in L do WriteLn(Item);
  L.Free;
end.
