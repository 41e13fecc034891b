const
  Letters = ['A'..'Z', 'a'..'z', '_'];
  Digits = ['0'..'9'];
  Blanks = [' ', #9, #10, #13];
  Operators = ['+', '-', '*', '/', '=', '<', '>', ':', ';', ',', '.', '(', ')'];

type
  TKind = (tkIdent, tkNumber, tkOperator, tkOther);

var
  Src: string;
  I, Start: Integer;
  Counts: array[TKind] of Integer;
  K: TKind;
  Token: string;

begin
  Src := 'x1 := alpha_2 + 42 * (beta - 7); if x1 >= 10 then y := $; z:=3.14;';
  for K := Low(TKind) to High(TKind) do Counts[K] := 0;
  I := 1;
  while I <= Length(Src) do
  begin
    if Src[I] in Blanks then
    begin
      Inc(I);
      Continue;
    end;
    Start := I;
    if Src[I] in Letters then
    begin
      while (I <= Length(Src)) and (Src[I] in Letters + Digits) do Inc(I);
      K := tkIdent;
    end
    else if Src[I] in Digits then
    begin
      while (I <= Length(Src)) and (Src[I] in Digits + ['.']) do Inc(I);
      K := tkNumber;
    end
    else if Src[I] in Operators then
    begin
      Inc(I);
      if (I <= Length(Src)) and (Src[I - 1] in [':', '<', '>']) and (Src[I] = '=') then Inc(I);
      K := tkOperator;
    end
    else
    begin
      Inc(I);
      K := tkOther;
    end;
    Token := Copy(Src, Start, I - Start);
    Inc(Counts[K]);
    WriteLn(Ord(K), ' ', Token);
  end;
  for K := Low(TKind) to High(TKind) do
    Write(Counts[K], ' ');
  WriteLn;
end.
