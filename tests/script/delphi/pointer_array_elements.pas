type
  TVec = array[0..4] of Integer;
  TRec = record
    A, B: Integer;
  end;
var
  V: TVec;
  P: PInteger;
  I: Integer;
  Buf: array[0..9] of Char;
  R: TRec;
  Total: Integer;

procedure Fill(P: PInteger; N: Integer);
var I: Integer;
begin
  for I := 0 to N - 1 do
  begin
    P^ := I * 7;
    Inc(P);
  end;
end;

function SumOf(P: PInteger; N: Integer): Integer;
var I: Integer;
begin
  Result := 0;
  for I := 0 to N - 1 do Result := Result + P[I];
end;

procedure Local;
var W: TVec; Q: PInteger;
begin
  Fill(@W, 5);
  Q := @W;
  Inc(Q, 2);
  WriteLn('local ', Q^, ' ', SumOf(@W, 5));
end;

begin
  Fill(@V, 5);
  for I := 0 to 4 do Write(V[I], ' ');
  WriteLn;
  WriteLn(SumOf(@V, 5), ' ', SumOf(@V[1], 3));
  P := @V;
  WriteLn(P^, ' ', P[4]);
  Buf[0] := 'h'; Buf[1] := 'i'; Buf[2] := #0;
  WriteLn(PChar(@Buf));
  R.A := 3; R.B := 4;
  P := @R;
  WriteLn(P^);
  Local;
  Total := 0;
  P := @V[0];
  I := 5;
  while P <> @V[I] do begin Total := Total + P^; Inc(P); end;
  WriteLn(Total);
end.
