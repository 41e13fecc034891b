type
  TCounter = class
  private
    FName: string;
    FLog: string;
    FValues: array[0..3] of Integer;
    FNext: TCounter;
  public
    Count: Integer;
    constructor Create(const AName: string);
    procedure Bump;
    procedure Note(const S: string);
    function Same(Other: TCounter): Boolean;
    property Name: string read FName write FName;
    property Next: TCounter read FNext write FNext;
    property Log: string read FLog;
  end;

constructor TCounter.Create(const AName: string);
var
  I: Integer;
begin
  FName := AName;
  for I := 0 to 3 do FValues[I] := I * 10;
end;

procedure TCounter.Bump;
begin
  Inc(Count);
  Inc(FValues[Count mod 4], Count);
  FLog := FLog + IntToStr(Count);
end;

procedure TCounter.Note(const S: string);
begin
  FLog := FLog + S;
end;

function TCounter.Same(Other: TCounter): Boolean;
begin
  Result := Self = Other;
end;

function Make(const N: string): TCounter;
begin
  Result := TCounter.Create(N);
  Result.Note('[' + N + ']');
end;

procedure Twice(C: TCounter);
begin
  C.Bump;
  C.Bump;
end;

var
  A, B: TCounter;
  L: TStringList;
  I: Integer;
  O: TObject;
begin
  A := Make('a');
  B := Make('b');
  A.Next := B;
  A.Next.Name := 'bee';
  Twice(A);
  A.Next.Bump;
  with A do
  begin
    Bump;
    Note('!');
    WriteLn(Name, ' ', Count, ' ', Log);
  end;
  WriteLn(B.Name, ' ', B.Count, ' ', B.Log, ' ', A.Same(A), ' ', A.Same(B));
  L := TStringList.Create;
  L.AddObject('first', A);
  L.AddObject('second', B);
  for I := 0 to L.Count - 1 do
  begin
    O := L.Objects[I];
    WriteLn(L[I], ' ', O.ClassName, ' ', TCounter(O).Name, ' ', (O as TCounter).Count, ' ', O is TCounter);
  end;
  L.Free;
  A.Count := 100;
  Inc(A.Count, 5);
  WriteLn(A.Count);
  A.Free;
  B.Free;
end.
