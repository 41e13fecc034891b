type
  TIntFunc = function(X: Integer): Integer;
  TApply = function(F: TIntFunc; X: Integer): Integer;
  TNoArgs = procedure;
  TPair = record
    A, B: TIntFunc;
  end;

function Inc1(X: Integer): Integer; begin Result := X + 1; end;
function Dbl(X: Integer): Integer; begin Result := X * 2; end;
function ApplyTwice(F: TIntFunc; X: Integer): Integer; begin Result := F(F(X)); end;
procedure Hello; begin WriteLn('hello'); end;
procedure Bye; begin WriteLn('bye'); end;

const
  Start: TIntFunc = Inc1;
  Steps: array[0..2] of TIntFunc = (Inc1, Dbl, Inc1);

var
  Current: TIntFunc = Dbl;
  Greet: TNoArgs = nil;
  Runner: TApply;
  Pair: TPair;
  I, X: Integer;

function Default: TIntFunc;
begin
  Result := Inc1;
end;

function Pick(Even: Boolean): TIntFunc;
begin
  if Even then
    Pick := Dbl
  else
    Exit(Inc1);
end;

procedure RunAll(F: TIntFunc);
  procedure Show(V: Integer);
  begin
    WriteLn('  ' + IntToStr(V) + ' -> ' + IntToStr(F(V)));
  end;
var K: Integer;
begin
  for K := 1 to 2 do Show(K);
end;

begin
  WriteLn(IntToStr(Start(1)) + ' ' + IntToStr(Current(21)));
  X := 1;
  for I := Low(Steps) to High(Steps) do X := Steps[I](X);
  WriteLn(IntToStr(X));
  Runner := ApplyTwice;
  WriteLn(IntToStr(Runner(Dbl, 3)) + ' ' + IntToStr(Runner(Pick(False), 3)));
  if not Assigned(Greet) then WriteLn('no greeting');
  Greet := Hello;
  Greet;
  Greet := Bye;
  Greet();
  Pair.A := Inc1;
  Pair.B := Pick(True);
  with Pair do WriteLn(IntToStr(A(10)) + ' ' + IntToStr(B(10)));
  RunAll(Dbl);
  RunAll(Pair.A);
  WriteLn(IntToStr(SizeOf(TIntFunc)));
  Current := Pick(True);
  if @Current = @Dbl then WriteLn('same routine');
  Current := Default;
  WriteLn(IntToStr(Current(1)) + ' ' + IntToStr(Default()(5)));
end.
