type
  PNode = ^TNode;
  TNode = record
    Value: Integer;
    Next: PNode;
  end;
var
  Head, P, Q: PNode;
  I, Sum: Integer;
  X: Integer;
  PI: PInteger;
begin
  Head := nil;
  for I := 1 to 5 do
  begin
    New(P);
    P^.Value := I * 10;
    P.Next := Head;
    Head := P;
  end;
  P := Head;
  Sum := 0;
  while P <> nil do
  begin
    Write(P^.Value, ' ');
    Sum := Sum + P.Value;
    P := P^.Next;
  end;
  WriteLn;
  WriteLn('Sum=', Sum);
  while Head <> nil do
  begin
    Q := Head^.Next;
    Dispose(Head);
    Head := Q;
  end;
  WriteLn(Assigned(Head));
  X := 7;
  PI := @X;
  PI^ := PI^ + 1;
  WriteLn(X);
end.
