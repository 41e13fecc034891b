type
  TDay = (Mon, Tue, Wed, Thu, Fri, Sat, Sun);
  TDays = set of TDay;
  TChars = set of Char;
  TLower = set of 'a'..'z';
  TBytes = set of Byte;
  TSmall = set of 0..31;
  TCell = record
    Name: string;
    Flags: TChars;
    Days: TDays;
  end;

const
  Weekend: TDays = [Sat, Sun];
  Vowels: TChars = ['a', 'e', 'i', 'o', 'u'];
  Digits = ['0'..'9'];
  Primes: TBytes = [2, 3, 5, 7, 11, 13, 101, 199, 251];

var
  Cells: array[1..3] of TCell;
  Table: array[0..2] of TBytes;

function Yes(B: Boolean): string;
begin
  if B then Result := 'T' else Result := 'F';
end;

function DaysText(D: TDays): string;
var X: TDay;
begin
  Result := '';
  for X := Mon to Sun do
    if X in D then Result := Result + IntToStr(Ord(X));
  Result := '[' + Result + ']';
end;

function CharsText(const C: TChars): string;
var X: Char;
begin
  Result := '';
  for X in C do Result := Result + X;
  Result := '{' + Result + '}';
end;

function BytesText(B: TBytes): string;
var I: Integer;
begin
  Result := '';
  for I := 0 to 255 do
    if I in B then Result := Result + ' ' + IntToStr(I);
end;

function Letters(const S: string): TChars;
var I: Integer;
begin
  Result := [];
  for I := 1 to Length(S) do Include(Result, S[I]);
end;

procedure AddRange(var B: TBytes; Lo, Hi: Integer);
begin
  B := B + [Lo..Hi];
end;

procedure DropVowels(var C: TChars);
var V: Char;
begin
  for V in Vowels do Exclude(C, V);
end;

var
  D, E: TDays;
  C: TChars;
  L: TLower;
  B, B2: TBytes;
  Sm: TSmall;
  Ch: Char;
  I, Lo, Hi, N: Integer;
  By: Byte;
  Day: TDay;
begin
  WriteLn(SizeOf(TDays), ' ', SizeOf(TChars), ' ', SizeOf(TLower), ' ', SizeOf(TBytes), ' ', SizeOf(TSmall), ' ', SizeOf(TCell));
  D := [Mon..Fri];
  E := D + Weekend;
  WriteLn(DaysText(D), DaysText(E), DaysText(E - D), DaysText(E * [Wed, Sat]));
  WriteLn(D = [Mon, Tue, Wed, Thu, Fri], ' ', [Mon..Fri] = D, ' ', D <> E, ' ', D <= E, ' ', E >= D, ' ', E <= D, ' ', [] <= D, ' ', D >= []);
  Day := Thu;
  WriteLn(Day in D, ' ', Sat in D, ' ', Day in [Mon, Thu], ' ', Sun in Weekend);
  D := [];
  for Day := Sun downto Mon do
    if Ord(Day) mod 2 = 0 then Include(D, Day);
  WriteLn(DaysText(D));
  Exclude(D, Mon);
  WriteLn(DaysText(D), ' ', DaysText([Day, Tue..Wed]));

  C := Letters('hello world');
  WriteLn(CharsText(C));
  DropVowels(C);
  WriteLn(CharsText(C), ' ', CharsText(C * Vowels), ' ', CharsText(Letters('banana') - ['n']));
  N := 0;
  for Ch := #0 to #255 do
    if Ch in Digits + ['a'..'f', 'A'..'F'] then Inc(N);
  WriteLn('hex digits ', N);
  Lo := Ord('p'); Hi := Ord('t');
  C := [Chr(Lo)..Chr(Hi), 'x', Chr(Hi + 2)];
  WriteLn(CharsText(C), ' ', 'q' in C, ' ', 'w' in C, ' ', Ch in C);
  L := ['a'..'c', 'x'];
  C := L;
  WriteLn(CharsText(C), ' ', 'b' in L, ' ', 'z' in L, ' ', L = ['a', 'b', 'c', 'x'], ' ', L <= C, ' ', C = L);

  B := Primes;
  WriteLn(BytesText(B));
  AddRange(B, 250, 255);
  WriteLn(BytesText(B));
  I := 199; By := 251;
  WriteLn(I in B, ' ', By in B, ' ', 300 in B, ' ', -1 in B, ' ', 100 in B);
  B2 := [0, 255];
  WriteLn(BytesText(B + B2), '|', BytesText(B * B2), '|', BytesText(B2 - [0]));
  Table[0] := [1, 2, 3];
  Table[1] := Table[0] + [200];
  Table[2] := Table[1];
  Include(Table[2], 100);
  Exclude(Table[1], 1);
  for I := 0 to 2 do WriteLn(I, ':', BytesText(Table[I]));

  Sm := [1, 5, 31];
  B := Sm;
  WriteLn(BytesText(B), ' ', B = Sm, ' ', Sm <= B);
  B := B + [100];
  Sm := Sm + [I mod 32];
  WriteLn(BytesText(Sm), ' ', 7 in Sm, ' ', 40 in Sm);

  Cells[1].Name := 'one';
  Cells[1].Flags := ['x', 'y'];
  Cells[1].Days := [Tue];
  Cells[2] := Cells[1];
  Include(Cells[2].Flags, 'z');
  Cells[2].Days := Cells[2].Days + [Wed];
  Cells[3].Flags := Cells[1].Flags + Cells[2].Flags - ['y'];
  for I := 1 to 3 do
    WriteLn(Cells[I].Name, CharsText(Cells[I].Flags), DaysText(Cells[I].Days));
  N := 0;
  for Ch in ['a'..'e', 'z'] do Inc(N);
  WriteLn(N);
  for Day in Weekend do Write(Ord(Day), ' ');
  WriteLn;
end.
