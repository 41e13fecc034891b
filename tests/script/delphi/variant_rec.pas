type
  TShapeKind = (skCircle, skRect);
  TShape = record
    Name: string;
    case Kind: TShapeKind of
      skCircle: (Radius: Integer);
      skRect: (W, H: Integer);
  end;
var S: TShape;
begin
  S.Name := 'c'; S.Kind := skCircle; S.Radius := 3;
  WriteLn(S.Name + IntToStr(Ord(S.Kind)) + IntToStr(S.Radius));
  S.Kind := skRect; S.W := 4; S.H := 5;
  WriteLn(IntToStr(S.W * S.H));
end.
