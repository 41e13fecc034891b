type
  TItem = class
    Key: Integer;
    Name: string;
    constructor Create(AKey: Integer; const AName: string);
    function Less(Other: TItem): Boolean; virtual;
  end;
  TByName = class(TItem)
    function Less(Other: TItem): Boolean; override;
  end;
  TItems = array of TItem;

constructor TItem.Create(AKey: Integer; const AName: string);
begin
  Key := AKey;
  Name := AName;
end;

function TItem.Less(Other: TItem): Boolean;
begin
  Result := Key < Other.Key;
end;

function TByName.Less(Other: TItem): Boolean;
begin
  Result := Name < Other.Name;
end;

procedure Sort(var A: TItems);
var
  I, J: Integer;
  T: TItem;
begin
  for I := 1 to High(A) do
  begin
    T := A[I];
    J := I - 1;
    while (J >= 0) and T.Less(A[J]) do
    begin
      A[J + 1] := A[J];
      Dec(J);
    end;
    A[J + 1] := T;
  end;
end;

var
  A: TItems;
  I: Integer;
  Names: array[0..5] of string = ('pear', 'fig', 'apple', 'kiwi', 'date', 'lime');
begin
  SetLength(A, 6);
  for I := 0 to 5 do
    A[I] := TItem.Create((I * 7) mod 6, Names[I]);
  Sort(A);
  for I := 0 to 5 do Write(A[I].Key, ':', A[I].Name, ' ');
  WriteLn;
  for I := 0 to 5 do
  begin
    A[I].Free;
    A[I] := TByName.Create(I, Names[I]);
  end;
  Sort(A);
  for I := 0 to 5 do Write(A[I].Name, ' ');
  WriteLn;
  for I := 0 to 5 do FreeAndNil(A[I]);
  WriteLn(A[0] = nil);
end.
