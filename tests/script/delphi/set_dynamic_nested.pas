type
  TCS = set of Char;
  TNode = record Name: string; Allowed: TCS; end;
var
  D: array of TCS;
  Nodes: array of TNode;
  I, J: Integer;
  All: TCS;
procedure AddTo(var S: TCS; const From: string);
var K: Integer;
begin
  for K := 1 to Length(From) do Include(S, From[K]);
end;
function Common(const A, B: TCS): TCS;
begin
  Result := A * B;
end;
function Show(S: TCS): string;
var C: Char;
begin
  Result := '';
  for C := #32 to #126 do if C in S then Result := Result + C;
end;
procedure Outer;
var Local: TCS;
  procedure Inner(C: Char);
  begin
    Local := Local + [C, Succ(C)];
  end;
begin
  Local := [];
  Inner('a'); Inner('x');
  WriteLn(Show(Local));
end;
begin
  SetLength(D, 3);
  AddTo(D[0], 'hello');
  AddTo(D[1], 'world');
  D[2] := Common(D[0], D[1]);
  for I := 0 to High(D) do WriteLn(I, ' ', Show(D[I]));
  SetLength(Nodes, 2);
  Nodes[0].Name := 'a';
  Nodes[0].Allowed := ['0'..'9'];
  Nodes[1] := Nodes[0];
  AddTo(Nodes[1].Allowed, 'abc');
  with Nodes[0] do
  begin
    Allowed := Allowed - ['5'..'9'];
    WriteLn(Name, ' ', Show(Allowed));
  end;
  WriteLn(Show(Nodes[1].Allowed));
  All := [];
  for I := 0 to High(Nodes) do All := All + Nodes[I].Allowed;
  WriteLn(Show(All), ' ', Show(All - Nodes[0].Allowed));
  Outer;
  J := 0;
  for I := 0 to 2 do
    if D[I] <= D[0] + D[1] then Inc(J);
  WriteLn(J);
end.
