type
  PEntry = ^TEntry;
  TEntry = record
    Name: string;
    Score: Integer;
    Next: PEntry;
  end;
  TQueue = record
    Head, Tail: PEntry;
  end;

procedure Enqueue(var Q: TQueue; const N: string; S: Integer);
var E: PEntry;
begin
  New(E);
  with E^ do
  begin
    Name := N;
    Score := S;
    Next := nil;
  end;
  if Q.Tail = nil then Q.Head := E else Q.Tail^.Next := E;
  Q.Tail := E;
end;

function Dequeue(var Q: TQueue; out N: string): Boolean;
var E: PEntry;
begin
  Result := Q.Head <> nil;
  if not Result then Exit;
  E := Q.Head;
  N := E^.Name + '=' + IntToStr(E^.Score);
  Q.Head := E^.Next;
  if Q.Head = nil then Q.Tail := nil;
  Dispose(E);
end;

function Best(const Q: TQueue): PEntry;
var E: PEntry;
begin
  Result := nil;
  E := Q.Head;
  while E <> nil do
  begin
    if (Result = nil) or (E^.Score > Result^.Score) then Result := E;
    E := E^.Next;
  end;
end;

var
  Q: TQueue;
  S: string;
  B: PEntry;
begin
  Q.Head := nil; Q.Tail := nil;
  Enqueue(Q, 'ann', 5);
  Enqueue(Q, 'bob', 9);
  Enqueue(Q, 'cy', 7);
  B := Best(Q);
  WriteLn('best ', B^.Name, ' ', B.Score);
  Inc(B^.Score, 100);
  while Dequeue(Q, S) do WriteLn(S);
  WriteLn(Q.Head = nil, ' ', Q.Tail = nil);
end.
