procedure OnSetUp(Piece: TObject);
var L: TStringList; I: Integer;
begin
  L := TStringList.Create;
  try
    for I := 1 to 3 do L.Add(IntToStr(I));
    if L.Count <> 3 then raise Exception.Create('count');
  finally
    L.Free;
  end;
end;
