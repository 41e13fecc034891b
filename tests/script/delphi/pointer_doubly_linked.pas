type
  PNode = ^TNode;
  TNode = record
    Val: Integer;
    Prev, Next: PNode;
  end;
var
  First, Last, N: PNode;
  I: Integer;
begin
  First := nil; Last := nil;
  for I := 1 to 6 do
  begin
    New(N);
    N^.Val := I;
    N^.Next := nil;
    N^.Prev := Last;
    if Last <> nil then Last^.Next := N else First := N;
    Last := N;
  end;
  N := First;
  while N <> nil do begin Write(N^.Val, ' '); N := N^.Next; end;
  WriteLn;
  N := Last;
  while N <> nil do begin Write(N^.Val, ' '); N := N^.Prev; end;
  WriteLn;
  { remove the third }
  N := First^.Next^.Next;
  N^.Prev^.Next := N^.Next;
  N^.Next^.Prev := N^.Prev;
  Dispose(N);
  N := First;
  while N <> nil do begin Write(N^.Val, ' '); N := N^.Next; end;
  WriteLn;
  { the rest is left to the end of the run }
end.
