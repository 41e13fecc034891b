// StrToInt and its relatives as Free Pascal reads numbers: radix prefixes, blanks, 64 bits kept to 32,
// and the messages of the conversion errors.
procedure T(const S: string; Wide: Boolean = False);
var I: Integer; L: Int64;
begin
  try
    if Wide then begin L := StrToInt64(S); WriteLn('[', S, '] = ', L); end
    else begin I := StrToInt(S); WriteLn('[', S, '] = ', I); end;
  except
    on E: Exception do WriteLn('[', S, '] ', E.ClassName, ': ', E.Message);
  end;
end;
var I, C: Integer; F: Double;
begin
  T('99999999999'); T('2147483648'); T('-2147483648'); T('4294967295'); T(' 12'); T('12 '); T('+5');
  T('x1F'); T('0x1F'); T('$ff'); T('&17'); T('%101'); T('1e3'); T('-'); T(''); T('--1'); T('$100000000');
  T('9223372036854775807', True); T('9223372036854775808', True); T('-9223372036854775808', True);
  T('$FFFFFFFFFFFFFFFF', True);
  WriteLn(StrToIntDef('99999999999', -1), ' ', StrToIntDef('abc', -2), ' ', StrToIntDef('%11', 0));
  WriteLn(TryStrToInt('99999999999', I), ' ', I);
  WriteLn(TryStrToInt('&8', I), ' ', I);
  Val('99999999999', I, C); WriteLn(I, ' ', C);
  Val('%12', I, C); WriteLn(I, ' ', C);
  Val('x1g', I, C); WriteLn(I, ' ', C);
  Val('&17', I, C); WriteLn(I, ' ', C);
  Val('12 ', I, C); WriteLn(I, ' ', C);
  try F := StrToFloat('1,5'); except on E: Exception do WriteLn(E.ClassName, ': ', E.Message); end;
  F := StrToFloat(' 1.5 '); WriteLn(F:0:2);
  try F := StrToFloat('abc'); except on E: EConvertError do WriteLn(E.Message); end;
end.
