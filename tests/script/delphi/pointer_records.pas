type
  TPoint = record
    X, Y: Integer;
  end;
  PPoint = ^TPoint;
  TArr = array[0..3] of Integer;
  PArr = ^TArr;
  PPInt = ^PInteger;

function MakePoint(X, Y: Integer): PPoint;
begin
  New(Result);
  Result^.X := X;
  Result^.Y := Y;
end;

procedure Move(P: PPoint; DX, DY: Integer);
begin
  P^.X := P^.X + DX;
  P.Y := P.Y + DY;
end;

var
  Pt: TPoint;
  P, Q: PPoint;
  A: TArr;
  PA: PArr;
  I: Integer;
  V: Integer;
  PV: PInteger;
  PPV: PPInt;
  Pts: array[1..3] of TPoint;
  Copy: TPoint;
begin
  Pt.X := 1; Pt.Y := 2;
  P := @Pt;
  Move(P, 10, 20);
  WriteLn(Pt.X, ',', Pt.Y);
  Q := MakePoint(5, 6);
  Move(Q, 1, 1);
  WriteLn(Q^.X, ',', Q^.Y);
  Q^ := Pt;
  Pt.X := 0;
  WriteLn(Q^.X, ',', Q^.Y, ' ', Pt.X);
  Copy := Q^;
  Q^.Y := -1;
  WriteLn(Copy.Y, ' ', Q^.Y);
  Dispose(Q);
  for I := 0 to 3 do A[I] := I + 1;
  PA := @A;
  PA^[2] := 30;
  for I := 0 to 3 do Write(PA^[I], ' ');
  WriteLn;
  WriteLn(A[2]);
  New(PA);
  for I := 0 to 3 do PA^[I] := I * 3;
  WriteLn(PA^[3]);
  Dispose(PA);
  V := 9;
  PV := @V;
  PPV := @PV;
  PPV^^ := 11;
  WriteLn(V);
  for I := 1 to 3 do begin Pts[I].X := I; Pts[I].Y := -I; end;
  P := @Pts[2];
  P^.X := 200;
  WriteLn(Pts[2].X, ' ', P.Y);
  PV := @Pts[3].Y;
  PV^ := 33;
  WriteLn(Pts[3].Y);
end.
