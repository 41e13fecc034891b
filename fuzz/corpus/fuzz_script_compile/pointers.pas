type
  PNode = ^TNode;
  TNode = record
    Value: Integer;
    Name: string;
    Next: PNode;
  end;
var
  Head, N: PNode;
  G: Integer;
  A: array[0..3] of Integer;
  B: array[0..3] of Byte;
  S: string;
  C: PChar;
  P, Q: PInteger;
  PB: PByte;
  I: Integer;

procedure Bump(var X: Integer);
var L: PInteger;
begin
  L := @X;
  Inc(L^);
end;

function Local: Integer;
var V: Integer; PV: PInteger;
begin
  PV := @V;
  PV^ := 3;
  Result := V;
end;

begin
  Head := nil;
  for I := 1 to 3 do
  begin
    New(N);
    N^.Value := I;
    N.Name := 'n' + IntToStr(I);
    N^.Next := Head;
    Head := N;
  end;
  while Head <> nil do
  begin
    N := Head^.Next;
    WriteLn(Head.Name);
    Dispose(Head);
    Head := N;
  end;
  P := @G;
  P^ := 5;
  Bump(G);
  P := @A[1];
  Inc(P);
  P^ := Local;
  Q := @A[0];
  WriteLn(P - Q, ' ', P = Q, ' ', P[-1]);
  PB := @B[0];
  PB[2] := 7;
  S := 'text';
  C := PChar(S);
  Inc(C);
  WriteLn(C, ' ', StrLen(C), ' ', C^);
  GetMem(P, 4 * SizeOf(Integer));
  P[3] := 1;
  FreeMem(P);
  try
    P^ := 1;
  except
    WriteLn('dangling');
  end;
end.
