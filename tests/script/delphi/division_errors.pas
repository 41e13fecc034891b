var i, z: Integer; d, dz: Double; x: Int64; q: QWord;
begin
  z := 0; dz := 0;
  try i := 5 div z; except on E: Exception do WriteLn(E.ClassName, ': ', E.Message); end;
  try i := 5 mod z; except on E: Exception do WriteLn(E.ClassName, ': ', E.Message); end;
  try x := 5; x := x div z; except on E: Exception do WriteLn(E.ClassName, ': ', E.Message); end;
  try q := 5; q := q div z; except on E: Exception do WriteLn(E.ClassName, ': ', E.Message); end;
  try d := 1 / dz; WriteLn(d); except on E: Exception do WriteLn(E.ClassName, ': ', E.Message); end;
  try i := StrToInt('12x'); except on E: EConvertError do WriteLn('conv: ', E.Message); end;
  try d := StrToFloat('1.5.5'); except on E: EConvertError do WriteLn('conv: ', E.Message); end;
  try d := dz / dz; WriteLn(d); except on E: EMathError do WriteLn(E.ClassName, ': ', E.Message); end;
  try i := 1 div z; except on E: EIntError do WriteLn(E.ClassName, ' is an EIntError'); end;
  try d := 2 / dz; except on E: EZeroDivide do WriteLn(E.ClassName, ' is an EZeroDivide'); end;
end.
