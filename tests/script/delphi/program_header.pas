{$mode objfpc}{$H+}
{$APPTYPE CONSOLE}
program ProgramHeader(input, output);

{$inline on}
{$modeswitch advancedrecords}
{$warnings off}{$hints off}{$notes off}
{$M+}
{$I-}
{$IOCHECKS ON}
{$goto on}
{$ASSERTIONS OFF}

uses
  {$IFDEF UNIX}{$IFDEF UseCThreads}cthreads,{$ENDIF}{$ENDIF}
  SysUtils, Classes, Math, StrUtils, Types, Variants;

const
  Greeting = 'hello';

{$IFDEF FPC_OBJFPC}
function Twice(X: Integer): Integer; inline;
begin
  Result := X * 2;
end;
{$ELSE}
function Twice(X: Integer): Integer;
begin
  Twice := X + X + 1;
end;
{$ENDIF}

begin
  WriteLn(Greeting, ' ', Twice(21));
  {$IFDEF FPC_DELPHI} WriteLn('delphi mode'); {$ELSE} WriteLn('not delphi mode'); {$ENDIF}
  WriteLn(Max(3, 7), ' ', UpperCase('abc'));
  WriteLn(Output, 'to the standard output');
  Write(Output, 'a', 1, ' ');
  WriteLn(Output);
  Flush(Output);
end.
Text after the end of the program is not read: it's notes, { even an open comment,
and 'an open string.
