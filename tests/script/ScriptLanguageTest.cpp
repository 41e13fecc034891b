// The language end to end: small programs and what they print.
#include <gtest/gtest.h>

#include "ScriptTestHost.h"

namespace {

// Runs small Pascal-like scripts through a test host and checks the outcome: the printed output of
// correct programs, the first message of programs that must not compile, and the code, text and
// place of errors that stop a run. Tables of source text drive a parameterized test and several
// loops, and each table row gets a fresh TTestHost, whose Run reports how far the script came
// (Compiled, Loaded, Ran) together with Messages and Output. The host's Exec keeps the loaded
// program after Run, so the later tests read error details from it or call script routines by name
// through FindProc and CallProc.
struct TProgramCase {
  // GoogleTest gets this as the last part of the test's name from the lambda below the table, so
  // it must not be empty, may hold letters, digits and underscores, and must not occur twice among
  // the rows. It can be used in a --gtest_filter pattern to run one program alone.
  const char* Name;
  // The pieces of a source are adjacent string literals, which C++ joins without a separator. A
  // piece therefore needs its own leading or trailing space wherever two words would otherwise run
  // together, and a script comment begun with // needs a written \n, as in CommentsAndCase, or it
  // would swallow the rest of the program.
  const char* Source;
  // Holds the complete printed text, character for character. WriteLn ends its text with \n,
  // whereas the Text of a TStringList ends its lines with \r\n, so ClassLibrary expects b\r\nc\r\n
  // and then one more \n from WriteLn itself. An empty string means that the script must print
  // nothing, as for a source with declarations but no main block.
  const char* Output;
};

// Shown in test names (ctest lists them) instead of the structure's raw bytes, which hold addresses.
void PrintTo(const TProgramCase& c, std::ostream* os) { *os << c.Name; }

// Rows are independent, so their order is free. Many hold a branch that must not be taken and that
// prints or appends something telling, such as 'no' or 'X', so a wrong turn shows in the output.
// Values are built to expose single steps: Loops adds 1, 2, 4, 5 and 6 (Continue skips 3, Break
// stops at 7) to get 18, the downto loop appends the digits 3, 2 and 1 for 18321, and the loop
// from 5 to 1 must not run, or T would become 0.
const TProgramCase Programs[] = {
    {"Arithmetic",
     "begin WriteLn(IntToStr(-7 div 2) + ' ' + IntToStr(-7 mod 2) + ' ' + IntToStr(1 shl 4) + ' ' +"
     " IntToStr($FF xor $0F) + ' ' + IntToStr(7 and 3) + ' ' + IntToStr(not 0)); end.",
     "-3 -1 16 240 3 -1\n"},
    {"IntegerWrapsInt64Widens",
     "var I: Integer; L: Int64; B: Byte; begin I := 2147483647; I := I + 1; L := 2147483647; L := L + 1;"
     " B := 255; Inc(B); WriteLn(IntToStr(I) + ' ' + IntToStr(L) + ' ' + IntToStr(B)); end.",
     "-2147483648 2147483648 0\n"},
    {"Reals",
     "var F: Double; begin F := 7 / 2; WriteLn(FloatToStr(F) + ' ' + IntToStr(Round(2.5)) + ' ' +"
     " IntToStr(Round(3.5)) + ' ' + IntToStr(Trunc(-2.7)) + ' ' + FloatToStr(Sqrt(16.0)) + ' ' + FloatToStr(1 + 0.5)); end.",
     "3.5 2 4 -2 4 1.5\n"},
    {"ShortCircuit",
     "var K: Integer; function Boom: Boolean; begin WriteLn('evaluated'); Result := True; end;"
     "begin K := 0; if (K = 0) or (1 div K = 1) then WriteLn('or'); if (K <> 0) and Boom then WriteLn('no');"
     " if (K = 0) and Boom then WriteLn('and'); end.",
     "or\nevaluated\nand\n"},
    {"Strings",
     "var S: string; begin S := 'hello'; S[1] := 'J'; Insert('X', S, 2); Delete(S, 3, 1);"
     " WriteLn(S + '|' + UpperCase(S) + '|' + Copy(S, 2, 3) + '|' + IntToStr(Pos('lo', S)) + '|' + IntToStr(Length(S)));"
     " WriteLn(Trim('  x  ') + TrimLeft(' y') + TrimRight('z ') + StringOfChar('-', 3) + LowerCase('AB') + 'It''s' + #33);"
     " if ('abc' < 'abd') and ('b' > 'a') and (S[2] = 'X') then WriteLn('compare'); end.",
     "JXllo|JXLLO|Xll|4|5\nxyz---abIt's!\ncompare\n"},
    {"ProceduresAndParameters",
     "procedure Swap(var A, B: Integer); var T: Integer; begin T := A; A := B; B := T; end;"
     "function Fact(N: Integer): Int64; begin if N <= 1 then Result := 1 else Result := N * Fact(N - 1); end;"
     "function Twice(X: Integer): Integer; begin Twice := X * 2; end;"
     "procedure Sum(const A: array of Integer); var I, T: Integer; begin T := 0;"
     "  for I := Low(A) to High(A) do T := T + A[I]; WriteLn(IntToStr(T) + '/' + IntToStr(Length(A))); end;"
     "var X, Y: Integer; St: array[1..3] of Integer;"
     "begin X := 1; Y := 2; Swap(X, Y); WriteLn(IntToStr(X) + IntToStr(Y) + ' ' + IntToStr(Fact(20)) + ' ' + IntToStr(Twice(21)));"
     " Sum([1, 2, 3]); St[1] := 5; St[2] := 6; St[3] := 7; Sum(St); end.",
     "21 2432902008176640000 42\n6/3\n18/3\n"},
    {"ForwardAndExit",
     "function IsEven(N: Integer): Boolean; forward;"
     "function IsOdd(N: Integer): Boolean; begin if N = 0 then Exit(False); Result := IsEven(N - 1); end;"
     "function IsEven(N: Integer): Boolean; begin if N = 0 then begin Result := True; Exit; end; Result := IsOdd(N - 1); end;"
     "begin if IsEven(10) and IsOdd(7) then WriteLn('ok'); end.",
     "ok\n"},
    {"Loops",
     "var I, K, T: Integer; begin T := 0; for I := 1 to 10 do begin if I = 3 then Continue; if I > 6 then Break; T := T + I; end;"
     " for K := 3 downto 1 do T := T * 10 + K; I := 0; while I < 5 do Inc(I, 2); repeat Dec(I) until I <= 0;"
     " for K := 5 to 1 do T := 0; WriteLn(IntToStr(T) + ' ' + IntToStr(I)); end.",
     "18321 0\n"},
    {"CaseStatement",
     "var I: Integer; C: Char; begin for I := 0 to 7 do case I of 0: WriteLn('zero'); 1, 2: WriteLn('small');"
     " 3..5: WriteLn('mid'); else WriteLn('big'); end; C := 'b'; case C of 'a'..'c': WriteLn('abc'); end; end.",
     "zero\nsmall\nsmall\nmid\nmid\nmid\nbig\nbig\nabc\n"},
    {"EnumerationsAndSets",
     "type TColor = (clRed, clGreen, clBlue); var C: TColor; S: set of TColor;"
     "begin C := clGreen; WriteLn(IntToStr(Ord(C)) + IntToStr(Ord(Succ(C))) + IntToStr(Ord(Pred(C))) + IntToStr(Ord(High(TColor))));"
     " S := [clRed, clBlue]; Include(S, clGreen); Exclude(S, clRed); if not (clRed in S) and (clGreen in S) then WriteLn('set');"
     " S := S + [clRed] - [clBlue]; if S = [clRed, clGreen] then WriteLn('ops'); if C in [clRed..clGreen] then WriteLn('range'); end.",
     "1202\nset\nops\nrange\n"},
    {"ForLoopVariableAfterTheLoop",
     "var G: Integer; B: Byte; procedure P; var L: Integer; begin for L := 1 to 3 do ; Write(IntToStr(L)); L := 7;"
     " for L := 5 to 1 do ; Write(IntToStr(L)); for L := 3 downto 1 do if L = 2 then Break; WriteLn(IntToStr(L)); end;"
     "begin for G := 1 to 3 do ; Write(IntToStr(G)); for G := 3 downto 1 do ; Write(IntToStr(G)); G := 9;"
     " for G := 5 to 1 do ; Write(IntToStr(G)); for B := 250 to 255 do ; WriteLn(IntToStr(B)); P; end.",
     "319255\n372\n"},
    {"StrUtilsRoutines",
     "begin WriteLn(DupeString('ab', 3) + ' ' + ReverseString('hello') + ' ' + LeftStr('hello', 2) + ' ' +"
     " RightStr('hello', 3) + ' ' + MidStr('hello', 2, 3) + ' ' + IntToStr(PosEx('l', 'hello', 4)) + ' ' +"
     " LeftStr('hi', 5) + ' ' + RightStr('hi', -1) + '|' + BoolToStr(ContainsStr('hello', 'ell'), True) +"
     " BoolToStr(StartsStr('he', 'hello'), True) + BoolToStr(EndsStr('lo', 'hello'), True) + BoolToStr(EndsStr('hello!', 'hello'))); end.",
     "ababab olleh he llo ell 4 hi |TrueTrueTrue0\n"},
    {"AssertRaisesWhenFalse",  // as Delphi, whose assertions are on by default (Free Pascal's are off)
     "var I: Integer; begin I := 3; Randomize; Assert(I = 3); try Assert(I = 4, 'I must be four'); WriteLn('not here');"
     " except on E: Exception do WriteLn(E.Message); end; try Assert(False); except on E: Exception do WriteLn(E.Message); end; end.",
     "I must be four\nAssertion failed\n"},
    {"AssertionsSwitchedOff",
     "var I: Integer; begin I := 3; {$C-} Assert(I = 4, 'off'); Assert((I > 5) and (Length('(') = 2));"
     " {$ASSERTIONS ON} try Assert(I = 4, 'on'); except on E: Exception do WriteLn(E.Message); end; end.",
     "on\n"},
    {"SetsUpTo255",
     "type TDay = (Mon, Tue, Wed, Thu, Fri, Sat, Sun); TDays = set of TDay; TChars = set of Char;"
     " TRec = record C: TChars; D: TDays; end; TSmall = set of 0..20;"
     "const Vowels: TChars = ['a', 'e', 'i', 'o', 'u']; Top = [200..202, 255];"
     "var G: TChars; A: array[0..1] of TChars; R, Q: TRec; B: set of Byte; Sm: TSmall; I, N: Integer; Ch: Char;"
     "function Img(const S: TChars): string; var C: Char; begin Result := ''; for C in S do Result := Result + C; end;"
     "function Nums(B: TChars): string; var I: Integer; begin Result := ''; for I := 0 to 300 do"
     "  if Chr(I mod 256) in B then if I < 256 then Result := Result + IntToStr(I) + ' '; end;"
     "function Letters(const S: string): TChars; var I: Integer; begin Result := []; for I := 1 to Length(S) do Include(Result, S[I]); end;"
     "procedure Drop(var S: TChars; C: Char); begin Exclude(S, C); end;"
     "function Yes(B: Boolean): string; begin if B then Result := 'T' else Result := 'F'; end;"
     "begin G := Letters('banana split'); WriteLn(Img(G) + '|' + Img(G * Vowels) + '|' + Img(G - Vowels - [' ']));"
     " A[0] := G; A[1] := A[0]; Drop(A[1], 'a'); Include(A[0], 'z'); WriteLn(Img(A[0]) + '|' + Img(A[1]) + '|' + Img(G));"
     " R.C := ['x'..'z']; R.D := [Sat, Sun]; Q := R; Include(Q.C, 'w'); Q.D := Q.D - [Sun] + [Mon];"
     " WriteLn(Img(R.C) + Img(Q.C) + IntToStr(Ord(Sun in R.D)) + IntToStr(Ord(Sun in Q.D)) + IntToStr(Ord(Mon in Q.D)));"
     " B := Top; Include(B, 7); I := 201; WriteLn(Yes(I in B) + Yes(255 in B) + Yes(256 in B) + Yes(-1 in B) + Yes(7 in B) + Yes(8 in B));"
     " N := 0; for I := 0 to 255 do if I in B then N := N + I; WriteLn(IntToStr(N));"
     " I := 100; N := 110; B := [I..N, N + 50, 3]; Sm := [1, 20]; B := B + Sm; Sm := Sm + [I mod 7];"
     " N := 0; for I := 0 to 255 do if I in B then Inc(N); WriteLn(IntToStr(N) + Yes(2 in Sm) + Yes(20 in B) + Yes(Sm <= B));"
     " WriteLn(Yes(['a'] <= G) + Yes(G >= ['a', 'b']) + Yes(G <= ['a']) + Yes(G = Letters('plantsib ')) + Yes(G <> A[0])"
     " + Yes([Mon..Fri] = [Mon, Tue, Wed, Thu, Fri]) + Yes([] = G - G));"
     " Ch := 'q'; WriteLn(Img([Ch, 'a'..'c', Succ(Ch)..'t']) + '|' + Nums(['0', #255, #1]) + '|' + IntToStr(SizeOf(TChars)) + IntToStr(SizeOf(TDays)) + IntToStr(SizeOf(TRec)));"
     "end.",
     " abilnpst|ai|blnpst\n abilnpstz| bilnpst| abilnpst\nxyzwxyz101\nTTFFTF\n865\n15TTF\nTTFTTTT\nabcqrst|1 48 255 |32140\n"},
    {"ArraysAndRecords",
     "type TPoint = record X, Y: Integer; end; var M: array[0..2, 1..3] of Integer; D: array of string; P, Q: TPoint;"
     " I, K: Integer; Ps: array[1..2] of TPoint;"
     "begin for I := 0 to 2 do for K := 1 to 3 do M[I, K] := I * 10 + K; SetLength(D, 3); D[0] := 'a'; D[2] := 'c';"
     " P.X := 1; P.Y := 2; Q := P; Q.X := 9; Ps[2] := Q; with Ps[2] do Y := X + 1;"
     " WriteLn(IntToStr(M[2][3]) + ' ' + D[0] + D[1] + D[2] + IntToStr(Length(D)) + IntToStr(High(D)) + ' ' +"
     " IntToStr(P.X) + IntToStr(Q.X) + IntToStr(Ps[2].Y)); SetLength(D, 1); WriteLn(IntToStr(Length(D)) + D[0]); end.",
     "23 ac32 1910\n1a\n"},
    {"Exceptions",
     "var I: Integer; begin"
     " try raise Exception.Create('boom'); except on E: EConvertError do WriteLn('no'); on E: Exception do WriteLn('yes ' + E.Message); end;"
     " try try StrToInt('q') finally WriteLn('fin') end; except on E: EConvertError do WriteLn(E.ClassName + ': ' + E.Message); end;"
     " for I := 1 to 3 do try if I = 2 then Continue; WriteLn('i' + IntToStr(I)); finally WriteLn('f' + IntToStr(I)); end;"
     " try I := 0; I := 5 div I; except WriteLn('div'); end;"
     " try try raise EListError.Create('inner') except raise; end; except on E: EListError do WriteLn('re ' + E.Message); end; end.",
     "yes boom\nfin\nEConvertError: \"q\" is an invalid integer\ni1\nf1\nf2\ni3\nf3\ndiv\nre inner\n"},
    {"VariantsAndFormat",
     "function GetV: Variant; begin Result := 42; end; var V: Variant; I: Integer;"
     "begin V := GetV; I := V; V := 'x'; WriteLn(IntToStr(I + 1) + V + Format('%d-%s-%x-%.3d|%5s|%-3s|%.2f', [42, 'x', 255, 7, 'ab', 'c', 3.14159])); end.",
     "43x42-x-FF-007|   ab|c  |3.14\n"},
    {"ClassLibrary",
     "var L: TStringList; B: TBits; C: TCollection; begin L := TStringList.Create; try"
     " L.Add('b'); L.Add('a'); L.Sorted := True; L.Add('c'); WriteLn(L[0] + L.Strings[1] + IntToStr(L.Count) + ' ' + L.CommaText +"
     " ' ' + IntToStr(L.IndexOf('c'))); L.Sorted := False; L.Delete(0); L.Objects[0] := L; if L.Objects[0] = L then WriteLn(L.Text);"
     " L.CommaText := 'x,\"y z\"'; WriteLn(L[1]); L.Clear; WriteLn(IntToStr(L.Count)); finally L.Free; end;"
     " B := TBits.Create; B[3] := True; WriteLn(IntToStr(B.Size) + IntToStr(B.OpenBit)); B.Free;"
     " C := TCollection.Create; C.Add; C.Add.DisplayName := 'two'; WriteLn(IntToStr(C.Count) + C[1].DisplayName + IntToStr(C.Items[1].Index)); C.Free; end.",
     "ab3 a,b,c 2\nb\r\nc\r\n\ny z\n0\n40\n2two1\n"},
    {"ObjectsIsAsAssigned",
     "var O: TObject; L: TStringList; begin O := TStringList.Create; if O is TStrings then WriteLn('is');"
     " L := O as TStringList; L.Add('q'); WriteLn(TStringList(O)[0] + O.ClassName); if Assigned(O) and not Assigned(nil) then WriteLn('assigned');"
     " O.Free; O := nil; if O = nil then WriteLn('nil'); end.",
     "is\nqTStringList\nassigned\nnil\n"},
    {"ObjectsComparedWithNil",  // either order, both operators, in conditions and as values
     "var O, P: TObject; B: Boolean; S: string; begin O := nil; P := TStringList.Create; S := '';"
     " if O = nil then S := S + 'a'; if nil = O then S := S + 'b'; if O <> nil then S := S + 'X';"
     " if nil <> P then S := S + 'c'; if P = nil then S := S + 'X'; if not (P = nil) then S := S + 'd';"
     " B := P <> nil; if B then S := S + 'e'; B := nil = P; if not B then S := S + 'f';"
     " if (O = nil) and (P <> nil) then S := S + 'g'; if (P = nil) or (O <> nil) then S := S + 'X';"
     " while O = nil do O := P; if O = P then S := S + 'h'; WriteLn(S); P.Free; end.",
     "abcdefgh\n"},
    {"ConstantsAndTypedConstants",
     "const N = 10; Name = 'abc'; Half = N div 2; Limit: Integer = 7; var G: Integer = 3;"
     "begin WriteLn(IntToStr(N + Half) + Name + IntToStr(Limit + G) + IntToStr(MaxInt)); end.",
     "15abc102147483647\n"},
    {"TypedConstantAggregates",
     "type TPoint = record X, Y: Integer; Name: string; end;"
     "const Names: array[1..3] of string = ('one', 'two', 'three'); Grid: array[0..1, 0..1] of Integer = ((1, 2), (3, 4));"
     " Origin: TPoint = (X: 5; Y: 6; Name: 'o');"
     "begin WriteLn(Names[2] + IntToStr(Grid[1, 0]) + IntToStr(Origin.X + Origin.Y) + Origin.Name); end.",
     "two311o\n"},
    {"LeavingThroughFinally",
     "var S: string;"
     "procedure P; begin try S := 'p'; Exit; finally S := S + IntToStr(1) + 'f'; end; S := 'no'; end;"
     "function F(N: Integer): Integer; var I: Integer; begin Result := 0;"
     "  for I := 1 to 9 do try try if I = 2 then Continue; if I = 5 then Break;"
     "    Result := Result + I; if I = N then begin Result := 100; Exit; end;"
     "  finally S := S + 'i' + IntToStr(I); end; finally S := S + 'o'; end; end;"
     "function G: string; begin try Exit('g'); finally S := S + 'x'; end; end;"
     "begin P; WriteLn(S); S := ''; WriteLn(IntToStr(F(3)) + S); S := ''; WriteLn(IntToStr(F(0)) + S);"
     " S := G; WriteLn(S);"
     " repeat try Continue; finally WriteLn('r'); end; until True; end.",
     "p1f\n100i1oi2oi3o\n8i1oi2oi3oi4oi5o\ng\nr\n"},
    {"LeavingOutOfExceptHandlers",
     "var I: Integer;"
     "procedure P; begin try raise Exception.Create('e'); except on E: Exception do begin WriteLn('h ' + E.Message); Exit; end; end;"
     "  WriteLn('no'); end;"
     "function F: Integer; begin try StrToInt('x'); except Exit(7); end; Result := 1; end;"
     "begin P; WriteLn(IntToStr(F));"
     " for I := 1 to 3 do try if I < 3 then raise Exception.Create('c'); WriteLn('three'); except"
     "   if I = 1 then Continue; WriteLn('two'); Break; end;"
     " for I := 1 to 2 do try try raise Exception.Create('n'); finally WriteLn('f' + IntToStr(I)); end;"
     "   except if I = 1 then Continue else Break; end; WriteLn('end'); end.",
     "h e\n7\ntwo\nf1\nf2\nend\n"},
    {"AppendingToEveryKindOfString",
     "type TLog = record N: Integer; Text: string; end; var G, Shared: string; L: TLog; A: array of string; C: Char;"
     "procedure Put(var S: string); begin S := S + 'v' + Chr(49); end;"
     "function F: string; begin Result := 'r'; Result := Result + Result + 'z'; end;"
     "var I: Integer; begin C := 'c'; G := 'g'; Shared := G; G := G + C + 'h'; G := G + G;"
     " Put(G); L.Text := L.Text + 'a'; L.Text := L.Text + C; SetLength(A, 2); I := 1; A[I] := A[I] + 'e' + C;"
     " WriteLn(G + '|' + Shared + '|' + L.Text + '|' + A[1] + '|' + F);"
     " try G := G + IntToStr(StrToInt('x')); except WriteLn(G); end; end.",
     "gchgchv1|g|ac|ec|rrz\ngchgchv1\n"},
    {"ForInOverArraysStringsSetsAndLists",
     "type TDay = (Mon, Tue, Wed); var A: array[2..4] of Integer; D: array of string; C: Char; S, Item: string;"
     " Day: TDay; L: TStringList; I, T: Integer;"
     "begin A[2] := 1; A[3] := 2; A[4] := 3; T := 0; for I in A do begin if I = 2 then Continue; T := T * 10 + I; end;"
     " SetLength(D, 2); D[0] := 'x'; D[1] := 'y'; for Item in D do S := S + Item;"
     " for C in 'abc' do S := C + S; for Day in [Mon, Wed] do S := S + IntToStr(Ord(Day));"
     " for Item in D do for C in Item do S := S + UpCase(C);"
     " L := TStringList.Create; L.Add('p'); L.Add('q'); for Item in L do begin S := S + Item; Break; end; L.Free;"
     " WriteLn(IntToStr(T) + ' ' + S); end.",
     "13 cbaxy02XYp\n"},
    {"VariantRecordsAndCopiesOfDynamicArrays",
     "type TKind = (kA, kB); TV = record Name: string; case Kind: TKind of kA: (X: Integer); kB: (Y, Z: Integer); end;"
     "var V: TV; A, B: array of Integer; I: Integer;"
     "begin V.Kind := kB; V.Y := 2; V.Z := 3; SetLength(A, 4); for I := 0 to 3 do A[I] := I + 1;"
     " B := Copy(A, 1, 2); B[0] := 9; WriteLn(IntToStr(Ord(V.Kind) + V.Y + V.Z) + ' ' + IntToStr(A[1]) + IntToStr(B[0]) +"
     " IntToStr(Length(B)) + IntToStr(Length(Copy(A, 2))) + IntToStr(Length(Copy(A))) + IntToStr(Length(Copy(A, 9, 1)))); end.",
     "6 292240\n"},
    {"NestedRoutines",
     "function Outer(N: Integer; const Tag: string): string;"
     "var Total: Integer;"
     "  procedure Add(X: Integer); begin Total := Total + X * N; end;"
     "  function Fib(K: Integer): Integer; begin if K < 2 then Result := K else Result := Fib(K - 1) + Fib(K - 2); end;"
     "  procedure Twice; var N: Integer; begin N := 100; Add(1); Add(1); Total := Total + N; end;"
     "  procedure Finish; begin Result := Tag + IntToStr(Total); end;"
     "var I: Integer;"
     "begin Total := 0; for I := 1 to 3 do Add(I); Twice; Total := Total + Fib(10); Finish; end;"
     "begin WriteLn(Outer(2, 't')); end.",
     "t171\n"},
    {"GlobalsSeenAlikeByTheMainBlockProceduresAndVarParameters",
     "var G, H, Depth: Integer; F: Double; Log: string;"
     "procedure Show; begin Log := Log + IntToStr(G) + ','; end;"
     "procedure Bump(var X: Integer); begin G := G + 100; X := X + 1; end;"
     "procedure Swap(var A, B: Integer); var T: Integer; begin T := A; A := B; B := T; end;"
     "function Count(N: Integer): Integer; begin Inc(Depth); if N = 0 then Result := Depth else Result := Count(N - 1); end;"
     "procedure Fail; begin G := 77; raise Exception.Create('x'); end;"
     "procedure Inner; begin Inc(H, 10); Swap(G, H); F := F * 2; end;"
     "function Total: Integer; var I: Integer; begin Result := 0;"
     "  for I := 1 to 4 do begin H := I; Show; Result := Result + G * H; end; end;"
     "begin for G := 1 to 3 do Show; G := 5; Bump(G); H := 1; Swap(G, H);"
     " WriteLn(Log + ' ' + IntToStr(G) + ' ' + IntToStr(H));"
     " Depth := 0; WriteLn(IntToStr(Count(4)) + ' ' + IntToStr(Depth));"
     " try G := 1; Fail; except WriteLn('caught ' + IntToStr(G)); end;"
     " F := 1.5; Inner; Inner; WriteLn(IntToStr(G) + ' ' + IntToStr(H) + ' ' + FloatToStr(F));"
     " Log := ''; G := 3; WriteLn(IntToStr(Total) + ' ' + Log); end.",
     "1,2,3, 1 106\n5 5\ncaught 77\n87 116 6\n30 3,3,3,3,\n"},
    {"OperatorsWithConstantOperands",
     "var X: Integer; L: Int64; begin X := -1000; L := -5000000000;"
     " WriteLn(IntToStr(X * 7) + ' ' + IntToStr(7 * X) + ' ' + IntToStr(X div 3) + ' ' + IntToStr(X div -3) + ' ' +"
     "  IntToStr(X mod 7) + ' ' + IntToStr(X mod -7) + ' ' + IntToStr(X and 255) + ' ' + IntToStr(255 and X) + ' ' +"
     "  IntToStr(X or 9) + ' ' + IntToStr(X xor 12));"
     " WriteLn(IntToStr(X shl 3) + ' ' + IntToStr(X shr 28) + ' ' + IntToStr(X div 16777216) + ' ' + IntToStr(X mod 8000000) + ' ' +"
     "  IntToStr(X * 100000) + ' ' + IntToStr(X div 1) + ' ' + IntToStr(X mod 1) + ' ' + IntToStr(X div -1) + ' ' + IntToStr(X mod -1));"
     " WriteLn(IntToStr(L * 3) + ' ' + IntToStr(L div 7) + ' ' + IntToStr(L mod 7) + ' ' + IntToStr(L shl 2) + ' ' +"
     "  IntToStr(L shr 60) + ' ' + IntToStr(L and 4095) + ' ' + IntToStr(L xor 1) + ' ' + IntToStr(L div -1000));"
     " WriteLn(IntToStr(X and $FFFFFF) + ' ' + IntToStr(X or $1000000) + ' ' + IntToStr(X xor $7FFFFFFF) + ' ' +"
     "  IntToStr(L and $FFFFFFFFFF) + ' ' + IntToStr($FFFFFF and X)); end.",
     "-7000 -7000 -333 333 -6 -6 24 24 -999 -1004\n-8000 15 0 -1000 -100000000 -1000 0 1000 0\n"
     "-15000000000 -714285714 -2 -20000000000 15 3584 -4999999999 5000000\n"
     "16776216 -1000 -2147482649 1094511627776 16776216\n"},
    // Inc and Dec of var parameters by constants go through the reference in one instruction: 32-bit
    // Integers wrap as Integer arithmetic does, Int64 in 64 bits, other ordinals and large steps as before.
    {"IncAndDecThroughVarParameters",
     "var G: Integer; A: array[0..1] of Integer; W: Int64; B: Byte;"
     "procedure Bump(var I: Integer; var L: Int64; var E: Byte);"
     "begin Inc(I); Inc(I, 5); Dec(I, 3); Dec(I); Inc(L, 1000); Dec(L, 32768); Inc(L, -7); Inc(E, 200);"
     " Inc(I, 40000); Dec(L, 100000); end;"
     "begin G := 2147483647; W := 9223372036854775807; B := 100; Bump(G, W, B);"
     " WriteLn(IntToStr(G) + ' ' + IntToStr(W) + ' ' + IntToStr(B));"
     " A[1] := -5; W := -1; Bump(A[1], W, B); WriteLn(IntToStr(A[0]) + ' ' + IntToStr(A[1]) + ' ' + IntToStr(W) + ' ' +"
     " IntToStr(B)); end.",
     "-2147443647 9223372036854644032 44\n0 39997 -131776 244\n"},
    {"ArraysKeptAsBytes",
     "type TDay = (Mon, Tue, Wed); TRow = record Marks: array of Boolean; end;"
     "var A, B: array of Byte; F: array of Boolean; C: array of Char; D: array of TDay; M: array of array of Byte;"
     " R: TRow; S: array[1..3] of Byte; I, X, T: Integer; Txt: string; E: Byte;"
     "procedure Swap(var P, Q: Boolean); var W: Boolean; begin W := P; P := Q; Q := W; end;"
     "procedure Bump(var V: Byte; N: Integer); begin V := V + N; A[0] := 99; end;"
     "function Sum(const V: array of Byte): Integer; var K: Integer; begin Result := 0;"
     "  for K := 0 to High(V) do Result := Result * 10 + V[K]; end;"
     "begin SetLength(A, 4); for I := 0 to 3 do A[I] := I * 100; X := 300; A[1] := X;"
     " Txt := IntToStr(Length(A)) + IntToStr(High(A)) + ' ' + IntToStr(A[1]) + ' ' + IntToStr(A[3]) + ' ';"
     " B := A; B[0] := 7; Txt := Txt + IntToStr(A[0]);"
     " SetLength(B, 6); B[0] := 8; Txt := Txt + IntToStr(A[0]) + IntToStr(B[0]) + IntToStr(B[5]) + IntToStr(Length(A)) + ' ';"
     " B := Copy(A, 1, 2); Txt := Txt + IntToStr(Length(B)) + IntToStr(B[0]) + ' ' + IntToStr(Length(Copy(A))) +"
     "  IntToStr(Length(Copy(A, 3))) + ' ';"
     " T := 0; for E in A do T := T + E; WriteLn(Txt + IntToStr(T));"
     " SetLength(F, 3); F[0] := True; Swap(F[0], F[2]); I := 1; Swap(F[I], F[I + 1]);"
     " WriteLn(IntToStr(Ord(F[0])) + IntToStr(Ord(F[1])) + IntToStr(Ord(F[2])));"
     " Bump(A[2], 5); WriteLn(IntToStr(A[2]) + ' ' + IntToStr(A[0]));"
     " SetLength(C, 2); C[0] := 'h'; C[1] := 'i'; Txt := ''; for I := 0 to 1 do Txt := Txt + C[I]; WriteLn(Txt + IntToStr(Ord(C[1])));"
     " SetLength(D, 2); D[1] := Wed; WriteLn(IntToStr(Ord(D[1])) + IntToStr(Ord(D[0])));"
     " SetLength(M, 2); SetLength(M[1], 3); M[1][2] := 250; WriteLn(IntToStr(M[1][2]) + IntToStr(Length(M[0])));"
     " SetLength(R.Marks, 2); R.Marks[1] := True; if R.Marks[1] and not R.Marks[0] then WriteLn('record');"
     " S[1] := 1; S[2] := 2; S[3] := 3; WriteLn(IntToStr(Sum(S)) + ' ' + IntToStr(Sum(A)) + ' ' + IntToStr(Sum([4, 5])));"
     " SetLength(A, 2); WriteLn(IntToStr(Length(A)) + IntToStr(A[1]));"
     " try A[2] := 1; except on Ex: Exception do WriteLn(Ex.Message); end; end.",
     "43 44 44 77804 244 41 295\n010\n205 99\nhi105\n20\n2500\nrecord\n123 105494 45\n244\nRange check error\n"},
    {"StaticArraysKeptAsBytesInRecordsAndConstants",
     "type TR = record B: array[0..2] of Boolean; N: Integer; end; const Z: array[0..2] of Byte = (7, 8, 9);"
     "var R1, R2: TR; Q: array[1..3] of Char; I: Integer; Txt: string;"
     "procedure Flip(var V: Boolean); begin V := not V; end;"
     "begin R1.B[1] := True; R2 := R1; R2.B[1] := False; Flip(R2.B[2]); Q[1] := 'a'; Q[3] := 'c'; Txt := '';"
     " for I := 0 to 2 do Txt := Txt + IntToStr(Ord(R1.B[I])) + IntToStr(Ord(R2.B[I]));"
     " WriteLn(Txt + ' ' + IntToStr(Z[0] + Z[2]) + Q[1] + Q[3] + IntToStr(Ord(Q[2]))); end.",
     "001001 16ac0\n"},
    {"FieldsOfRecordsInArrays",
     "type TPos = record X, Y: Integer; end;"
     " TUnit = record HP: Integer; Speed: Double; Name: string; At: TPos; Owner: TStringList; end;"
     "var U: array of TUnit; S: array[1..2] of TUnit; I, T: Integer; L: TStringList; Txt: string;"
     "procedure Heal(var V: Integer; N: Integer); begin V := V + N; end;"
     "begin SetLength(U, 3); L := TStringList.Create;"
     " for I := 0 to 2 do begin U[I].HP := I * 10; U[I].Speed := I / 2; U[I].Name := 'u' + IntToStr(I); U[I].Owner := L; end;"
     " for I := 0 to 2 do begin U[I].HP := U[I].HP + I mod 2; Inc(U[I].HP, 5); Heal(U[I].HP, 100); U[I].At.X := U[I].HP; end;"
     " I := 1; with U[I] do HP := HP * 2; S[2] := U[1]; S[2].HP := 7; I := 2; S[I].Speed := S[I].Speed * 3;"
     " U[2].Owner.Add('x'); T := 0; for I := 0 to 2 do T := T + U[I].HP + U[I].At.X;"
     " WriteLn(IntToStr(T) + ' ' + FloatToStr(U[2].Speed + S[2].Speed) + ' ' + U[1].Name + IntToStr(S[2].HP) +"
     "  IntToStr(U[1].HP) + ' ' + IntToStr(U[0].Owner.Count));"
     " try I := 5; U[I].HP := 1; except on E: Exception do WriteLn(E.Message); end; L.Free; end.",
     "808 2.5 u17232 1\nRange check error\n"},
    {"GenericInstancesAreOneTypeAndOneRoutine",
     "type TP<T> = record X: T; end; TA<T> = array of T; TF = function(const A, B: Integer): Integer;"
     "function Max<T>(const A, B: T): T; begin if A > B then Max := A else Max := B; end;"
     "function Fact<T>(N: T): T; begin if N <= 1 then Result := 1 else Result := N * Fact<T>(N - 1); end;"
     "var A: TP<Integer>; B: TP<Integer>; L: TA<TP<Integer>>; F: TF;"
     "procedure Fill(var X: TP<Integer>); begin X.X := 5; end;"
     "begin Fill(A); B := A; SetLength(L, 1); L[0] := B; F := Max<Integer>;"
     " WriteLn(L[0].X, ' ', F(2, 9), ' ', Max<Char>('q', 'c'), ' ', Fact<Int64>(20), ' ', SizeOf(TP<Int64>)); end.",
     "5 9 q 2432902008176640000 8\n"},
    {"StandardTArrayGivesWayToTheScriptsOwn",
     "type TArray<T> = record X: T; end; TArray = array of string; var A: TArray<Integer>; B: TArray;"
     " begin A.X := 3; SetLength(B, 2); WriteLn(A.X, Length(B)); end.",
     "32\n"},
    {"CollectionsSortStablyAndKeepTheOrderOfValuesWithoutOne",
     "uses Generics.Collections; type TRec = record K: Integer; S: string; end;"
     "var O: TList<TObject>; A, B: TObject; R: TList<TRec>; X: TRec; W: TList<string>; I: Integer;"
     "begin O := TList<TObject>.Create; A := TObject.Create; B := TObject.Create; O.Add(A); O.Add(B); O.Sort;"
     " R := TList<TRec>.Create; for I := 1 to 3 do begin X.K := I; X.S := IntToStr(I); R.Add(X); end; R.Sort;"
     " W := TList<string>.Create; W.AddRange(['b', 'c', 'a', 'b']); W.Sort;"
     " WriteLn(O[0] = A, O.IndexOf(B), ' ', R[0].S, R[2].S, ' ', W[0], W[1], W[2], W[3]);"
     " A.Free; B.Free; O.Free; R.Free; W.Free; end.",
     "TRUE1 13 abbc\n"},
    {"HandlersAndCastsNameGenericClasses",
     "type EValue<T> = class(Exception) Value: T; end;"
     "var E: EValue<Integer>; O: TObject;"
     "begin try E := EValue<Integer>.Create('bad'); E.Value := 7; raise E;"
     " except on X: EValue<string> do WriteLn('no'); on X: EValue<Integer> do WriteLn(X.Message, X.Value); end;"
     " O := EValue<Char>.Create('c'); WriteLn(O is EValue<Char>, O is EValue<Integer>, (O as EValue<Char>).Message);"
     " O.Free; end.",
     "bad7\nTRUEFALSEc\n"},
    {"DeclarationsOnlyHasNothingToRun", "procedure OnSetUp; begin WriteLn('not run'); end;", ""},
    // Pointers name their targets; a dangling one is an access violation the script can catch.
    {"PointersThatDangleAreCaught",
     "type PR = ^TR; TR = record A: Integer; end;"
     " function Escape: PInteger; var L: Integer; begin L := 1; Result := @L; end;"
     " function Again(P: PInteger): Integer; var L: Integer; begin L := 2; Result := P^; end;"
     " var P: PR; Q: PInteger; A: array of Integer; N: Integer;"
     " procedure Try1(Step: Integer); begin try case Step of"
     "   0: WriteLn(P^.A); 1: P^.A := 1; 2: WriteLn(Q^); 3: WriteLn(Again(Q)); 4: Q^ := 1; end;"
     " except on E: EAccessViolation do Inc(N); end; end;"
     " begin N := 0; P := nil; Try1(0); New(P); Dispose(P); Try1(1); Q := Escape; Try1(2); Try1(3);"
     " SetLength(A, 2); Q := @A[1]; Q^ := 5; Inc(Q); Try1(4); Q := @A[0]; A := nil; Try1(4);"
     " WriteLn(N); end.",
     "6\n"},
    {"PointerReadsCheckTheTargetsType",
     "var S: string; P: Pointer; C: Char; N: Integer;"
     " begin S := 'abc'; P := @S; N := 0; try WriteLn(PInteger(P)^); except on E: EAccessViolation do WriteLn(E.Message); end;"
     " WriteLn(PString(P)^); P := PChar('lit'); try PChar(P)^ := 'x'; except on E: EAccessViolation do Inc(N); end;"
     " P := PChar(S); C := PChar(P)[3]; WriteLn(Ord(C), ' ', N);"
     " try PChar(P)^ := 'x'; except on E: EAccessViolation do WriteLn(E.Message); end;"
     " SetLength(S, 3); P := PChar(S); PChar(P)[1] := 'X'; WriteLn(S); end.",
     "Access violation: pointer to a value of another type\nabc\n0 1\n"
     "Access violation: writing to a constant or shared string\naXc\n"},
    {"PointersToRegistersOfEnclosingFramesAndVarParameters",
     "procedure Bump(var X: Integer); var P: PInteger; begin P := @X; Inc(P^, 10); end;"
     " procedure Outer; var L: Integer; A: array[0..1] of Integer;"
     "   procedure Inner; begin Bump(L); Bump(A[1]); end;"
     " begin L := 1; A[1] := 2; Inner; WriteLn(L, ' ', A[1]); end;"
     " var G: Integer; begin G := 5; Bump(G); WriteLn(G); Outer; end.",
     "15\n11 12\n"},
    {"ConditionalExpressions",  // beyond what Free Pascal takes: unary minus, Low, string comparisons
     "const Level = 3; Name = 'tarn';"
     "begin {$IF (-Level < 0) and (not 0 = -1) and (Low(Byte) = 0) and (Level xor 1 = 2) and (1 shl Level = 8)}"
     " WriteLn('numbers'); {$IFEND} {$IF (Name + 'vale' = 'tarnvale') and ('a' < 'b') and not (Level mod 2 = 0)}"
     " WriteLn('strings'); {$ELSE} WriteLn('wrong'); {$IFEND} end.",
     "numbers\nstrings\n"},
    {"CommentsAndCase",
     "{ braces } (* parens *) // line\nBEGIN writeln('A'); WriteLN(inttostr(1)); END.", "A\n1\n"},
};

// Has no members because the rows need nothing shared: the base class supplies GetParam(), which
// returns the current TProgramCase. GoogleTest creates a new fixture object for each row, so a
// member added here would not carry a value from one program to the next.
class ProgramTest : public ::testing::TestWithParam<TProgramCase> {};

// The expected text of a new row is best worked out by hand, not copied from a run. NestedRoutines
// shows how: with N = 2 the loop adds 2, 4 and 6 for 12; Twice calls Add twice, which still sees
// the outer N and adds 2 and 2, then adds its own local N of 100, giving 116; Fib(10) adds 55, and
// Finish puts the tag in front, so the output is t171.
TEST_P(ProgramTest, PrintsWhatItShould) {
  // Built inside the test body, so the compiler, the executor and the collected output start fresh
  // for each program, and globals left behind by one script cannot reach another.
  TTestHost host;
  // Takes the script through compiling, loading and running in one call and reports each stage
  // separately. An exception that the script handles itself does not count against Ran, which is
  // why rows such as Exceptions and AssertRaisesWhenFalse can raise errors and still be expected
  // to run to their end.
  const TRunOutcome r = host.Run(GetParam().Source);
  // ASSERT ends this test at once, since the later stages say nothing about a program that was not
  // compiled; the compiler's messages are streamed so that the failure explains itself.
  // DeclarationsOnlyHasNothingToRun must pass here too, so the host's default settings have to
  // accept a source without a main block.
  ASSERT_TRUE(r.Compiled) << r.Messages;
  // Kept apart from the check above so that a failure tells a rejected source from a program that
  // compiled but was refused when the executor loaded it.
  ASSERT_TRUE(r.Loaded) << r.Messages;
  // EXPECT lets the comparison below go ahead after a failed run, so the report also shows how far
  // the output came. Control flow can be followed from that text: in LeavingThroughFinally, F(3)
  // passes both finally parts in rounds 1, 2 and 3, by falling through, Continue and Exit in turn,
  // and prints 100i1oi2oi3o; F(0) sums 1, 3 and 4 to 8 and leaves by Break in round 5, after that
  // round's finally parts have added i5o.
  EXPECT_TRUE(r.Ran) << r.Messages;
  // Compares the whole text, so a surplus line fails as surely as an absent one. Write adds no
  // line end, which is why numbers can run together: in ForLoopVariableAfterTheLoop a counted loop
  // leaves its variable at the last value used (3, then 1), an empty loop leaves the 9 assigned
  // before it, and the Byte loop stops at 255 without wrapping, which gives 319255.
  EXPECT_EQ(r.Output, GetParam().Output);
}

// ValuesIn copies the rows, and the lambda turns each Name into the test's suffix, giving names
// like Programs/ProgramTest.PrintsWhatItShould/Loops. Without the lambda GoogleTest would number
// the rows, and inserting one in the middle would rename those after it. A repeated or ill-formed
// name stops the test program when the tests are registered, before a single one runs.
INSTANTIATE_TEST_SUITE_P(Programs, ProgramTest, ::testing::ValuesIn(Programs),
                         [](const auto& info) { return std::string(info.param.Name); });

// Pairs a source the compiler must reject with the message it must give first. It has no name
// field, because the rows run in a loop inside one test and a failing row is identified by its
// source text in the failure report.
struct TErrorCase {
  // Line breaks are written as \n and indentation is kept, because the expected positions depend
  // on them. Lines and columns count from 1: in the first row, the third line has two spaces, then
  // Strength in columns 3 to 10 and := in 12 and 13, so the misspelt name starts at column 15 and
  // the message says (3:15). Reformatting a source means working out its position again.
  const char* Source;
  // Includes the [Error] prefix and the (line:column) part, so a row pins the place as well as the
  // wording.
  const char* Message;  // the first compiler message
};

const TErrorCase CompileErrors[] = {
    {"var Strength: Integer;\nbegin\n  Strength := Strengh + 1;\nend.", "[Error] (3:15): Unknown identifier 'Strengh'"},
    {"begin\n  WriteLn('x')\n  WriteLn('y');\nend.", "[Error] (3:3): ';' expected but identifier found"},
    {"var I: Integer;\nbegin\n  I := 'text';\nend.", "[Error] (3:8): Incompatible types: 'Integer' and 'string'"},
    {"begin\n  if 1 then WriteLn('x');\nend.", "[Error] (2:6): Type of expression must be BOOLEAN"},
    {"begin\n  Break;\nend.", "[Error] (2:3): BREAK outside a loop"},
    {"procedure P; forward;\nbegin\nend.", "[Error] (1:11): Unsatisfied forward declaration: 'P'"},
    {"var I: Integer;\nvar I: Integer;\nbegin end.", "[Error] (2:5): Identifier redeclared: 'I'"},
    {"begin\n  WriteLn('unterminated);\nend.", "[Error] (2:11): Unterminated string"},
    {"const C = 5;\nbegin\n  C := 6;\nend.", "[Error] (3:3): Left side cannot be assigned to"},
    {"procedure P(var X: Integer); begin end;\nbegin\n  P(3);\nend.", "[Error] (3:3): Variable required"},
    {"begin\n  WriteLn(IntToStr(1, 2));\nend.", "[Error] (2:11): Too many actual parameters"},
    {"begin\n  raise;\nend.", "[Error] (2:8): Re-raising an exception only allowed in exception handlers"},
    {"begin", "[Error] (1:6): 'end' expected but end of file found"},
    {"type T = array[0..2048] of array[0..2047] of Integer;\nbegin end.", "[Error] (1:53): Array too large"},
    {"type R = record A: array[0..2047] of Integer; B, C: array[0..2047, 0..1023] of Byte; end;\nbegin end.",
     "[Error] (1:84): Record too large"},
    {"var S: set of Integer;\nbegin end.", "[Error] (1:22): Sets may only have ordinal elements of values 0..255"},
    {"var S: set of Byte;\nbegin\n  S := [1, 256];\nend.", "[Error] (3:15): Set element out of range (0..255)"},
    {"type TA = (a, b); TB = (c, d);\nvar S: set of TA;\nbegin\n  if S = [c] then;\nend.",
     "[Error] (4:8): Incompatible types: 'set of TA' and 'set of TB'"},
    {"var R: record X: Integer; end;\nbegin\n  WriteLn(R);\nend.", "[Error] (3:11): Illegal type in Write/Writeln statement"},
    {"var S: string;\nbegin\n  Str('a':1:2, S);\nend.", "[Error] (3:7): Illegal use of ':'"},
    {"type T = (a = 2, b = 1);\nbegin end.", "[Error] (1:18): Enumeration values must ascend"},
    {"type TS = set of (a, b);\nvar S: TS; I: Integer;\nbegin\n  S := TS(I);\nend.", "[Error] (4:13): Invalid typecast"},
    {"type TF = function(X: Integer): Integer;\nprocedure P(S: string); begin end;\nvar F: TF;\nbegin\n  F := P;\nend.",
     "[Error] (5:8): Incompatible types: 'TF' and 'procedure(string)'"},
    {"type TF = function(X: Integer): Integer;\nfunction G(X: Integer): Int64; begin Result := X; end;\n"
     "function Apply(F: TF): Integer; begin Result := F(1); end;\nbegin\n  Apply(G);\nend.",
     "[Error] (5:10): Incompatible types: 'TF' and 'function(Integer): Int64'"},
    {"procedure Outer;\n  procedure Inner; begin end;\nvar P: procedure;\nbegin\n  P := Inner;\nend;\nbegin end.",
     "[Error] (5:8): Local routine 'Inner' cannot be used as a procedural value"},
    {"type TE = procedure(X: Integer) of object;\nbegin end.", "[Error] (1:33): Method pointers are not supported in scripts"},
    {"procedure S(var A: array of Integer); begin end;\nbegin\n  S([1, 2]);\nend.", "[Error] (3:3): Variable required"},
    {"procedure S(var A: array of Integer); begin end;\nvar B: array[1..2] of Byte;\nbegin\n  S(B);\nend.",
     "[Error] (4:3): Types of actual and formal var parameters must be identical"},
    {"procedure S(var A: array of Integer; const B: array of Integer);\nbegin\n  A := B;\nend;\nbegin end.",
     "[Error] (3:3): Assignments to open arrays are not possible"},
    {"procedure P(X: Integer = 5; Y: Integer); begin end;\nbegin end.", "[Error] (1:39): Default value required for 'Y'"},
    {"procedure P(X: Integer; Y: Integer = 1); begin end;\nbegin\n  P;\nend.", "[Error] (3:3): Not enough actual parameters"},
    {"procedure P(X: Integer); overload; begin end;\nprocedure P(S: string); overload; begin end;\nbegin\n  P(1.5);\nend.",
     "[Error] (4:3): There is no overloaded version of 'P' that can be called with these arguments"},
    {"procedure P(X: Integer); overload; begin end;\nprocedure P(Y: Integer); overload; begin end;\nbegin end.",
     "[Error] (2:11): Identifier redeclared: 'P'"},
    {"var C: Char;\nbegin\n  if C in ['0'..'ab'] then ;\nend.", "[Error] (3:17): Ordinal type required"},
    {"var A: array of Integer;\nbegin\n  SetLength(A, 2, 3);\nend.", "[Error] (3:3): Too many actual parameters"},
    {"var R: record X: Integer; end;\nbegin\n  FillChar(R, SizeOf(R), 1);\nend.",
     "[Error] (3:3): FillChar of this type is only possible with zero bytes over the whole variable"},
    {"var A: array[0..3] of Integer; V: Integer;\nbegin\n  FillChar(A, 16, V);\nend.", "[Error] (3:3): Constant expression expected"},
    {"var A: array[0..3] of Integer; B: array[0..3] of Word;\nbegin\n  Move(A, B, 8);\nend.",
     "[Error] (3:3): Move between arrays of different element sizes is not possible in scripts"},
    {"var S: string; T: string;\nbegin\n  Move(S, T, 1);\nend.",
     "[Error] (3:3): Move of these values is only possible between variables of one type, over their whole size"},
    {"var A: array of Integer; B: array of string;\nbegin\n  A := A + B;\nend.",
     "[Error] (3:8): Incompatible types: 'array of Integer' and 'array of string'"},
    {"var A: array of Integer;\nbegin\n  A := A + ['x'];\nend.", "[Error] (3:8): Incompatible types: 'Integer' and 'Char'"},
    // Conditional compilation: what is left open or closes nothing is reported where it stands; positions
    // after skipped text stay right.
    {"begin\n  {$IFDEF FPC}\n  WriteLn(1);\nend.", "[Error] (2:3): $ENDIF expected for this $IFDEF"},
    {"begin\n  {$IF defined(NONE)} x {$ELSE}\nend.", "[Error] (2:3): $ENDIF expected for this $IF"},
    {"begin\n  WriteLn(1);\n  (*$ENDIF*)\nend.", "[Error] (3:3): $ENDIF without $IF"},
    {"begin\n{$IFDEF FPC} {$ELSE} {$ELSE} {$ENDIF}\nend.", "[Error] (2:22): $ELSE after $ELSE"},
    {"{$IFDEF NONE}\n  it's not Pascal {\n  }\n{$ENDIF} begin\n  X := 1;\nend.", "[Error] (5:3): Unknown identifier 'X'"},
    {"{$IF 1 = 'a'}{$ENDIF}\nbegin end.", "[Error] (1:1): Incompatible types in $IF expression: a string compared with a number"},
    {"{$IF Undefined = 0}{$ENDIF}\nbegin end.", "[Error] (1:1): Incompatible types in $IF expression: a string compared with a number"},
    {"{$IF 1 +}{$ENDIF}\nbegin end.", "[Error] (1:1): Invalid $IF expression: end of file found"},
    {"{$IF 'text'}{$ENDIF}\nbegin end.", "[Error] (1:1): $IF expression must be Boolean, not a string"},
    {"{$IFDEF}{$ENDIF}\nbegin end.", "[Error] (1:1): Identifier expected after $IFDEF"},
    // The look-ahead past a set constructor reads to the end, where the open conditional is reported once.
    {"begin\n  if 1 in [1, {$IFDEF FPC}\nend.", "[Error] (3:1): Expression expected"},
    {"var I: Integer;\nbegin\n  ReadLn(Input, I);\nend.",
     "[Error] (3:17): A script has no input: only strings and characters can be read, at its end"},
    {"begin\n  {$IFDEF FPC} {$ERROR Needs Free Pascal's symbols} {$ENDIF}\nend.",
     "[Error] (2:16): User defined: Needs Free Pascal's symbols"},
    {"{$MESSAGE HINT 'shown nowhere'}{$WARNING neither}\n{$MESSAGE ERROR 'it''s wrong'}\nbegin end.",
     "[Error] (2:1): User defined: it's wrong"},
    {"{$IFNDEF FPC} {$FATAL skipped} {$ELSE} {$FATAL taken} {$ENDIF}\nbegin end.", "[Error] (1:40): User defined: taken"},
    {"begin\n  {$I common.inc}\nend.", "[Error] (2:3): Include files are not supported in scripts: {$I common.inc}"},
    {"{$INCLUDE common.inc}\nbegin end.", "[Error] (1:1): Include files are not supported in scripts: {$INCLUDE common.inc}"},
    {"begin\n  {$IFDEF FPC} WriteLn(1); { unterminated\nend.", "[Error] (2:28): Unterminated comment"},
    // Generics: an error inside an instance is reported in the generic's text and names the instance.
    {"type TRec = record A: Integer; end;\nfunction Max<T>(const A, B: T): T;\nbegin\n  if A > B then Result := A;\nend;\n"
     "var R: TRec;\nbegin\n  R := Max<TRec>(R, R);\nend.",
     "[Error] (4:8): Incompatible types: 'TRec' and 'TRec' (in Max<TRec>)"},
    {"type TP<K, V> = record Key: K; Value: V; end;\nvar P: TP<Integer>;\nbegin end.",
     "[Error] (2:8): Wrong number of type arguments for 'TP'"},
    {"type TP<T> = record X: T; end;\nvar P: TP;\nbegin end.", "[Error] (2:10): Type arguments expected for 'TP'"},
    {"type TB<T: record> = record X: T; end;\nvar B: TB<string>;\nbegin end.",
     "[Error] (2:8): Value type expected for 'T' of 'TB', but got 'string'"},
    {"type TB<T: class> = record X: T; end;\nvar B: TB<Integer>;\nbegin end.",
     "[Error] (2:8): Class type expected for 'T' of 'TB', but got 'Integer'"},
    {"type TB<T: TStringList> = record X: T; end;\nvar B: TB<TObject>;\nbegin end.",
     "[Error] (2:8): 'TStringList' or a descendant expected for 'T' of 'TB', but got 'TObject'"},
    {"type TP<T> = record X: T; end;\n  TP<U> = array of U;\nbegin end.", "[Error] (2:3): Identifier redeclared: 'TP'"},
    {"type TP<T, T> = record X: T; end;\nbegin end.", "[Error] (1:12): Duplicate identifier 'T'"},
    {"procedure P;\ntype TP<T> = record X: T; end;\nbegin end;\nbegin end.",
     "[Error] (2:8): Generic types must be declared at the global level"},
    {"procedure F<T>(X: T); forward;\nbegin end.", "[Error] (1:23): Generic routines cannot be declared forward"},
    {"function F<T>(X: T): T;\nbegin\n  Result := X + 1;\nend;\nbegin\n  WriteLn(F<string>('a'));\nend.",
     "[Error] (3:13): Incompatible types: 'string' and 'Integer' (in F<string>)"},
    {"type TB<T> = class function Get: T; end;\nfunction TB<T>.Get: T; begin Result := 1; end;\nvar B: TB<string>;\nbegin end.",
     "[Error] (2:40): Incompatible types: 'string' and 'Integer' (in TB<string>)"},
    {"type TB<T> = class function Get: T; end;\nfunction TC<T>.Get: T; begin end;\nbegin end.",
     "[Error] (2:10): Generic type 'TC' with 1 type parameters expected"},
    {"uses Generics.Collections,\n  Generics.Collections;\nbegin end.", "[Error] (2:3): Duplicate identifier 'Generics.Collections'"},
    // A record cannot hold itself, also through a generic or a nested record.
    {"type TB = record A: record X: TB; end; end;\nbegin end.", "[Error] (1:33): Type \"TB\" is not completely defined"},
    {"type TB<T> = record X: TB<T>; end;\nvar B: TB<Byte>;\nbegin end.",
     "[Error] (1:29): Type \"TB<Byte>\" is not completely defined (in TB<Byte>)"},
    // goto: labels are declared, defined once, and never jumped to across a try, except or finally part.
    {"label L;\nbegin\n  goto L;\nend.", "[Error] (3:3): Label used but not defined: 'L'"},
    {"label L;\nbegin\n  L: ;\n  L: ;\nend.", "[Error] (4:3): Label already defined: 'L'"},
    {"label 10, 10;\nbegin end.", "[Error] (1:11): Identifier redeclared: '10'"},
    {"begin\n  goto M;\nend.", "[Error] (2:8): Label not declared: 'M'"},
    {"label L;\nbegin\n  try\n    goto L;\n  finally\n  end;\n  L:\nend.",
     "[Error] (4:5): Jump in or outside of an exception block"},
    {"label L;\nbegin\n  goto L;\n  try\n  L: WriteLn(1);\n  except\n  end;\nend.",
     "[Error] (3:3): Jump in or outside of an exception block"},
    {"label L;\nbegin\n  try\n  L: WriteLn(1);\n  except\n    goto L;\n  end;\nend.",
     "[Error] (6:5): Jump in or outside of an exception block"},
    {"label L;\nprocedure P;\nbegin\n  goto L;\nend;\nbegin\n  L:\nend.", "[Error] (4:8): Label not declared: 'L'"},
    {"type TL = class(TStringList) end;\nbegin end.",
     "[Error] (1:17): Classes of a script derive from TObject, an exception class or another class of the script, not from 'TStringList'"},
    {"type TA = class procedure P; end;\nbegin end.", "[Error] (1:27): Unsatisfied forward declaration: 'P'"},
    {"type TA = class procedure P; override; end;\nprocedure TA.P; begin end;\nbegin end.",
     "[Error] (1:27): There is no method in an ancestor class to be overridden: 'P'"},
    {"type TB = class;\nbegin end.", "[Error] (1:6): Type 'TB' is not completely defined"},
    {"type R = record X: Integer; procedure P; end;\nprocedure R.Q; begin end;\nbegin end.",
     "[Error] (2:13): Method 'Q' is not declared in 'R'"},
    {"type TA = class X: Integer; class procedure P; end;\nclass procedure TA.P; begin X := 1; end;\nbegin end.",
     "[Error] (2:29): Unknown identifier 'X'"},
    {"var P: Pointer;\nbegin\n  WriteLn(P^);\nend.",
     "[Error] (3:12): An untyped pointer cannot be dereferenced: cast it to a typed pointer first"},
    {"type PN = ^TNode;\nbegin end.", "[Error] (1:12): Forward type not resolved: 'TNode'"},
    {"var P: ^TNode;\nbegin end.", "[Error] (1:9): Unknown type 'TNode'"},
    {"var P: PInteger; I: Integer;\nbegin\n  I := Integer(P);\nend.",
     "[Error] (3:18): Invalid typecast: a script's pointer is no number"},
    {"var P: Pointer;\nbegin\n  Inc(P);\nend.", "[Error] (3:3): Pointer arithmetic needs a typed pointer"},
    {"var P: Pointer;\nbegin\n  GetMem(P, 16);\nend.",
     "[Error] (3:3): Typed pointer expected: scripts allocate values of a type, not bytes"},
    {"var P: PInteger; Q: PChar;\nbegin\n  if P = Q then ;\nend.", "[Error] (3:8): Incompatible types: 'PInteger' and 'PChar'"},
    {"type TB = object(TObject) end;\nbegin end.", "[Error] (1:17): Objects with ancestors are not supported in scripts"},
    {"type R = record destructor Done; end;\nbegin end.", "[Error] (1:28): Records cannot have destructors"},
};

// Checks the rows with EXPECT alone, so one wrong message does not keep the remaining rows from
// being checked. Adding a row needs no change here.
TEST(CompileErrorTest, NamesLineColumnAndCause) {
  for (const auto& c : CompileErrors) {
    // Created inside the loop, so messages and declarations of one rejected source cannot show up
    // in the result of the next.
    TTestHost host;
    // Has to be set before Run, which does the compiling. With it off, a source that stops short
    // must be reported, which the row holding a lone begin relies on for its message that 'end'
    // was expected. The program table leaves the host's default in place and has a row that
    // consists of declarations alone.
    host.Compiler.AllowNoEnd = false;
    // Run returns normally for a source that does not compile; the rejection is visible in
    // Compiled and the reasons are in Messages.
    const TRunOutcome r = host.Run(c.Source);
    // Checked separately from the text, because a message alone would not prove that the source
    // was turned down.
    EXPECT_FALSE(r.Compiled) << c.Source;
    // Cuts the messages at the first line break, so errors that follow from the first one may
    // change without touching the table. If there is a single message without a line break, find
    // returns npos and substr takes the whole string; if there is no message at all, an empty
    // string is compared and the row fails.
    EXPECT_EQ(r.Messages.substr(0, r.Messages.find('\n')), c.Message) << c.Source;
  }
}

// Describes a script that compiles and loads but is stopped by an error it does not handle. Code
// and text are both given because neither follows from the other: InvalidCast and Exception both
// have texts starting with "Exception: ", and NilObject covers nil references, freed objects and
// bad pointers, told apart by the words after the prefix or by their absence.
struct TRuntimeCase {
  // Positions are not compared for these rows, so the programs are mostly written on one line; the
  // tests further down check procedure, line and column.
  const char* Source;
  // The kind of error as the executor reports it through ErrorCode(), which lets a host react
  // without reading the text.
  TScriptError Code;
  // The complete message, unlike in the table of compile errors: no severity and no position come
  // with it, and a second line would make the comparison fail.
  const char* Text;
};

// Rows sit just beyond a boundary where there is one: SetLength(A, 2) gives the indexes 0 and 1,
// so A[2] is the first bad one; 'ab' counts its characters from 1, so S[3] is; GetMem for three
// Integers makes P[2] the last good element, and P[3] must fail. The endless loop, recursion and
// allocation end only through the executor's limits. Two of the texts contain those limits,
// 100000000 instructions and 268435456 bytes, and have to follow if the limits in force change.
const TRuntimeCase RuntimeErrors[] = {
    {"var I: Integer; begin I := 0; I := 1 div I; end.", TScriptError::DivisionByZero, "Division by zero"},
    {"var A: array of Integer; begin SetLength(A, 2); A[2] := 1; end.", TScriptError::RangeError,
     "Out of range: Range check error"},
    {"var S: string; begin S := 'ab'; S[3] := 'x'; end.", TScriptError::RangeError,
     "Out of range: Range check error"},
    {"var L: TStringList; begin L := nil; L.Add('x'); end.", TScriptError::NilObject,
     "Nil object: Access violation: method called on nil"},
    {"var O: TObject; begin O := TObject.Create; try TStringList(O).Add('x'); finally O.Free; end; end.", TScriptError::InvalidCast,
     "Exception: Invalid class typecast"},
    {"begin raise Exception.Create('custom'); end.", TScriptError::Exception, "Exception: custom"},
    {"var L: TStringList; begin L := TStringList.Create; L.Free; L.Free; end.", TScriptError::InvalidCast,
     "Exception: Invalid pointer operation"},
    {"var L: TStringList; begin L := TStringList.Create; L.Free; L.Add('x'); end.", TScriptError::NilObject,
     "Nil object: Access violation: object was freed"},
    {"var L: TStringList; begin L := TStringList.Create; try L.Delete(5); finally L.Free; end; end.", TScriptError::Exception,
     "Exception: List index out of bounds (5)"},
    {"var E: Exception; begin E := Exception.Create('x'); try raise E; finally E.Free; end; end.",
     TScriptError::NilObject, "Nil object: Access violation: object was freed"},
    {"begin while True do ; end.", TScriptError::InstructionLimit, "Instruction limit of 100000000 exceeded"},
    {"procedure R(N: Integer); begin R(N + 1); end; begin R(0); end.", TScriptError::CallDepth, "Call depth limit exceeded"},
    {"procedure R(N: Integer); var A, B, C, D, E, F, G, H, I, J, K, L, M, O, P, Q: string; begin R(N + 1); end;"
     " begin try R(0) except WriteLn('not caught'); end; end.",
     TScriptError::CallDepth, "Call depth limit exceeded"},
    {"type TP = procedure(X: Integer); var P: TP; begin P := nil; P(1); end.", TScriptError::NilObject,
     "Nil object: Access violation"},
    // Objects of a script's classes: freed ones stay unreachable, through fields, methods and Free.
    {"type TA = class X: Integer; end; var A: TA; begin A := TA.Create; A.Free; A.X := 1; end.", TScriptError::NilObject,
     "Nil object: Access violation: object was freed"},
    {"type TA = class procedure P; virtual; end; procedure TA.P; begin end;\n"
     "var A: TA; begin A := TA.Create; A.Free; A.P; end.", TScriptError::NilObject,
     "Nil object: Access violation: object was freed"},
    {"type TA = class end; var A: TA; begin A := TA.Create; A.Free; A.Free; end.", TScriptError::InvalidCast,
     "Exception: Invalid pointer operation"},
    {"type TA = class destructor Destroy; override; end; destructor TA.Destroy; begin end;\n"
     "var A, B: TA; begin A := TA.Create; B := A; FreeAndNil(A); B.Free; end.", TScriptError::InvalidCast,
     "Exception: Invalid pointer operation"},
    {"type TA = class X: Integer; end; var A: TA; begin A := nil; A.X := 1; end.", TScriptError::NilObject,
     "Nil object: Access violation: nil object"},
    {"type TA = class procedure P; virtual; abstract; end; var A: TA; begin A := TA.Create; A.P; end.",
     TScriptError::Exception, "Exception: Abstract Error"},
    {"type EMine = class(Exception); begin raise EMine.Create('mine'); end.", TScriptError::Exception, "Exception: mine"},
    {"var P: PInteger; begin P := nil; P^ := 1; end.", TScriptError::NilObject, "Nil object: Access violation"},
    {"type PR = ^TR; TR = record A: Integer; end; var P: PR; begin New(P); Dispose(P); Dispose(P); end.",
     TScriptError::InvalidCast, "Exception: Invalid pointer operation"},
    {"var X: Integer; P: PInteger; begin P := @X; Dispose(P); end.", TScriptError::InvalidCast,
     "Exception: Invalid pointer operation"},
    {"var P: PInteger; begin GetMem(P, 3 * SizeOf(Integer)); P[2] := 1; P[3] := 1; end.", TScriptError::NilObject,
     "Nil object: Access violation"},
    {"var P, Q: PInteger; begin GetMem(P, 8); Q := P; FreeMem(P); Q^ := 1; end.", TScriptError::NilObject,
     "Nil object: Access violation"},
    {"var P: PInteger; begin while True do New(P); end.", TScriptError::OutOfMemory,
     "Out of memory: Memory limit of 268435456 bytes exceeded"},
};

// Goes through the outcome in the order in which it arises: the program must get as far as
// running, must then fail, and must leave its code, its text and no output behind.
TEST(RuntimeErrorTest, EndTheRunWithCodeAndText) {
  for (const auto& c : RuntimeErrors) {
    // A new executor for each row means that the error code read below stems from this script and
    // not from the one before it, and that memory taken by the allocation row is not counted
    // against a later one.
    TTestHost host;
    const TRunOutcome r = host.Run(c.Source);
    // A row whose source is rejected by the compiler would also have Ran false, so this has to
    // come first to show that the failure belongs to the run. As an ASSERT it ends the whole test,
    // and the rows after the broken one are not checked until it compiles.
    ASSERT_TRUE(r.Compiled && r.Loaded) << c.Source << r.Messages;
    // Proves that the error reached the host. A script that caught it would finish normally and be
    // reported as having run.
    EXPECT_FALSE(r.Ran) << c.Source;
    // The code is read from the executor, not from the outcome, and stays available after Run has
    // returned. That is why the host has to outlive the call.
    EXPECT_EQ(host.Exec.ErrorCode(), c.Code) << c.Source;
    // Compares the whole of Messages, so the run must report its error once and add nothing else,
    // neither before nor after.
    EXPECT_EQ(r.Messages, c.Text) << c.Source;
    // Has a purpose in the row that wraps the endless recursion in try and except: if a script
    // could catch the call depth error, its handler would print 'not caught'. Empty output shows
    // that the handler was passed over, so a script cannot swallow that limit and carry on.
    EXPECT_EQ(r.Output, "") << c.Source;
  }
}

// The second way in which recursion can end. The table above covers recursion stopped by the
// number of calls; here large frames use up the space for registers first, and the two must be
// told apart by their codes.
TEST(RuntimeErrorTest, ExhaustingTheRegisterStackEndsTheRun) {
  // Frames of 400 registers: the stack runs out long before the call depth limit.
  std::string vars;
  // Builds the list "V0, V1, ..., V399". The separator goes in front of each name but the first,
  // so the list neither starts nor ends with a comma and can be put straight between var and the
  // type.
  for (int i = 0; i < 400; ++i) vars += (i ? ", V" : "V") + std::to_string(i);
  TTestHost host;
  // R calls itself without a condition, so the recursion has no end of its own, and each call
  // needs room for the 400 locals besides its parameter. Though the variables are not used, they
  // count towards the size of the frame.
  const TRunOutcome r = host.Run("procedure R(N: Integer); var " + vars + ": Integer; begin R(N + 1); end; begin R(0); end.");
  // The large frame by itself must be acceptable to the compiler and the loader. If it were
  // refused there, the checks below would be about something other than the stack.
  ASSERT_TRUE(r.Loaded) << r.Messages;
  EXPECT_FALSE(r.Ran);
  // The same recursion without locals, and even with sixteen strings per call, ends with CallDepth
  // in the table above. Getting StackOverflow here depends on the frame size, the register stack
  // and the depth limit together: a higher stack size or a lower call limit can turn this into the
  // other error, and the number of variables would then have to grow.
  EXPECT_EQ(host.Exec.ErrorCode(), TScriptError::StackOverflow);
  // Unlike a raised exception, this error has neither a prefix nor further details in its text.
  EXPECT_EQ(r.Messages, "Stack overflow");
}

// Covers the lifetime of an exception object that the script still refers to after the handler
// that received it has been left.
TEST(RuntimeErrorTest, AnExceptionKeptInAGlobalIsFreedWhenItsRunEnds) {
  // The handler is left by Exit, so the executor frees the exception when the run ends; a later call
  // through the global finds a freed object instead of reading freed memory.
  TTestHost host;
  // The main block calls Keep and not Use, because the freeing to be tested happens when the run
  // ends: Use is there for the host to call afterwards. Kept is a global, so its value lasts from
  // the run to that call, and it takes part in no freeing itself, as the assignment stores a
  // reference and not a new object.
  const TRunOutcome r = host.Run(
      "var Kept: TObject; procedure Keep; begin try raise Exception.Create('x'); except on E: Exception do"
      " begin Kept := E; Exit; end; end; end; procedure Use; begin WriteLn(Kept.ClassName); end; begin Keep; end.");
  // The exception was handled, so leaving the handler early with Exit must still count as a run
  // that succeeded. Without this check a failed run could make the call below fail for an
  // unrelated reason.
  ASSERT_TRUE(r.Ran) << r.Messages;
  // Use takes no parameters, hence the empty argument list. The call must come back with false
  // instead of crashing when the script asks the freed object for its class name.
  EXPECT_FALSE(host.Exec.CallProc(host.Exec.FindProc("Use"), {}));
  // A false result could also come from a wrong procedure number or wrong arguments, so the code
  // is what shows that the freed object was noticed. It is the same code that the table expects
  // for a method called on a freed TStringList.
  EXPECT_EQ(host.Exec.ErrorCode(), TScriptError::NilObject);
}

// Checks the executor's own way of naming the place, a procedure number and a position. The source
// line and column are the subject of the next test.
TEST(RuntimeErrorTest, ReportsProcedureAndPosition) {
  TTestHost host;
  // The division by zero happens in Fail, which the main block calls, so the report can be right
  // only if it names the routine that failed and not the one the run started in.
  const TRunOutcome r = host.Run("procedure Fail; var I: Integer; begin I := 0; I := I div I; end; begin Fail; end.");
  // Has to hold before the place is read, since the two values below describe an error and would
  // mean nothing after a successful run.
  ASSERT_FALSE(r.Ran);
  EXPECT_EQ(host.Exec.ErrorProc(), 0);  // Fail is the first procedure
  // Asks for a position beyond 0 without fixing the number, so the test keeps passing when the
  // compiled form of the procedure changes, yet notices if no position was recorded.
  EXPECT_GT(host.Exec.ErrorPos(), 0);
}

// Pairs a script spread over several lines with the one place where it must fail. Code and text
// are left out, since the table of run-time errors covers them.
struct TErrorPlaceCase {
  // Written with one source line per literal, each closed by \n, so that Line can be counted off
  // directly in the table.
  const char* Source;
  int Line, Col;  // where the error happened: the failing operator, call (its name) or statement
};

TEST(RuntimeErrorTest, ReportsTheSourceLineAndColumnOfTheInnermostRoutine) {
  const TErrorPlaceCase cases[] = {
      {"procedure Fail(D: Integer);\n"
       "var X: Integer;\n"
       "begin\n"
       "  X := 10 div D;\n"
       "end;\n"
       "begin\n"
       "  Fail(0);\n"
       "end.",
       4, 11},
      {"procedure Inner;\n"
       "begin\n"
       "  WriteLn('in');\n"
       "  raise Exception.Create('deep');\n"
       "end;\n"
       "procedure Outer;\n"
       "begin\n"
       "  Inner;\n"
       "end;\n"
       "begin\n"
       "  Outer;\n"
       "end.",
       4, 3},
      {"var A: array of Integer;\n"
       "begin\n"
       "  SetLength(A, 2);\n"
       "  A[1] := 1;\n"
       "  A[5] := 1;\n"
       "end.",
       5, 3},
      {"var I: Integer;\n"
       "begin\n"
       "  repeat\n"
       "    I := I + 1;\n"
       "  until 10 div (I - 3) = 0;\n"
       "end.",
       5, 12},
      {"var L: TStringList;\n"
       "begin\n"
       "  L := TStringList.Create;\n"
       "  try\n"
       "    L.Add('a');\n"
       "  finally\n"
       "    L.Free;\n"
       "    L.Add('b');\n"
       "  end;\n"
       "end.",
       8, 7},
      {"var L: TStringList;\n"
       "begin\n"
       "  L := TStringList.Create;\n"
       "  try\n"
       "    L.Delete(3);\n"
       "  except\n"
       "    on E: Exception do begin L.Free; raise; end;\n"
       "  end;\n"
       "end.",
       5, 7},
      {"var I: Integer;\n"
       "begin\n"
       "  I := 1;\n"
       "  while I > 0 do\n"
       "    I := I + 1;\n"
       "end.",
       4, 3},
  };
  for (const TErrorPlaceCase& c : cases) {
    // One host per script, so the line and column read below cannot be left over from the script
    // before.
    TTestHost host;
    host.Exec.SetInstructionLimit(100000);
    const TRunOutcome r = host.Run(c.Source);
    // A script that was not loaded has no run-time error to locate, so the test stops here and
    // shows the source with its messages.
    ASSERT_TRUE(r.Loaded) << c.Source << r.Messages;
    // Makes sure that there was an error; otherwise the comparisons below would look at a place
    // nobody reported.
    EXPECT_FALSE(r.Ran) << c.Source;
    // The run's message is added to the failure report, since a wrong line is often explained by
    // the script having stopped with a different error than intended.
    EXPECT_EQ(host.Exec.ErrorLine(), c.Line) << c.Source << "\n" << r.Messages;
    // Line and column are compared separately, so a report shows at once whether the wrong
    // statement was found or just the wrong token in the right line.
    EXPECT_EQ(host.Exec.ErrorCol(), c.Col) << c.Source << "\n" << r.Messages;
  }
  // An error from the host's side of a call has no place in the source.
  TTestHost host;
  // The source has no main block, so this run only makes Grant known to the executor, and it must
  // succeed for the next call to be the sole cause of an error.
  ASSERT_TRUE(host.Run("procedure Grant(N: Integer); begin end;").Ran);
  // Grant expects one Integer and gets no argument, so the call is refused before a statement of
  // the script is executed.
  EXPECT_FALSE(host.Exec.CallProc(host.Exec.FindProc("Grant"), {}));
  // Zero is free to mean "no place", because real lines count from 1. Code that shows script
  // errors has to allow for it.
  EXPECT_EQ(host.Exec.ErrorLine(), 0);
}

// DecimalSeparator and the other settings belong to one executor's program: they last between its calls,
// a second executor on the thread keeps its own, and loading a program starts from the defaults.
TEST(ExecutorTest, FormatSettingsBelongToTheLoadedProgram) {
  // Both hosts live at the same time on one thread, which is what makes the test meaningful:
  // settings held per thread or per process would leak from one to the other.
  TTestHost host, other;
  // Changes one setting through its plain name and the other through the FormatSettings record,
  // and both must take effect on the same program. Show is a separate procedure so that the host
  // can call it again once the main block is over.
  ASSERT_TRUE(host.Run("procedure Show; begin WriteLn(FloatToStr(1.5) + Format(' %n', [1234.5])); end;\n"
                       "begin DecimalSeparator := ','; FormatSettings.ThousandSeparator := '.'; Show; end.").Ran);
  // Runs after the first script has switched to a comma, and must still see the default point.
  ASSERT_TRUE(other.Run("procedure Show; begin WriteLn(FloatToStr(2.5)); end; begin Show; end.").Ran);
  // The second call adds another line to this host's output, and checks that the defaults also
  // hold for a call made from the host and not just during the run.
  ASSERT_TRUE(other.Exec.CallProc(other.Exec.FindProc("Show"), {}));
  // The main block has already called Show, so its line is removed first. What is compared below
  // then comes from the later call alone.
  host.Output.clear();
  // Made after the other executor has been at work on the same thread, so it would print 1.5 if
  // that had put the defaults back for both.
  ASSERT_TRUE(host.Exec.CallProc(host.Exec.FindProc("Show"), {}));
  // FloatToStr gives 1,5 with the changed decimal separator, and %n formats 1234.5 with two
  // decimals and grouped thousands, using both changed settings: 1.234,50.
  EXPECT_EQ(host.Output, "1,5 1.234,50\n");
  // This output was not cleared, so it holds one line from the main block and one from the direct
  // call, both with a point.
  EXPECT_EQ(other.Output, "2.5\n2.5\n");
  // Uses the first host again on purpose: loading another program must bring back the point and
  // the comma, although the program before it had changed both. The exact comparison also requires
  // that the outcome holds this run's output alone, without the line still standing in the host
  // from the call above.
  EXPECT_EQ(host.Run("begin WriteLn(FloatToStr(1.5) + ThousandSeparator); end.").Output, "1.5,\n");
}

// Covers the way a host uses a script as a library: load it once, look a routine up by name, then
// call it repeatedly with C++ values and read its result.
TEST(ExecutorTest, CallsExportedRoutinesByNameWithTypedArguments) {
  TTestHost host;
  // Running the script first is what loads it; with no main block nothing is executed and Total
  // starts at 0. The parameters take one of each kind (whole number, Boolean, character, real,
  // string), and the result joins them into one string, so an argument that arrives wrong or in
  // the wrong position is visible in the text.
  ASSERT_TRUE(host.Run("var Total: Integer;\n"
                       "function Add(A: Integer; B: Boolean; C: Char; F: Single; S: string): string;\n"
                       "begin Total := Total + A; Result := S + IntToStr(Total) + C + FloatToStr(F);"
                       " if B then Result := Result + '!'; end;").Ran);
  // The routine is declared as Add and looked up as "add": names are found regardless of case, as
  // they are within a script. The returned number can be kept and used for several calls while
  // this program stays loaded.
  const int proc = host.Exec.FindProc("add");
  // Stops the test if the name was not found, since the calls below would otherwise all be made
  // with -1.
  ASSERT_GE(proc, 0);
  // A variant that receives the function's result. Passing its address is optional: the calls
  // further down that are expected to fail leave it out.
  TScriptArg result;
  // The arguments are matched by type and position, so the C++ types matter: int32_t for Integer,
  // bool, char, a double for the Single and std::string, written out because a bare literal would
  // be a const char pointer. The value 0.5 is exact in single precision, so passing through a
  // Single does not change how it prints.
  ASSERT_TRUE(host.Exec.CallProc(proc, {int32_t(5), true, 'x', 0.5, std::string("s")}, &result));
  // Total becomes 0 + 5, and the text is put together as s, 5, x, 0.5 and, because B is true, an
  // exclamation mark. If the result were not a string, std::get would throw and the test would
  // fail.
  EXPECT_EQ(std::get<std::string>(result), "s5x0.5!");
  // Changes each argument, so nothing left over from the first call can pass unnoticed: B is now
  // false, which drops the exclamation mark, and 1.0 must print as 1 without a decimal part.
  ASSERT_TRUE(host.Exec.CallProc(proc, {int32_t(2), false, 'y', 1.0, std::string("t")}, &result));
  EXPECT_EQ(std::get<std::string>(result), "t7y1");  // globals persist between calls
  // An unknown name gives -1 and not an error, while the first procedure has the number 0. Callers
  // must therefore test for values below 0 and not for zero.
  EXPECT_EQ(host.Exec.FindProc("Missing"), -1);
  // Gives one argument where five are declared. The count has to match exactly, as the executor
  // does not fill in the rest.
  EXPECT_FALSE(host.Exec.CallProc(proc, {int32_t(1)}));
  EXPECT_EQ(host.Exec.ErrorCode(), TScriptError::ParameterMismatch);
  // The count is right this time, but the first argument is a string where an Integer is declared.
  // It is refused and not converted, and would be even if the text held digits, because the type
  // decides.
  EXPECT_FALSE(host.Exec.CallProc(proc, {std::string("a"), true, 'x', 0.5, std::string("s")}));
  // A wrong number of arguments and a wrong type share one code, so a host that needs to tell them
  // apart cannot do it by the code.
  EXPECT_EQ(host.Exec.ErrorCode(), TScriptError::ParameterMismatch);
}

}  // namespace
