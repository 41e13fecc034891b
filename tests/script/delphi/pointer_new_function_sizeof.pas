type
  PNode = ^TNode;
  TNode = record
    Key: Integer;
    Items: array[0..2] of Integer;
    Next: PNode;
  end;
  PPNode = ^PNode;

function GetNode(K: Integer): PNode;
begin
  Result := New(PNode);
  Result^.Key := K;
  Result^.Next := nil;
end;

procedure Append(Where: PPNode; K: Integer);
begin
  while Where^ <> nil do Where := @Where^^.Next;
  Where^ := GetNode(K);
end;

var
  List, N: PNode;
  B: Byte;
  PB: PByte;
  I: Integer;
  C: Char;
  PC: PChar;
begin
  List := nil;
  for I := 1 to 4 do Append(@List, I * I);
  N := List;
  while N <> nil do begin Write(N^.Key, ' '); N := N^.Next; end;
  WriteLn;
  WriteLn(GetNode(9)^.Key, ' ', GetNode(8).Key);
  List^.Items[1] := 11;
  Inc(List^.Items[1]);
  WriteLn(List.Items[1], ' ', SizeOf(List^.Items), ' ', SizeOf(N^.Key));
  B := 200;
  PB := @B;
  Inc(PB^);
  PB^ := PB^ + 10;
  WriteLn(B);
  C := 'a';
  PC := @C;
  PC^ := UpCase(PC^);
  WriteLn(C, Ord(PC^));
end.
