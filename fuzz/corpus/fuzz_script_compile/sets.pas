type TDay = (Mon, Tue, Wed, Thu, Fri, Sat, Sun); TDays = set of TDay; TChars = set of Char;
  TRec = record C: TChars; D: TDays; end;
const Vowels: TChars = ['a', 'e', 'i', 'o', 'u']; Top = [200..202, 255];
var G: TChars; A: array[0..1] of TChars; R: TRec; B: set of Byte; D: TDays; I, N: Integer; C: Char;
function Count(const S: TChars): Integer; var X: Char; begin Result := 0; for X in S do Inc(Result); end;
procedure Drop(var S: TChars; X: Char); begin Exclude(S, X); end;
begin
  G := ['a'..'z'] - Vowels; Include(G, '_'); Drop(G, 'b'); A[0] := G; A[1] := A[0] * ['c'..'f'];
  R.C := A[1] + [C]; R.D := [Mon..Fri] - [Wed]; D := R.D + [Sun];
  I := 100; N := 120; B := Top + [I..N, N + 1, 3];
  if (D >= R.D) and (R.D <= D) and (G <> A[1]) and ('c' in G) and (I in B) and not (Wed in D) then
    WriteLn(IntToStr(Count(G) + Count(R.C)));
  for C := #0 to #255 do if C in ['0'..'9', 'A'..'F', C] then Inc(N);
end.
