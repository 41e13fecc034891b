type
  TIntArray = array of Integer;
  PIntArray = ^TIntArray;
  PStr = ^string;
  TKind = (kNum, kText);
  PVal = ^TVal;
  TVal = record
    Kind: TKind;
    Num: Integer;
    Text: string;
  end;

function Sum(P: PIntArray): Integer;
var I: Integer;
begin
  Result := 0;
  for I := 0 to High(P^) do Result := Result + P^[I];
end;

function NilIfZero(X: Integer): PInteger;
begin
  if X = 0 then Exit(nil);
  New(Result);
  Result^ := X;
end;

procedure Show(V: PVal);
begin
  case V^.Kind of
    kNum: WriteLn('num ', V^.Num);
    kText: WriteLn('text ', V^.Text);
  end;
end;

var
  A: TIntArray;
  PA: PIntArray;
  PS: PStr;
  S: string;
  P: PInteger;
  V1, V2: PVal;
  Buf: array[0..7] of Byte;
  PB: PByte;
  I: Integer;
begin
  SetLength(A, 4);
  for I := 0 to 3 do A[I] := I + 1;
  PA := @A;
  WriteLn(Sum(PA));
  SetLength(PA^, 6);
  PA^[5] := 10;
  WriteLn(Length(A), ' ', Sum(@A));
  New(PS);
  PS^ := 'boxed';
  PS^ := PS^ + ' string';
  WriteLn(PS^, ' ', Length(PS^));
  Dispose(PS);
  S := 'abc';
  PS := @S;
  PS^[2] := 'X';
  WriteLn(S);
  P := NilIfZero(0);
  WriteLn(P = nil);
  P := NilIfZero(42);
  WriteLn(P^);
  Dispose(P);
  New(V1); V1^.Kind := kNum; V1^.Num := 3;
  New(V2); V2^.Kind := kText; V2^.Text := 'hi';
  Show(V1); Show(V2);
  V1^ := V2^;
  V2^.Text := 'changed';
  Show(V1);
  Dispose(V1); Dispose(V2);
  PB := @Buf[0];
  for I := 0 to 7 do
  begin
    PB^ := I * 3;
    Inc(PB);
  end;
  for I := 0 to 7 do Write(Buf[I], ' ');
  WriteLn;
  PB := @Buf[2];
  WriteLn(PB^, ' ', PB[1], ' ', (PB + 2)^);
end.
