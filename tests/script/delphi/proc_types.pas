type
  TIntFunc = function(X: Integer): Integer;
  TProc = procedure(const S: string);
function Twice(X: Integer): Integer; begin Result := X * 2; end;
function Square(X: Integer): Integer; begin Result := X * X; end;
procedure Say(const S: string); begin WriteLn('say ' + S); end;
function Apply(F: TIntFunc; V: Integer): Integer; begin Result := F(V); end;
var F: TIntFunc; P: TProc;
begin
  F := Twice; WriteLn(IntToStr(F(5)));
  F := @Square; WriteLn(IntToStr(F(5)));
  WriteLn(IntToStr(Apply(Twice, 7)));
  P := Say; P('hi');
  if Assigned(F) then WriteLn('assigned');
  F := nil;
  if not Assigned(F) then WriteLn('nil');
end.
