type
  TPair<K, V> = record
    Key: K;
    Value: V;
  end;
  TArr<T> = array of T;
  TTriple<T> = array[1..3] of T;
  TIntPair = TPair<Integer, Integer>;
  TNamed<T> = record
    Name: string;
    Items: TArr<T>;
    Fixed: TTriple<T>;
  end;
  TWrap<T> = record
    Inner: TPair<T, TPair<string, T>>;
  end;

var
  P: TPair<Integer, string>;
  Q: TPair<Integer, TPair<string, Boolean>>;
  R: TIntPair;
  Pairs: TArr<TPair<string, Integer>>;
  N: TNamed<Double>;
  W: TWrap<Char>;
  I: Integer;

function MakePair(K: Integer; const V: string): TPair<Integer, string>;
begin
  Result.Key := K;
  Result.Value := V;
end;

procedure Show(const X: TPair<Integer, string>);
begin
  WriteLn(X.Key, '=', X.Value);
end;

begin
  P := MakePair(7, 'seven');
  Show(P);
  Q.Key := 1;
  Q.Value.Key := 'flag';
  Q.Value.Value := True;
  WriteLn(Q.Key, ' ', Q.Value.Key, ' ', Q.Value.Value);
  R.Key := 3; R.Value := 4;
  WriteLn(R.Key * R.Value);
  SetLength(Pairs, 3);
  for I := 0 to High(Pairs) do
  begin
    Pairs[I].Key := Chr(Ord('a') + I);
    Pairs[I].Value := I * I;
  end;
  for I := 0 to High(Pairs) do Write(Pairs[I].Key, Pairs[I].Value, ' ');
  WriteLn;
  N.Name := 'n';
  SetLength(N.Items, 2);
  N.Items[1] := 2.5;
  N.Fixed[3] := 1.25;
  WriteLn(N.Name, Length(N.Items), ' ', N.Items[1]:0:2, ' ', N.Fixed[3]:0:2, ' ', Low(N.Fixed), High(N.Fixed));
  W.Inner.Key := 'x';
  W.Inner.Value.Key := 'mid';
  W.Inner.Value.Value := 'y';
  WriteLn(W.Inner.Key, W.Inner.Value.Key, W.Inner.Value.Value);
  WriteLn(SizeOf(TPair<Integer, Integer>), ' ', SizeOf(TTriple<Byte>));
end.
