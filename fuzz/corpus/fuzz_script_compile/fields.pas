type TPos = record X, Y: Integer; end;
  TUnit = record HP: Integer; Speed: Double; Name: string; At: TPos; Owner: TStringList; end;
var U: array of TUnit; S: array[1..2] of TUnit; I, T: Integer; L: TStringList; Txt: string;
procedure Heal(var V: Integer; N: Integer); begin V := V + N; end;
begin
  SetLength(U, 3); L := TStringList.Create;
  for I := 0 to 2 do begin U[I].HP := I * 10; U[I].Speed := I / 2; U[I].Name := 'u' + IntToStr(I); U[I].Owner := L; end;
  for I := 0 to 2 do begin U[I].HP := U[I].HP + I mod 2; Inc(U[I].HP, 5); Heal(U[I].HP, 100); U[I].At.X := U[I].HP; end;
  I := 1; with U[I] do HP := HP * 2;
  S[2] := U[1]; S[2].HP := 7; I := 2; S[I].Speed := S[I].Speed * 3;
  U[2].Owner.Add('x'); T := 0;
  for I := 0 to 2 do T := T + U[I].HP + U[I].At.X;
  Txt := IntToStr(T) + ' ' + FloatToStr(U[2].Speed + S[2].Speed) + ' ' + U[1].Name + IntToStr(S[2].HP) + IntToStr(U[1].HP) + ' ' + IntToStr(U[0].Owner.Count);
  WriteLn(Txt);
  try I := 5; U[I].HP := 1; except on E: Exception do WriteLn(E.Message); end;
  L.Free;
end.
