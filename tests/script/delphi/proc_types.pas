type
  TIntFunc = function(X: Integer): Integer;
  TProc = procedure(const S: string);
  TNotify = procedure;
  TBinOp = function(A, B: Integer): Integer;
  TGetter = function: Integer;
  TOpEntry = record
    Name: string;
    Op: TBinOp;
  end;

function Twice(X: Integer): Integer; begin Result := X * 2; end;
function Square(X: Integer): Integer; begin Result := X * X; end;
procedure Say(const S: string); begin WriteLn('say ' + S); end;
procedure Shout(const S: string); begin WriteLn(UpperCase(S) + '!'); end;
procedure Tick; begin WriteLn('tick'); end;
function Add(A, B: Integer): Integer; begin Result := A + B; end;
function Sub(A, B: Integer): Integer; begin Result := A - B; end;
function Mul(A, B: Integer): Integer; begin Result := A * B; end;
function Seven: Integer; begin Result := 7; end;

function Apply(F: TIntFunc; V: Integer): Integer; begin Result := F(V); end;

function Compose(F, G: TIntFunc; V: Integer): Integer;
begin
  Result := G(F(V));
end;

function Pick(C: Char): TBinOp;
begin
  case C of
    '+': Result := Add;
    '-': Result := @Sub;
  else
    Result := Mul;
  end;
end;

procedure Each(const Items: array of string; P: TProc);
var I: Integer;
begin
  for I := Low(Items) to High(Items) do P(Items[I]);
end;

var
  F: TIntFunc;
  P: TProc;
  N: TNotify;
  G: TGetter;
  Ops: array[0..2] of TOpEntry;
  Table: array of TBinOp;
  I, Total: Integer;
begin
  F := Twice; WriteLn(IntToStr(F(5)));
  F := @Square; WriteLn(IntToStr(F(5)));
  WriteLn(IntToStr(Apply(Twice, 7)) + ' ' + IntToStr(Apply(Square, 7)));
  WriteLn(IntToStr(Compose(Twice, Square, 3)) + ' ' + IntToStr(Compose(Square, Twice, 3)));
  P := Say; P('hi');
  Each(['a', 'b'], Shout);
  N := Tick; N; N();
  G := Seven; I := G; WriteLn(IntToStr(I + G) + ' ' + IntToStr(G()));
  if Assigned(F) then WriteLn('assigned');
  if @F = @Square then WriteLn('square');
  if @F <> @Twice then WriteLn('not twice');
  F := nil;
  if not Assigned(F) then WriteLn('nil');
  if @F = nil then WriteLn('still nil');
  Ops[0].Name := 'add'; Ops[0].Op := Add;
  Ops[1].Name := 'sub'; Ops[1].Op := Sub;
  Ops[2].Name := 'mul'; Ops[2].Op := Pick('*');
  for I := 0 to 2 do WriteLn(Ops[I].Name + ' ' + IntToStr(Ops[I].Op(6, 3)));
  SetLength(Table, 3);
  Table[0] := Pick('+'); Table[1] := Pick('-'); Table[2] := Pick('x');
  Total := 0;
  for I := 0 to High(Table) do Total := Total * 10 + Table[I](2, 1);
  WriteLn(IntToStr(Total));
  WriteLn(IntToStr(Pick('-')(10, 4)));
  try
    F(1);
  except
    on E: Exception do WriteLn(E.ClassName + ': ' + E.Message);
  end;
end.
