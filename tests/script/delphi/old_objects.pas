program OldObjects;
uses SysUtils;
{ An object without an ancestor: fields, a constructor and a destructor called on the variable,
  a virtual method (bound where it is called), private fields, a method calling another. }
type
  TCounter = object
  private
    FCount: Integer;
    FName: string;
  public
    constructor Init(const AName: string; Start: Integer);
    destructor Done;
    procedure Step; virtual;
    procedure StepBy(N: Integer);
    function Report: string;
  end;
constructor TCounter.Init(const AName: string; Start: Integer);
begin
  FName := AName;
  FCount := Start;
end;
destructor TCounter.Done;
begin
  WriteLn(FName, ' done at ', FCount);
end;
procedure TCounter.Step;
begin
  Inc(FCount);
end;
procedure TCounter.StepBy(N: Integer);
var I: Integer;
begin
  for I := 1 to N do Step;
end;
function TCounter.Report: string;
begin
  Result := FName + '=' + IntToStr(FCount);
end;
var
  A, B: TCounter;
  Pool: array[1..2] of TCounter;
begin
  A.Init('a', 5);
  A.Step;
  A.StepBy(3);
  B := A;
  B.Step;
  WriteLn(A.Report, ' ', B.Report);
  Pool[1].Init('p1', 0);
  Pool[2] := Pool[1];
  Pool[2].StepBy(2);
  WriteLn(Pool[1].Report, ' ', Pool[2].Report, ' ', SizeOf(TCounter) > 0);
  A.Done;
  Pool[2].Done;
end.
