type
  TBinOp = function(A, B: Integer): Integer;
  TOperation = record
    Symbol: Char;
    Name: string;
    Apply: TBinOp;
  end;

function OpAdd(A, B: Integer): Integer; begin Result := A + B; end;
function OpSub(A, B: Integer): Integer; begin Result := A - B; end;
function OpMul(A, B: Integer): Integer; begin Result := A * B; end;
function OpDiv(A, B: Integer): Integer; begin Result := A div B; end;
function OpMod(A, B: Integer): Integer; begin Result := A mod B; end;

const
  Ops: array[0..4] of TOperation = (
    (Symbol: '+'; Name: 'plus'; Apply: OpAdd),
    (Symbol: '-'; Name: 'minus'; Apply: OpSub),
    (Symbol: '*'; Name: 'times'; Apply: OpMul),
    (Symbol: '/'; Name: 'div'; Apply: OpDiv),
    (Symbol: '%'; Name: 'mod'; Apply: OpMod));
  Simple: array[1..2] of TBinOp = (OpAdd, OpMul);

function Find(C: Char): Integer;
var I: Integer;
begin
  Result := -1;
  for I := Low(Ops) to High(Ops) do
    if Ops[I].Symbol = C then Exit(I);
end;

function Eval(const Expr: string): Integer;
var
  I, K, Acc, Num: Integer;
  Op: TBinOp;
begin
  Acc := 0;
  Op := OpAdd;
  Num := 0;
  for I := 1 to Length(Expr) do
  begin
    if (Expr[I] >= '0') and (Expr[I] <= '9') then
      Num := Num * 10 + Ord(Expr[I]) - Ord('0')
    else
    begin
      Acc := Op(Acc, Num);
      Num := 0;
      K := Find(Expr[I]);
      if K < 0 then
        raise Exception.Create('bad operator ' + Expr[I]);
      Op := Ops[K].Apply;
    end;
  end;
  Result := Op(Acc, Num);
end;

var
  I: Integer;
  Op: TBinOp;
begin
  for I := 0 to High(Ops) do
    WriteLn(Ops[I].Name + ': ' + IntToStr(Ops[I].Apply(17, 5)));
  WriteLn(IntToStr(Simple[1](2, 3)) + ' ' + IntToStr(Simple[2](2, 3)));
  WriteLn(IntToStr(Eval('12+30*2')) + ' ' + IntToStr(Eval('100/7%4')) + ' ' + IntToStr(Eval('9-10')));
  try
    Eval('1^2');
  except
    on E: Exception do WriteLn(E.Message);
  end;
  Op := Ops[Find('*')].Apply;
  if @Op = @OpMul then WriteLn('mul found');
  if @Op <> @Simple[1] then WriteLn('not add');
end.
