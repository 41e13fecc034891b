type
  PItem = ^TItem;
  TItem = record
    Data: string;
    Below: PItem;
  end;
  TStack = record
    Top: PItem;
    Count: Integer;
  end;

procedure Push(var S: TStack; const D: string);
var N: PItem;
begin
  New(N);
  N^.Data := D;
  N^.Below := S.Top;
  S.Top := N;
  Inc(S.Count);
end;

function Pop(var S: TStack): string;
var N: PItem;
begin
  N := S.Top;
  if N = nil then
  begin
    Result := '<empty>';
    Exit;
  end;
  Result := N^.Data;
  S.Top := N^.Below;
  Dispose(N);
  Dec(S.Count);
end;

var
  S: TStack;
  I: Integer;
begin
  S.Top := nil;
  S.Count := 0;
  for I := 1 to 4 do Push(S, 'item' + IntToStr(I));
  WriteLn('count ', S.Count);
  while S.Top <> nil do Write(Pop(S), ' ');
  WriteLn;
  WriteLn(Pop(S), ' ', S.Count);
end.
