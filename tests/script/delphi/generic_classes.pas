type
  TStack<T> = class
  private
    FItems: array of T;
    FCount: Integer;
    function GetItem(Index: Integer): T;
  public
    constructor Create;
    procedure Push(const Value: T);
    function Pop: T;
    function IsEmpty: Boolean;
    property Count: Integer read FCount;
    property Items[Index: Integer]: T read GetItem; default;
  end;

  TNode<T> = class
    Value: T;
    Next: TNode<T>;
    constructor Create(const AValue: T; ANext: TNode<T>);
  end;

  TCounter<T> = class(TStack<T>)
  public
    Pushes: Integer;
    procedure PushTwice(const Value: T);
  end;

  TVec<T> = record
    X, Y: T;
    function Sum: T;
    procedure Scale(F: T);
  end;

constructor TStack<T>.Create;
begin
  FCount := 0;
end;

procedure TStack<T>.Push(const Value: T);
begin
  if FCount = Length(FItems) then SetLength(FItems, FCount * 2 + 4);
  FItems[FCount] := Value;
  Inc(FCount);
end;

function TStack<T>.Pop: T;
begin
  Dec(FCount);
  Result := FItems[FCount];
end;

function TStack<T>.IsEmpty: Boolean;
begin
  Result := FCount = 0;
end;

function TStack<T>.GetItem(Index: Integer): T;
begin
  Result := FItems[Index];
end;

constructor TNode<T>.Create(const AValue: T; ANext: TNode<T>);
begin
  Value := AValue;
  Next := ANext;
end;

procedure TCounter<T>.PushTwice(const Value: T);
begin
  Push(Value);
  Push(Value);
  Inc(Pushes, 2);
end;

function TVec<T>.Sum: T;
begin
  Result := X + Y;
end;

procedure TVec<T>.Scale(F: T);
begin
  X := X * F;
  Y := Y * F;
end;

type
  TIntStack = TStack<Integer>;

var
  S: TIntStack;
  Words: TStack<string>;
  List, N: TNode<Double>;
  C: TCounter<Char>;
  V: TVec<Integer>;
  W: TVec<Double>;
  I: Integer;
begin
  S := TIntStack.Create;
  for I := 1 to 10 do S.Push(I * I);
  WriteLn(S.Count, ' ', S[0], ' ', S.Items[9]);
  while not S.IsEmpty do Write(S.Pop, ' ');
  WriteLn;
  S.Free;
  Words := TStack<string>.Create;
  Words.Push('alpha');
  Words.Push('beta');
  WriteLn(Words.Pop, Words.Count, Words[0]);
  Words.Free;
  List := nil;
  for I := 1 to 3 do List := TNode<Double>.Create(I / 2, List);
  N := List;
  while N <> nil do
  begin
    Write(N.Value:0:1, ' ');
    N := N.Next;
  end;
  WriteLn;
  while List <> nil do
  begin
    N := List.Next;
    List.Free;
    List := N;
  end;
  C := TCounter<Char>.Create;
  C.PushTwice('x');
  C.Push('y');
  WriteLn(C.Count, C.Pushes, C.Pop, C.Pop, C.ClassName);
  C.Free;
  V.X := 3; V.Y := 4;
  V.Scale(10);
  W.X := 0.5; W.Y := 0.25;
  WriteLn(V.Sum, ' ', W.Sum:0:2);
end.
