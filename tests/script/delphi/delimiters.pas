type
  TCharSet = set of Char;

function CountWords(const S: string; const Delims: TCharSet): Integer;
var
  I: Integer;
  InWord: Boolean;
begin
  Result := 0;
  InWord := False;
  for I := 1 to Length(S) do
    if S[I] in Delims then
      InWord := False
    else if not InWord then
    begin
      InWord := True;
      Inc(Result);
    end;
end;

function NextWord(const S: string; var Pos: Integer; const Delims: TCharSet): string;
begin
  while (Pos <= Length(S)) and (S[Pos] in Delims) do Inc(Pos);
  Result := '';
  while (Pos <= Length(S)) and not (S[Pos] in Delims) do
  begin
    Result := Result + S[Pos];
    Inc(Pos);
  end;
end;

var
  Text, W: string;
  P: Integer;
  Delims: TCharSet;
begin
  Text := 'one, two;three  four'#9'five.six';
  Delims := [' ', ',', ';', #9];
  WriteLn(CountWords(Text, Delims), ' ', CountWords(Text, Delims + ['.']), ' ', CountWords(Text, []));
  P := 1;
  repeat
    W := NextWord(Text, P, Delims + ['.']);
    if W <> '' then WriteLn('[', W, ']');
  until W = '';
  Delims := Delims - [' '];
  P := 1;
  while P <= Length(Text) do WriteLn('<', NextWord(Text, P, Delims), '>');
end.
