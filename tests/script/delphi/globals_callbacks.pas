type
  TStep = procedure;
  TCounter = function: Integer;

var
  Count, Limit: Integer;
  Total: Int64;
  Names: array of string;
  Step: TStep;

procedure Tick; begin Inc(Count); Total := Total + Count; end;
procedure Reset; begin Count := 0; end;
function Current: Integer; begin Result := Count; end;
procedure AddName; begin SetLength(Names, Length(Names) + 1); Names[High(Names)] := 'n' + IntToStr(Count); end;

procedure Repeat3(P: TStep);
begin
  P; P; P;
end;

function Sum(F: TCounter; Times: Integer): Integer;
var I: Integer;
begin
  Result := 0;
  for I := 1 to Times do
  begin
    Tick;
    Result := Result + F();
  end;
end;

begin
  Count := 0;
  Limit := 5;
  Step := Tick;
  while Count < Limit do Step;
  WriteLn(IntToStr(Count) + ' ' + IntToStr(Total));
  Repeat3(Tick);
  WriteLn(IntToStr(Count) + ' ' + IntToStr(Total));
  Repeat3(AddName);
  WriteLn(IntToStr(Length(Names)) + ' ' + Names[0] + Names[2]);
  Step := Reset;
  Step();
  WriteLn(IntToStr(Sum(Current, 4)) + ' ' + IntToStr(Count));
  for Count := 1 to 3 do Tick;
  WriteLn(IntToStr(Total));
end.
