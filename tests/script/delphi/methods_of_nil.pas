type
  TNode = class
    Value: Integer;
    Next: TNode;
    constructor Create(V: Integer; N: TNode);
    function Count: Integer;
    function Total: Integer;
  end;

constructor TNode.Create(V: Integer; N: TNode);
begin
  Value := V;
  Next := N;
end;

function TNode.Count: Integer;
begin
  if Self = nil then
    Result := 0
  else
    Result := 1 + Next.Count;
end;

function TNode.Total: Integer;
begin
  if not Assigned(Self) then Exit(0);
  Result := Value + Next.Total;
end;

var
  L: TNode;
begin
  L := TNode.Create(1, TNode.Create(2, TNode.Create(3, nil)));
  WriteLn(L.Count, ' ', L.Total);
  L := nil;
  WriteLn(L.Count);
end.
