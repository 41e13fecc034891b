type
  PTree = ^TTree;
  TTree = record
    Key: Integer;
    Name: string;
    Left, Right: PTree;
  end;

procedure Insert(var Root: PTree; Key: Integer; const Name: string);
begin
  if Root = nil then
  begin
    New(Root);
    Root^.Key := Key;
    Root^.Name := Name;
    Root^.Left := nil;
    Root^.Right := nil;
  end
  else if Key < Root^.Key then
    Insert(Root^.Left, Key, Name)
  else
    Insert(Root^.Right, Key, Name);
end;

procedure Walk(T: PTree);
begin
  if T = nil then Exit;
  Walk(T.Left);
  Write(T.Key, ':', T.Name, ' ');
  Walk(T.Right);
end;

function Depth(T: PTree): Integer;
var L, R: Integer;
begin
  if T = nil then begin Result := 0; Exit; end;
  L := Depth(T^.Left);
  R := Depth(T^.Right);
  if L > R then Result := L + 1 else Result := R + 1;
end;

function Find(T: PTree; Key: Integer): PTree;
begin
  Result := T;
  while (Result <> nil) and (Result^.Key <> Key) do
    if Key < Result^.Key then Result := Result^.Left else Result := Result^.Right;
end;

procedure FreeTree(T: PTree);
begin
  if T <> nil then
  begin
    FreeTree(T^.Left);
    FreeTree(T^.Right);
    Dispose(T);
  end;
end;

var
  Root, F: PTree;
  Keys: array[0..8] of Integer = (50, 30, 70, 20, 40, 60, 80, 35, 65);
  I: Integer;
begin
  Root := nil;
  for I := Low(Keys) to High(Keys) do
    Insert(Root, Keys[I], 'n' + IntToStr(Keys[I]));
  Walk(Root);
  WriteLn;
  WriteLn('depth ', Depth(Root));
  F := Find(Root, 35);
  if F <> nil then WriteLn('found ', F^.Name);
  F := Find(Root, 36);
  WriteLn('missing ', F = nil);
  FreeTree(Root);
end.
