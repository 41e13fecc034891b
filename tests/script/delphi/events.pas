type
  THandler = procedure(Code: Integer);
  THandlers = array of THandler;
  TFilter = function(const S: string): Boolean;
  TGetter = function: Integer;

var
  Handlers: THandlers;
  Log: string;

procedure OnA(Code: Integer); begin Log := Log + 'A' + IntToStr(Code); end;
procedure OnB(Code: Integer); begin Log := Log + 'B' + IntToStr(Code * 2); end;
procedure OnC(Code: Integer); begin if Code > 1 then Log := Log + 'C'; end;

procedure Subscribe(H: THandler);
begin
  SetLength(Handlers, Length(Handlers) + 1);
  Handlers[High(Handlers)] := H;
end;

procedure Unsubscribe(H: THandler);
var I, J: Integer;
begin
  for I := 0 to High(Handlers) do
    if @Handlers[I] = @H then
    begin
      for J := I to High(Handlers) - 1 do Handlers[J] := Handlers[J + 1];
      SetLength(Handlers, Length(Handlers) - 1);
      Exit;
    end;
end;

procedure Fire(Code: Integer);
var H: THandler;
begin
  for H in Handlers do H(Code);
  Log := Log + ';';
end;

function One: Integer; begin Result := 1; end;
function Two: Integer; begin Result := 2; end;

function Digits(const Gs: array of TGetter): Integer;
var G: TGetter;
begin
  Result := 0;
  for G in Gs do Result := Result * 10 + G;
end;

function Short(const S: string): Boolean; begin Result := Length(S) <= 3; end;
function HasE(const S: string): Boolean; begin Result := Pos('e', S) > 0; end;

function Select(const Words: array of string; const Filters: array of TFilter): string;
var I, K: Integer; Ok: Boolean;
begin
  Result := '';
  for I := 0 to High(Words) do
  begin
    Ok := True;
    for K := 0 to High(Filters) do
      if not Filters[K](Words[I]) then Ok := False;
    if Ok then Result := Result + Words[I] + ' ';
  end;
end;

begin
  Subscribe(OnA);
  Subscribe(OnB);
  Subscribe(@OnC);
  Fire(1);
  Fire(2);
  Unsubscribe(OnB);
  Fire(3);
  Unsubscribe(OnA);
  Unsubscribe(OnA);
  Fire(4);
  WriteLn(Log);
  WriteLn(IntToStr(Length(Handlers)));
  WriteLn(Select(['one', 'three', 'tee', 'ox', 'eve'], [Short]));
  WriteLn(Select(['one', 'three', 'tee', 'ox', 'eve'], [Short, HasE]));
  WriteLn(Select(['one', 'three'], []));
  WriteLn(IntToStr(Digits([One, Two, Two, One])));
end.
