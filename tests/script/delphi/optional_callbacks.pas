type
  TProgress = procedure(Done, Total: Integer);
  TVisit = procedure(var X: Integer);
  TLogger = procedure(const Msg: string);

var
  Log: TLogger;
  Calls: Integer;

procedure Report(Done, Total: Integer);
begin
  WriteLn('progress ' + IntToStr(Done) + '/' + IntToStr(Total));
end;

procedure DoubleIt(var X: Integer); begin X := X * 2; end;
procedure AddOne(var X: Integer); begin Inc(X); Inc(Calls); end;

procedure ConsoleLog(const Msg: string); begin WriteLn('log: ' + Msg); end;

procedure Process(var A: array of Integer; Visit: TVisit; Progress: TProgress);
var I: Integer;
begin
  for I := 0 to High(A) do
  begin
    if Assigned(Visit) then Visit(A[I]);
    if Assigned(Progress) and ((I + 1) mod 2 = 0) then Progress(I + 1, Length(A));
  end;
  if Assigned(Log) then Log('processed ' + IntToStr(Length(A)));
end;

procedure SetLogger(L: TLogger);
begin
  Log := L;
end;

procedure Swap(var A, B: TVisit);
var T: TVisit;
begin
  T := A; A := B; B := T;
end;

function Total(const A: array of Integer): Integer;
var I: Integer;
begin
  Result := 0;
  for I := Low(A) to High(A) do Inc(Result, A[I]);
end;

var
  V: array[0..4] of Integer;
  I: Integer;
  First, Second: TVisit;
begin
  for I := 0 to 4 do V[I] := I + 1;
  Process(V, DoubleIt, nil);
  WriteLn(IntToStr(Total(V)));
  SetLogger(ConsoleLog);
  Process(V, nil, Report);
  Process(V, AddOne, Report);
  WriteLn(IntToStr(Total(V)) + ' ' + IntToStr(Calls));
  SetLogger(nil);
  Process(V, AddOne, nil);
  WriteLn(IntToStr(Total(V)) + ' ' + IntToStr(Calls));
  First := DoubleIt;
  Second := AddOne;
  Swap(First, Second);
  First(V[0]);
  Second(V[1]);
  WriteLn(IntToStr(V[0]) + ' ' + IntToStr(V[1]));
end.
