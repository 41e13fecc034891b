type
  PNode = ^TNode;
  TNode = record
    Value: Integer;
    Tags: array of string;
    Next: PNode;
  end;

procedure SetNil(var P: PNode);
begin
  P := nil;
end;

function Count(const P: PNode): Integer;
var Q: PNode;
begin
  Result := 0;
  Q := P;
  while Assigned(Q) do
  begin
    Inc(Result);
    Q := Q^.Next;
  end;
end;

var
  Head, T: PNode;
  PS: ^string;
  Nodes: array of TNode;
  PN: PNode;
  I: Integer;
begin
  New(Head);
  Head^.Value := 1;
  New(Head^.Next);
  Head^.Next^.Value := 2;
  New(Head^.Next^.Next);
  Head^.Next^.Next^.Value := 3;
  Head^.Next^.Next^.Next := nil;
  SetLength(Head^.Next^.Tags, 2);
  Head^.Next^.Tags[1] := 'tag';
  WriteLn(Count(Head), ' ', Head^.Next^.Next^.Value, ' ', Head.Next.Tags[1]);
  with Head^.Next^ do
  begin
    Value := Value * 10;
    Tags[0] := 'first';
  end;
  WriteLn(Head^.Next^.Value, ' ', Head^.Next^.Tags[0]);
  PS := @Head^.Next^.Tags[1];
  PS^ := PS^ + '!';
  WriteLn(Head^.Next^.Tags[1]);
  T := Head^.Next^.Next;
  Dispose(Head^.Next^.Next);
  Head^.Next^.Next := nil;
  WriteLn(Count(Head), ' ', Assigned(Head^.Next^.Next));
  SetNil(T);
  WriteLn(T = nil);
  SetLength(Nodes, 3);
  for I := 0 to 2 do Nodes[I].Value := I + 100;
  PN := @Nodes[1];
  PN^.Value := PN^.Value + 1;
  WriteLn(Nodes[1].Value);
  Dispose(Head^.Next);
  Dispose(Head);
end.
