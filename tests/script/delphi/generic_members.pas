type
  TBox<T> = class
    Value: T;
    class function Make(const V: T): TBox<T>;
    function Describe: string; virtual;
  end;
  TNamedBox<T> = class(TBox<T>)
    Name: string;
    function Describe: string; override;
  end;
  TOuter<T> = class
    Inner: TBox<T>;
    Items: array of TBox<T>;
    constructor Create;
    destructor Destroy; override;
  end;
  EValue<T> = class(Exception)
    Value: T;
  end;
  TPairRec<A, B> = record
    First: A;
    Second: B;
    class function Make(const X: A; const Y: B): TPairRec<A, B>; static;
  end;

class function TBox<T>.Make(const V: T): TBox<T>;
begin
  Result := TBox<T>.Create;
  Result.Value := V;
end;

function TBox<T>.Describe: string;
begin
  Result := 'box of ' + IntToStr(SizeOf(T));
end;

function TNamedBox<T>.Describe: string;
begin
  Result := Name + ': ' + inherited Describe;
end;

constructor TOuter<T>.Create;
begin
  Inner := TBox<T>.Create;
  SetLength(Items, 2);
end;

destructor TOuter<T>.Destroy;
begin
  Inner.Free;
  inherited Destroy;
end;

class function TPairRec<A, B>.Make(const X: A; const Y: B): TPairRec<A, B>;
begin
  Result.First := X;
  Result.Second := Y;
end;

var
  B: TBox<Integer>;
  N: TNamedBox<Integer>;
  O: TObject;
  Outer: TOuter<string>;
  P: TPairRec<Char, Double>;
  E: EValue<Integer>;
begin
  B := TBox<Integer>.Make(5);
  N := TNamedBox<Integer>.Create;
  N.Name := 'named';
  O := N;
  WriteLn(B.Value, ' ', B.Describe, ' ', N.Describe);
  WriteLn(O is TBox<Integer>, ' ', O is TNamedBox<Integer>, ' ', B is TNamedBox<Integer>);
  WriteLn((O as TBox<Integer>).Describe);
  B.Free;
  N.Free;
  Outer := TOuter<string>.Create;
  Outer.Inner.Value := 'in';
  WriteLn(Outer.Inner.Value, Length(Outer.Items), Outer.Inner.Describe);
  Outer.Free;
  P := TPairRec<Char, Double>.Make('c', 2.5);
  WriteLn(P.First, ' ', P.Second:0:1);
  try
    E := EValue<Integer>.Create('bad value');
    E.Value := 42;
    raise E;
  except
    on X: Exception do
      if X is EValue<Integer> then WriteLn(X.Message, ' ', (X as EValue<Integer>).Value, ' ', X.ClassName);
  end;
end.
