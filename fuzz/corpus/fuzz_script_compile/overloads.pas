type
  TPoint = record X, Y: Integer; end;
  TIntFunc = function(X: Integer): Integer;

function Describe(X: Integer): string; overload;
begin
  Result := 'integer ' + IntToStr(X);
end;

function Describe(const S: string): string; overload;
begin
  Result := 'string ' + S;
end;

function Describe(X: Double): string; overload;
begin
  Result := 'real ' + FloatToStr(X);
end;

function Describe(C: Char): string; overload;
begin
  Result := 'char ' + C;
end;

function Describe(B: Boolean): string; overload;
begin
  if B then Result := 'boolean yes' else Result := 'boolean no';
end;

function Describe(const P: TPoint): string; overload;
begin
  Result := 'point ' + IntToStr(P.X) + ',' + IntToStr(P.Y);
end;

function Describe(const A: array of Integer): string; overload;
var I: Integer;
begin
  Result := 'array';
  for I := 0 to High(A) do Result := Result + ' ' + IntToStr(A[I]);
end;

function Add(A, B: Integer): Integer; overload; begin Result := A + B; end;
function Add(A, B, C: Integer): Integer; overload; begin Result := A + B + C; end;
function Add(const A, B: string): string; overload; begin Result := A + B; end;

procedure Swap(var A, B: Integer); overload;
var T: Integer;
begin
  T := A; A := B; B := T;
end;

procedure Swap(var A, B: string); overload;
var T: string;
begin
  T := A; A := B; B := T;
end;

function Twice(X: Integer): Integer; begin Result := X * 2; end;
function Apply(F: TIntFunc; X: Integer): Integer; overload; begin Result := F(X); end;
function Apply(F: TIntFunc; const S: string): string; overload; begin Result := IntToStr(F(Length(S))); end;

var
  Calls: Integer;

function Note(X: Integer): Integer; overload;
begin
  Inc(Calls);
  Result := X;
end;

function Note(const S: string): Integer; overload;
begin
  Note(Length(S));
  Note(Length(S) * 2);
  Result := Calls;
end;

function Total(X: Integer): Integer; overload; forward;
function Total(X, Y: Integer): Integer; overload; forward;

function Total(X: Integer): Integer;
begin
  Result := X;
end;

function Total(X, Y: Integer): Integer;
begin
  Result := Total(X) + Total(Y);
end;

var
  P: TPoint;
  I, J: Integer;
  S, T: string;
  F: Double;
  Fixed: array[1..3] of Integer;
begin
  WriteLn(Describe(42));
  WriteLn(Describe('hello'));
  WriteLn(Describe(2.5));
  WriteLn(Describe('x'));
  WriteLn(Describe(True));
  P.X := 3; P.Y := 4;
  WriteLn(Describe(P));
  WriteLn(Describe([1, 2, 3]));
  Fixed[1] := 7; Fixed[2] := 8; Fixed[3] := 9;
  WriteLn(Describe(Fixed));
  F := 1.25;
  WriteLn(Describe(F) + ' / ' + Describe(I + 1));
  WriteLn(IntToStr(Add(1, 2)) + ' ' + IntToStr(Add(1, 2, 3)) + ' ' + Add('a', 'b'));
  I := 1; J := 2; S := 'p'; T := 'q';
  Swap(I, J); Swap(S, T);
  WriteLn(IntToStr(I) + IntToStr(J) + S + T);
  WriteLn(IntToStr(Apply(Twice, 5)) + ' ' + Apply(Twice, 'four'));
  WriteLn(IntToStr(Total(5)) + ' ' + IntToStr(Total(5, 6)));
  WriteLn(IntToStr(Note('abc')) + ' ' + IntToStr(Calls));
end.
