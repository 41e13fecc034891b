// Conditional compilation as a compiler's own regression tests use it.
{$DEFINE DEBUG}
{$define Verbose}
const
  Level = 3;
  Name = 'tarn';
  Flag = True;
var
  Count: Integer;

procedure Check(B: Boolean; N: Integer);
begin
  if not B then
  begin
    WriteLn('failed ', N);
    Halt(1);
  end;
end;

begin
  Count := 0;
{$IFDEF DEBUG}
  Inc(Count);
{$ELSE}
  this is not Pascal at all ' and an unclosed quote
  Count := -100;
{$ENDIF}
  Check(Count = 1, 1);
{$IFNDEF DEBUG}
  Check(False, 2);
{$ENDIF}
{$UNDEF DEBUG}
{$IFDEF DEBUG} Check(False, 3); {$ENDIF}
{$ifdef verbose} Inc(Count); {$endif}
  Check(Count = 2, 4);
  (*$IFDEF FPC*) Inc(Count); (*$ENDIF*)
  Check(Count = 3, 5);
{$IF defined(FPC) and not defined(WINDOWS)}
  Inc(Count);
{$ELSEIF defined(LINUX)}
  Check(False, 6);
{$ELSE}
  Check(False, 7);
{$IFEND}
  Check(Count = 4, 8);
{$IF Level = 1}
  Check(False, 9);
{$ELSEIF Level = 2}
  Check(False, 10);
{$ELSEIF (Level > 2) and (Level * 2 = 6)}
  WriteLn('level three');
{$ELSE}
  Check(False, 11);
{$ENDIF}
{$IF FPC_FULLVERSION >= 30000} WriteLn('fpc 3 or later'); {$ENDIF}
{$IF Flag} WriteLn('flag'); {$IFEND}
{$IF Level in [1, 3, 5]} WriteLn('odd level'); {$IFEND}
{$IF SizeOf(Integer) = 4} WriteLn('Integer has 4 bytes'); {$IFEND}
{$IF (SizeOf(Pointer) = 8) and (High(Integer) = 2147483647)} WriteLn('64-bit sizes'); {$IFEND}
{$IF declared(Count) and not declared(Nothing)} WriteLn('declared'); {$IFEND}
{$IFDEF CPU64} WriteLn('64-bit'); {$ENDIF}
{$IFDEF ENDIAN_LITTLE} WriteLn('little endian'); {$ENDIF}
{$IFDEF UNIX} WriteLn('unix'); {$ENDIF}
{$IFDEF MSWINDOWS} WriteLn('windows'); {$ENDIF}
  // nesting inside a skipped branch
{$IFDEF NOTHING}
  {$IFDEF FPC} skipped {$ELSE} skipped too {$ENDIF}
  { a comment with {$ENDIF} inside does not end anything
  // nor does a line comment {$ENDIF}
  ' nor a string {$ENDIF}'
{$ELSE}
  {$IFDEF FPC} WriteLn('nested taken'); {$ELSE} Check(False, 12); {$ENDIF}
{$ENDIF}
{$IFOPT R+} WriteLn('range checks on'); {$ELSE} WriteLn('range checks off'); {$ENDIF}
{$R+}
{$IFOPT R+} WriteLn('range checks on'); {$ENDIF}
{$RANGECHECKS OFF}{$Q+,R-}
{$IFOPT R-} WriteLn('range checks off again'); {$ENDIF}
{$IFOPT Q+} WriteLn('overflow checks on'); {$ENDIF}
{$Q-}
  WriteLn('count ', Count);
end.
