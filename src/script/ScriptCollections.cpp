// The text of Generics.Collections. Lists grow by doubling and sort stably; the dictionary keeps its
// keys and values in two lists, in the order they came, and searches the keys in that order. Errors
// raise what Free Pascal's unit raises, with its messages.
#include "ScriptCollections.h"

namespace ScriptCollections {

// Script source, not C++. The text below uses TArray<T> for its storage and for what ToArray
// returns without declaring it, so this declaration has to be known to the compiler first. Being
// an ordinary dynamic array, it can be resized with SetLength and emptied by assigning nil, which
// the classes below depend on.
const std::string_view System = "type TArray<T> = array of T;";

// Full storage of length n grows to 2n + 4: 0, 4, 12, 28. Delete and Clear take items out before
// calling Notify, where an owning TObjectList frees them; Extract, SetItem and Pop never notify.
// Slot masks the hash, so the slot count must be a power of two: the first key makes 16 slots, the
// 17th makes 64. Leave finds the slot from the key still stored at Index, so Remove must call it
// before overwriting that entry. Removing index 1 of 4 moves entry 3 into 1, so order is not kept.
const std::string_view Collections = R"(
type
  EArgumentOutOfRangeException = class(Exception);

  TList<T> = class
  private
    FItems: TArray<T>;
    FCount: Integer;
    function GetItem(Index: Integer): T;
    procedure SetItem(Index: Integer; const Value: T);
    procedure SetCount(Value: Integer);
    function GetCapacity: Integer;
    procedure SetCapacity(Value: Integer);
    procedure CheckIndex(Index: Integer);
  protected
    procedure Notify(const Item: T); virtual;
  public
    destructor Destroy; override;
    function Add(const Value: T): Integer;
    procedure AddRange(const Values: array of T);
    procedure Insert(Index: Integer; const Value: T);
    procedure Delete(Index: Integer);
    function Remove(const Value: T): Integer;
    function Extract(const Value: T): T;
    function IndexOf(const Value: T): Integer;
    function LastIndexOf(const Value: T): Integer;
    function Contains(const Value: T): Boolean;
    procedure Clear;
    procedure Sort;
    procedure Exchange(Index1, Index2: Integer);
    procedure Move(CurIndex, NewIndex: Integer);
    procedure Reverse;
    function First: T;
    function Last: T;
    function ToArray: TArray<T>;
    function BinarySearch(const Item: T; out Index: SizeInt): Boolean;
    procedure TrimExcess;
    property Count: Integer read FCount write SetCount;
    property Capacity: Integer read GetCapacity write SetCapacity;
    property Items[Index: Integer]: T read GetItem write SetItem; default;
  end;

  TObjectList<T: class> = class(TList<T>)
  private
    FOwnsObjects: Boolean;
  protected
    procedure Notify(const Item: T); override;
  public
    constructor Create; overload;
    constructor Create(AOwnsObjects: Boolean); overload;
    property OwnsObjects: Boolean read FOwnsObjects write FOwnsObjects;
  end;

  TStack<T> = class
  private
    FItems: TArray<T>;
    FCount: Integer;
  public
    procedure Push(const Value: T);
    function Pop: T;
    function Peek: T;
    procedure Clear;
    function ToArray: TArray<T>;
    property Count: Integer read FCount;
  end;

  TQueue<T> = class
  private
    FItems: TArray<T>;
    FHead, FCount: Integer;
  public
    procedure Enqueue(const Value: T);
    function Dequeue: T;
    function Peek: T;
    procedure Clear;
    function ToArray: TArray<T>;
    property Count: Integer read FCount;
  end;

  // Keys and values in two lists, one index each; per hash slot the indexes of its keys. A key that
  // goes takes the last entry into its place, so nothing else moves.
  TDictionary<TKey, TValue> = class
  private
    FKeys: TList<TKey>;
    FValues: TList<TValue>;
    FSlots: array of array of Integer;
    function Slot(const Key: TKey): Integer;
    function Find(const Key: TKey): Integer;
    procedure Enter(Index: Integer);
    procedure Leave(Index: Integer);
    function GetCount: Integer;
    function GetItem(Key: TKey): TValue;
    procedure SetItem(Key: TKey; const Value: TValue);
  public
    constructor Create; overload;
    constructor Create(ACapacity: Integer); overload;  // a hint only
    destructor Destroy; override;
    procedure Add(const Key: TKey; const Value: TValue);
    procedure AddOrSetValue(const Key: TKey; const Value: TValue);
    procedure Remove(const Key: TKey);
    procedure Clear;
    function TryGetValue(const Key: TKey; out Value: TValue): Boolean;
    function ContainsKey(const Key: TKey): Boolean;
    function ContainsValue(const Value: TValue): Boolean;
    function Keys: TArray<TKey>;
    function Values: TArray<TValue>;
    property Count: Integer read GetCount;
    property Items[Key: TKey]: TValue read GetItem write SetItem; default;
  end;

destructor TList<T>.Destroy;
begin
  Clear;
  inherited Destroy;
end;

procedure TList<T>.Notify(const Item: T);
begin
end;

procedure TList<T>.CheckIndex(Index: Integer);
begin
  if (Index < 0) or (Index >= FCount) then raise EArgumentOutOfRangeException.Create('Argument out of range');
end;

function TList<T>.GetItem(Index: Integer): T;
begin
  CheckIndex(Index);
  Result := FItems[Index];
end;

procedure TList<T>.SetItem(Index: Integer; const Value: T);
begin
  CheckIndex(Index);
  FItems[Index] := Value;
end;

procedure TList<T>.SetCount(Value: Integer);
begin
  if Value < 0 then raise EArgumentOutOfRangeException.Create('Argument out of range');
  if Value > Length(FItems) then SetLength(FItems, Value);
  while FCount > Value do Delete(FCount - 1);
  FCount := Value;
end;

function TList<T>.GetCapacity: Integer;
begin
  Result := Length(FItems);
end;

procedure TList<T>.SetCapacity(Value: Integer);
begin
  if Value < FCount then raise EArgumentOutOfRangeException.Create('Argument out of range');
  SetLength(FItems, Value);
end;

procedure TList<T>.TrimExcess;
begin
  SetLength(FItems, FCount);
end;

// Free Pascal's form: the index of a value found, else -1.
function TList<T>.BinarySearch(const Item: T; out Index: SizeInt): Boolean;
var
  Lo, Hi, Mid: Integer;
begin
  Lo := 0;
  Hi := FCount - 1;
  Index := -1;
  while Lo <= Hi do
  begin
    Mid := (Lo + Hi) div 2;
    if DefaultLess(FItems[Mid], Item) then Lo := Mid + 1
    else if DefaultLess(Item, FItems[Mid]) then Hi := Mid - 1
    else
    begin
      Result := DefaultEquals(FItems[Mid], Item);  // values without an order are not searched
      if Result then Index := Mid;
      Exit;
    end;
  end;
  Result := False;
end;

function TList<T>.Add(const Value: T): Integer;
begin
  Insert(FCount, Value);
  Result := FCount - 1;
end;

procedure TList<T>.AddRange(const Values: array of T);
var
  I: Integer;
begin
  for I := 0 to High(Values) do Insert(FCount, Values[I]);
end;

procedure TList<T>.Insert(Index: Integer; const Value: T);
var
  I: Integer;
begin
  if (Index < 0) or (Index > FCount) then raise EArgumentOutOfRangeException.Create('Argument out of range');
  if FCount = Length(FItems) then SetLength(FItems, FCount * 2 + 4);
  for I := FCount downto Index + 1 do FItems[I] := FItems[I - 1];
  FItems[Index] := Value;
  Inc(FCount);
end;

procedure TList<T>.Delete(Index: Integer);
var
  I: Integer;
  Item: T;
begin
  CheckIndex(Index);
  Item := FItems[Index];
  for I := Index to FCount - 2 do FItems[I] := FItems[I + 1];
  Dec(FCount);
  FItems[FCount] := Default(T);
  Notify(Item);
end;

function TList<T>.Remove(const Value: T): Integer;
begin
  Result := IndexOf(Value);
  if Result >= 0 then Delete(Result);
end;

function TList<T>.Extract(const Value: T): T;
var
  I, K: Integer;
begin
  Result := Default(T);
  K := IndexOf(Value);
  if K < 0 then Exit;
  Result := FItems[K];
  for I := K to FCount - 2 do FItems[I] := FItems[I + 1];
  Dec(FCount);
  FItems[FCount] := Default(T);
end;

function TList<T>.IndexOf(const Value: T): Integer;
var
  I: Integer;
begin
  for I := 0 to FCount - 1 do
    if DefaultEquals(FItems[I], Value) then Exit(I);
  Result := -1;
end;

function TList<T>.LastIndexOf(const Value: T): Integer;
var
  I: Integer;
begin
  for I := FCount - 1 downto 0 do
    if DefaultEquals(FItems[I], Value) then Exit(I);
  Result := -1;
end;

function TList<T>.Contains(const Value: T): Boolean;
begin
  Result := IndexOf(Value) >= 0;
end;

procedure TList<T>.Clear;
var
  I, N: Integer;
  Old: TArray<T>;
begin
  Old := FItems;
  N := FCount;
  FItems := nil;
  FCount := 0;
  for I := 0 to N - 1 do Notify(Old[I]);
end;

// A merge sort: stable, so values the type cannot order (objects, records) keep their order.
procedure TList<T>.Sort;
var
  Width, Lo, Mid, Hi, I, J, K: Integer;
  Src, Dst, Done: TArray<T>;
begin
  Src := Copy(FItems, 0, FCount);
  SetLength(Dst, FCount);
  Width := 1;
  while Width < FCount do
  begin
    Lo := 0;
    while Lo < FCount do
    begin
      Mid := Lo + Width;
      if Mid > FCount then Mid := FCount;
      Hi := Mid + Width;
      if Hi > FCount then Hi := FCount;
      I := Lo;
      J := Mid;
      for K := Lo to Hi - 1 do
        if (I < Mid) and ((J >= Hi) or not DefaultLess(Src[J], Src[I])) then
        begin
          Dst[K] := Src[I];
          Inc(I);
        end
        else
        begin
          Dst[K] := Src[J];
          Inc(J);
        end;
      Lo := Hi;
    end;
    Done := Src;
    Src := Dst;
    Dst := Done;
    Width := Width * 2;
  end;
  FItems := Src;
end;

procedure TList<T>.Exchange(Index1, Index2: Integer);
var
  Tmp: T;
begin
  CheckIndex(Index1);
  CheckIndex(Index2);
  Tmp := FItems[Index1];
  FItems[Index1] := FItems[Index2];
  FItems[Index2] := Tmp;
end;

procedure TList<T>.Move(CurIndex, NewIndex: Integer);
var
  I: Integer;
  Item: T;
begin
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  Item := FItems[CurIndex];
  if CurIndex < NewIndex then
    for I := CurIndex to NewIndex - 1 do FItems[I] := FItems[I + 1]
  else
    for I := CurIndex downto NewIndex + 1 do FItems[I] := FItems[I - 1];
  FItems[NewIndex] := Item;
end;

procedure TList<T>.Reverse;
var
  I: Integer;
  Tmp: T;
begin
  for I := 0 to FCount div 2 - 1 do
  begin
    Tmp := FItems[I];
    FItems[I] := FItems[FCount - 1 - I];
    FItems[FCount - 1 - I] := Tmp;
  end;
end;

function TList<T>.First: T;
begin
  Result := GetItem(0);
end;

function TList<T>.Last: T;
begin
  Result := GetItem(FCount - 1);
end;

function TList<T>.ToArray: TArray<T>;
begin
  Result := Copy(FItems, 0, FCount);
end;

constructor TObjectList<T>.Create;
begin
  FOwnsObjects := True;
end;

constructor TObjectList<T>.Create(AOwnsObjects: Boolean);
begin
  FOwnsObjects := AOwnsObjects;
end;

procedure TObjectList<T>.Notify(const Item: T);
begin
  if FOwnsObjects then Item.Free;
end;

procedure TStack<T>.Push(const Value: T);
begin
  if FCount = Length(FItems) then SetLength(FItems, FCount * 2 + 4);
  FItems[FCount] := Value;
  Inc(FCount);
end;

function TStack<T>.Pop: T;
begin
  if FCount = 0 then raise EArgumentOutOfRangeException.Create('Argument out of range');
  Dec(FCount);
  Result := FItems[FCount];
  FItems[FCount] := Default(T);
end;

function TStack<T>.Peek: T;
begin
  if FCount = 0 then raise EArgumentOutOfRangeException.Create('Argument out of range');
  Result := FItems[FCount - 1];
end;

procedure TStack<T>.Clear;
begin
  FItems := nil;
  FCount := 0;
end;

function TStack<T>.ToArray: TArray<T>;
begin
  Result := Copy(FItems, 0, FCount);
end;

procedure TQueue<T>.Enqueue(const Value: T);
var
  I: Integer;
  Grown: TArray<T>;
begin
  if FCount = Length(FItems) then
  begin
    SetLength(Grown, FCount * 2 + 4);
    for I := 0 to FCount - 1 do Grown[I] := FItems[(FHead + I) mod FCount];
    FItems := Grown;
    FHead := 0;
  end;
  FItems[(FHead + FCount) mod Length(FItems)] := Value;
  Inc(FCount);
end;

function TQueue<T>.Dequeue: T;
begin
  if FCount = 0 then raise EArgumentOutOfRangeException.Create('Argument out of range');
  Result := FItems[FHead];
  FItems[FHead] := Default(T);
  FHead := (FHead + 1) mod Length(FItems);
  Dec(FCount);
end;

function TQueue<T>.Peek: T;
begin
  if FCount = 0 then raise EArgumentOutOfRangeException.Create('Argument out of range');
  Result := FItems[FHead];
end;

procedure TQueue<T>.Clear;
begin
  FItems := nil;
  FHead := 0;
  FCount := 0;
end;

function TQueue<T>.ToArray: TArray<T>;
var
  I: Integer;
begin
  SetLength(Result, FCount);
  for I := 0 to FCount - 1 do Result[I] := FItems[(FHead + I) mod Length(FItems)];
end;

constructor TDictionary<TKey, TValue>.Create;
begin
  FKeys := TList<TKey>.Create;
  FValues := TList<TValue>.Create;
end;

constructor TDictionary<TKey, TValue>.Create(ACapacity: Integer);
begin
  Create;
end;

destructor TDictionary<TKey, TValue>.Destroy;
begin
  FKeys.Free;
  FValues.Free;
  inherited Destroy;
end;

function TDictionary<TKey, TValue>.GetCount: Integer;
begin
  Result := FKeys.Count;
end;

function TDictionary<TKey, TValue>.Slot(const Key: TKey): Integer;
begin
  Result := DefaultHash(Key) and (Length(FSlots) - 1);
end;

// The index of the key, -1 when it is not there.
function TDictionary<TKey, TValue>.Find(const Key: TKey): Integer;
var
  S, I: Integer;
begin
  if Length(FSlots) > 0 then
  begin
    S := Slot(Key);
    for I := 0 to High(FSlots[S]) do
      if DefaultEquals(FKeys.FItems[FSlots[S][I]], Key) then Exit(FSlots[S][I]);
  end;
  Result := -1;
end;

// Puts the key at Index into its slot; with more keys than slots, the slots double first.
procedure TDictionary<TKey, TValue>.Enter(Index: Integer);
var
  S, I: Integer;
begin
  if FKeys.Count > Length(FSlots) then
  begin
    S := 16;
    while S < 2 * FKeys.Count do S := S * 2;
    FSlots := nil;
    SetLength(FSlots, S);
    for I := 0 to FKeys.Count - 1 do
    begin
      S := Slot(FKeys.FItems[I]);
      Insert(I, FSlots[S], Length(FSlots[S]));
    end;
    Exit;
  end;
  S := Slot(FKeys.FItems[Index]);
  Insert(Index, FSlots[S], Length(FSlots[S]));
end;

// Takes the key at Index out of its slot.
procedure TDictionary<TKey, TValue>.Leave(Index: Integer);
var
  S, I: Integer;
begin
  S := Slot(FKeys.FItems[Index]);
  for I := 0 to High(FSlots[S]) do
    if FSlots[S][I] = Index then
    begin
      Delete(FSlots[S], I, 1);
      Exit;
    end;
end;

function TDictionary<TKey, TValue>.GetItem(Key: TKey): TValue;
var
  K: Integer;
begin
  K := Find(Key);
  if K < 0 then raise EListError.Create('Dictionary key does not exist');
  Result := FValues.FItems[K];
end;

procedure TDictionary<TKey, TValue>.SetItem(Key: TKey; const Value: TValue);
var
  K: Integer;
begin
  K := Find(Key);
  if K < 0 then raise EListError.Create('Item not found');
  FValues[K] := Value;
end;

procedure TDictionary<TKey, TValue>.Add(const Key: TKey; const Value: TValue);
begin
  if Find(Key) >= 0 then raise EListError.Create('Duplicates not allowed in dictionary');
  FKeys.Add(Key);
  FValues.Add(Value);
  Enter(FKeys.Count - 1);
end;

procedure TDictionary<TKey, TValue>.AddOrSetValue(const Key: TKey; const Value: TValue);
var
  K: Integer;
begin
  K := Find(Key);
  if K < 0 then Add(Key, Value) else FValues[K] := Value;
end;

procedure TDictionary<TKey, TValue>.Remove(const Key: TKey);
var
  K, Last: Integer;
begin
  K := Find(Key);
  if K < 0 then Exit;
  Last := FKeys.Count - 1;
  Leave(K);
  if K < Last then
  begin
    Leave(Last);
    FKeys[K] := FKeys.FItems[Last];
    FValues[K] := FValues.FItems[Last];
    Enter(K);
  end;
  FKeys.Delete(Last);
  FValues.Delete(Last);
end;

procedure TDictionary<TKey, TValue>.Clear;
begin
  FKeys.Clear;
  FValues.Clear;
  FSlots := nil;
end;

function TDictionary<TKey, TValue>.TryGetValue(const Key: TKey; out Value: TValue): Boolean;
var
  K: Integer;
begin
  K := Find(Key);
  Result := K >= 0;
  if Result then Value := FValues.FItems[K] else Value := Default(TValue);
end;

function TDictionary<TKey, TValue>.ContainsKey(const Key: TKey): Boolean;
begin
  Result := Find(Key) >= 0;
end;

function TDictionary<TKey, TValue>.ContainsValue(const Value: TValue): Boolean;
begin
  Result := FValues.Contains(Value);
end;

function TDictionary<TKey, TValue>.Keys: TArray<TKey>;
begin
  Result := FKeys.ToArray;
end;

function TDictionary<TKey, TValue>.Values: TArray<TValue>;
begin
  Result := FValues.ToArray;
end;
)";

}  // namespace ScriptCollections
