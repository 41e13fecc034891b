program generic_class_names;


type
  TBox<T> = class X: T; end;
  TPair<A, B> = class end;
  TRec = record a: Integer; end;
  TFoo = class end;
  TE = (e1, e2);
  TArr = array of Integer;
begin
  WriteLn(TBox<Integer>.ClassName, ' ', TBox<string>.ClassName, ' ', TBox<Double>.ClassName, ' ', TBox<Boolean>.ClassName);
  WriteLn(TBox<TRec>.ClassName, ' ', TBox<TFoo>.ClassName, ' ', TBox<TE>.ClassName, ' ', TBox<TArr>.ClassName);
  WriteLn(TPair<Int64, Byte>.ClassName, ' ', TBox<Cardinal>.ClassName, ' ', TBox<TObject>.ClassName);
  WriteLn(TBox<Word>.ClassName, ' ', TBox<ShortString>.ClassName, ' ', TBox<Single>.ClassName, ' ', TBox<Extended>.ClassName, ' ', TBox<SmallInt>.ClassName, ' ', TBox<ShortInt>.ClassName, ' ', TBox<QWord>.ClassName);
end.
