program DeclarationSections;
uses SysUtils;
resourcestring
  SHello = 'Hello';
  SCount = 'Count: %d';
threadvar
  TV: Integer;
const
  C1 = 10;
function Sq(X: Integer): Integer; inline;
begin
  Result := X * X;
end;
function Add(A, B: Integer): Integer; overload; inline;
begin
  Result := A + B;
end;
function Add(A, B: string): string; overload;
begin
  Result := A + B;
end;
procedure Later; forward;
procedure Early;
begin
  Later;
end;
procedure Later;
begin
  WriteLn('later');
end;
function Reg(X: Integer): Integer; register;
begin
  Result := X + 1;
end;
function StdC(X: Integer): Integer; stdcall;
begin
  Result := X + 2;
end;
function CDec(X: Integer): Integer; cdecl;
begin
  Result := X + 3;
end;
var
  V: Integer;
begin
  WriteLn(SHello);
  WriteLn(Format(SCount, [C1]));
  TV := 5;
  WriteLn(TV);
  WriteLn(Sq(7), ' ', Add(1, 2), ' ', Add('a', 'b'));
  Early;
  WriteLn(Reg(1), StdC(1), CDec(1));
  V := 3;
  if V = 3 then Exit;
  WriteLn('not reached');
end.
