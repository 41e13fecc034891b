type
  TColor = (Red, Green, Blue, Yellow, Black, White);
  TColors = set of TColor;
  TShape = record
    Name: string;
    Colors: TColors;
    Tags: set of Char;
  end;

const
  ColorNames: array[TColor] of string = ('Red', 'Green', 'Blue', 'Yellow', 'Black', 'White');
  Warm: TColors = [Red, Yellow];
  Mixes: array[0..2] of TColors = ([Red, Green], [Blue], []);

var
  Shapes: array[1..4] of TShape;
  All: TColors;
  I: Integer;
  C: TColor;

function Describe(const S: TColors): string;
var X: TColor;
begin
  Result := '';
  for X in S do Result := Result + ColorNames[X][1];
  if Result = '' then Result := '()';
end;

function Mix(A, B: TColors): TColors;
begin
  Result := A + B;
  if Black in Result then Result := [Black];
end;

procedure Paint(var S: TShape; C: TColor);
begin
  Include(S.Colors, C);
  Include(S.Tags, ColorNames[C][1]);
end;

begin
  Shapes[1].Name := 'square';
  Shapes[1].Colors := [Red];
  Shapes[1].Tags := ['s'];
  Shapes[2] := Shapes[1];
  Shapes[2].Name := 'circle';
  Paint(Shapes[2], Blue);
  Shapes[3].Name := 'line';
  Shapes[3].Colors := Mix(Shapes[1].Colors, [Black, White]);
  Shapes[3].Tags := [];
  Shapes[4].Name := 'dot';
  Shapes[4].Colors := Mixes[0] * Warm;
  Shapes[4].Tags := ['a'..'c'] - ['b'];
  All := [];
  for I := 1 to 4 do
  begin
    All := All + Shapes[I].Colors;
    Write(Shapes[I].Name:8, ' ', Describe(Shapes[I].Colors):4, ' ');
    for C := Red to White do
      if C in Shapes[I].Colors then Write('*') else Write('.');
    WriteLn(' ', 'R' in Shapes[I].Tags, ' ', 'a' in Shapes[I].Tags);
  end;
  WriteLn(Describe(All), ' ', Describe(Mixes[2]), ' ', Describe([Low(TColor)..High(TColor)] - All));
  for I := 0 to 2 do WriteLn(I, ' ', Describe(Mix(Mixes[I], Warm)));
end.
