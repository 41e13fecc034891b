program GenericDictionaryLarge;
{ A dictionary of many keys: integers and strings added, found, replaced and removed in any order. }
uses SysUtils, Generics.Collections;
var
  Squares: TDictionary<Integer, Int64>;
  Names: TDictionary<string, Integer>;
  I, Found, V: Integer;
  Q, Sum: Int64;
begin
  Squares := TDictionary<Integer, Int64>.Create;
  for I := 1 to 20000 do Squares.Add(I * 7 - 100000, Int64(I) * I);
  Found := 0;
  Sum := 0;
  for I := -100000 to 40000 do
    if Squares.TryGetValue(I, Q) then
    begin
      Inc(Found);
      Sum := Sum + Q;
    end;
  WriteLn(Squares.Count, ' ', Found, ' ', Sum);
  for I := 1 to 20000 do
    if I mod 3 <> 0 then Squares.Remove(I * 7 - 100000);
  WriteLn(Squares.Count, ' ', Squares.ContainsKey(3 * 7 - 100000), ' ', Squares.ContainsKey(7 - 100000));
  Squares.AddOrSetValue(-99979, 5);
  Squares.AddOrSetValue(123456789, 6);
  WriteLn(Squares.Count, ' ', Squares[-99979], ' ', Squares[123456789]);
  Sum := 0;
  for I := 1 to 20000 do
    if Squares.ContainsKey(I * 7 - 100000) then Sum := Sum + Squares[I * 7 - 100000];
  WriteLn(Sum);
  Squares.Free;

  Names := TDictionary<string, Integer>.Create;
  for I := 0 to 9999 do Names.Add('key' + IntToStr(I * 13), I);
  for I := 0 to 9999 do
    if Odd(I) then Names.Remove('key' + IntToStr(I * 13));
  Found := 0;
  for I := 0 to 9999 do
    if Names.TryGetValue('key' + IntToStr(I * 13), V) and (V = I) then Inc(Found);
  WriteLn(Names.Count, ' ', Found, ' ', Names.ContainsKey('key13'), ' ', Names.ContainsKey('key26'));
  try
    Names.Add('key26', 0);
  except
    on E: Exception do WriteLn(E.ClassName, ': ', E.Message);
  end;
  Names.Clear;
  WriteLn(Names.Count, ' ', Names.ContainsKey('key26'));
  Names.Free;
end.
