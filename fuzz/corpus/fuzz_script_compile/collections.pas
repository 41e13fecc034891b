uses Generics.Collections;
type TBox<T> = class V: T; function Get: T; end; TIntBox = class(TBox<Integer>) end;
function TBox<T>.Get: T; begin Result := V; end;
var L: TList<Integer>; D: TDictionary<string, Integer>; S: TStack<string>; Q: TQueue<Double>; B: TIntBox; I: Integer;
begin
  L := TList<Integer>.Create; L.AddRange([3, 1, 2]); L.Sort; L.Delete(0); WriteLn(L[0], L.IndexOf(3), L.Count); L.Free;
  D := TDictionary<string, Integer>.Create; D.Add('a', 1); D['a'] := 2; if D.TryGetValue('a', I) then WriteLn(I); D.Free;
  S := TStack<string>.Create; S.Push('x'); WriteLn(S.Pop); S.Free;
  Q := TQueue<Double>.Create; Q.Enqueue(1.5); WriteLn(Q.Dequeue:0:1); Q.Free;
  B := TIntBox.Create; B.V := 4; WriteLn(B.Get, B.ClassName); B.Free;
end.
