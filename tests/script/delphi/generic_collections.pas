program generic_collections;

uses
  SysUtils, Classes, Generics.Collections;

type
  TItem = class
    Name: string;
    constructor Create(const AName: string);
    destructor Destroy; override;
  end;

var
  Freed: Integer;

constructor TItem.Create(const AName: string);
begin
  Name := AName;
end;

destructor TItem.Destroy;
begin
  Inc(Freed);
  inherited Destroy;
end;

procedure ShowInts(L: TList<Integer>);
var
  I: Integer;
begin
  for I := 0 to L.Count - 1 do Write(L[I], ' ');
  WriteLn('| ', L.Count);
end;

var
  Ints: TList<Integer>;
  Words: TList<string>;
  Items: TObjectList<TItem>;
  Kept: TList<TItem>;
  Ages: TDictionary<string, Integer>;
  Squares: TDictionary<Integer, string>;
  Stack: TStack<string>;
  Queue: TQueue<Integer>;
  A: TArray<Integer>;
  I, Age, Sum: Integer;
  S: string;
  It: TItem;
begin
  Ints := TList<Integer>.Create;
  for I := 1 to 10 do Ints.Add((I * 37) mod 11);
  ShowInts(Ints);
  Ints.Sort;
  ShowInts(Ints);
  Ints.Reverse;
  Ints.Exchange(0, 9);
  Ints.Move(1, 5);
  ShowInts(Ints);
  WriteLn(Ints.IndexOf(4), ' ', Ints.LastIndexOf(4), ' ', Ints.IndexOf(42), ' ', Ints.Contains(10), ' ', Ints.Remove(7));
  Ints.AddRange([100, 200]);
  Ints.Insert(0, -1);
  A := Ints.ToArray;
  WriteLn(Length(A), ' ', A[0], ' ', A[High(A)], ' ', Ints.First, ' ', Ints.Last);
  Ints[1] := 55;
  Sum := 0;
  for I in Ints do Sum := Sum + I;
  WriteLn(Sum);
  Ints.Clear;
  WriteLn(Ints.Count);
  try
    Ints.Insert(2, 1);
  except
    on E: EArgumentOutOfRangeException do WriteLn('insert: ', E.Message);
  end;
  Ints.Free;

  Words := TList<string>.Create;
  Words.AddRange(['pear', 'apple', 'fig', 'banana', 'cherry']);
  Words.Sort;
  S := '';
  for I := 0 to Words.Count - 1 do S := S + Words[I] + ',';
  WriteLn(S, ' ', Words.IndexOf('fig'));
  Words.Delete(0);
  WriteLn(Words.First, ' ', Words.Count);
  Words.Free;

  Freed := 0;
  Items := TObjectList<TItem>.Create;
  for I := 1 to 4 do Items.Add(TItem.Create('item' + IntToStr(I)));
  It := Items[2];
  WriteLn(Items.IndexOf(It), ' ', It.Name, ' ', Items.Contains(It));
  Items.Delete(0);
  WriteLn('freed ', Freed, ' left ', Items.Count);
  It := Items.Extract(Items[0]);
  WriteLn('extracted ', It.Name, ' freed ', Freed);
  It.Free;
  Items.Free;
  WriteLn('freed ', Freed);
  Kept := TList<TItem>.Create;
  Kept.Add(TItem.Create('kept'));
  Kept.Clear;
  WriteLn('freed ', Freed);
  Kept.Free;

  Ages := TDictionary<string, Integer>.Create;
  Ages.Add('ann', 31);
  Ages.Add('bob', 42);
  Ages.AddOrSetValue('cy', 7);
  Ages.AddOrSetValue('ann', 32);
  Ages['bob'] := Ages['bob'] + 1;
  WriteLn(Ages.Count, ' ', Ages['ann'], ' ', Ages['bob'], ' ', Ages.ContainsKey('cy'), ' ', Ages.ContainsValue(42));
  if Ages.TryGetValue('cy', Age) then WriteLn('cy ', Age);
  Ages.Remove('cy');
  Ages.Remove('nobody');
  WriteLn(Ages.Count, ' ', Ages.ContainsKey('cy'), ' ', Ages.TryGetValue('cy', Age), ' ', Age);
  try
    WriteLn(Ages['cy']);
  except
    on E: EListError do WriteLn(E.ClassName, ': ', E.Message);
  end;
  Ages.Free;
  Squares := TDictionary<Integer, string>.Create;
  for I := 1 to 200 do Squares.Add(I * I, IntToStr(I));
  WriteLn(Squares.Count, ' ', Squares[144], ' ', Squares.ContainsKey(145), ' ', Squares[40000]);
  Squares.Clear;
  WriteLn(Squares.Count);
  Squares.Free;

  Stack := TStack<string>.Create;
  for I := 1 to 5 do Stack.Push('s' + IntToStr(I));
  S := Stack.Pop;
  WriteLn(S, ' ', Stack.Peek, ' ', Stack.Count);
  while Stack.Count > 0 do Write(Stack.Pop, ' ');
  WriteLn;
  try
    Stack.Peek;
  except
    on E: Exception do WriteLn(E.ClassName, ': ', E.Message);
  end;
  Stack.Free;

  Queue := TQueue<Integer>.Create;
  Sum := 0;
  for I := 1 to 50 do
  begin
    Queue.Enqueue(I);
    Queue.Enqueue(I * 100);
    Sum := Sum + Queue.Dequeue;
  end;
  WriteLn(Queue.Count, ' ', Queue.Peek, ' ', Sum);
  A := Queue.ToArray;
  WriteLn(Length(A), ' ', A[0], ' ', A[High(A)]);
  Queue.Free;
end.
