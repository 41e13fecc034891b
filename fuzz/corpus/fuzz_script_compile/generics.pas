type
  TPair<K, V> = record Key: K; Value: V; end;
  TArr<T> = array of T;
  TBox<T: record> = record X: T; end;
  TFunc<T> = function(const X: T): T;
function Max<T>(const A, B: T): T; begin if A > B then Result := A else Result := B; end;
procedure Swap<T>(var A, B: T); var Tmp: T; begin Tmp := A; A := B; B := Tmp; end;
function Twice(const X: Integer): Integer; begin Result := X * 2; end;
function Apply<T>(F: TFunc<T>; const X: T): T; begin Result := F(X); end;
var P: TPair<Integer, TPair<string, Boolean>>; A: TArr<Integer>; B: TArray<string>; X, Y: Integer;
begin
  P.Value.Key := 'k'; SetLength(A, 2); X := 1; Y := 2; Swap<Integer>(X, Y);
  WriteLn(Max<Integer>(X, Y), Apply<Integer>(Twice, 4), SizeOf(TBox<Int64>), P.Value.Key, Length(A), Length(B));
end.
