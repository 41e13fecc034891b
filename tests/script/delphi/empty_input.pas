program EmptyInput;
// A program reading its input, run with none: what Pascal reads at the end of the input.
var s: string; c: Char;
begin
  s := 'x'; c := 'y';
  ReadLn;
  ReadLn(s);
  Read(c);
  WriteLn('[', s, '] ', Ord(c), ' ', Eof, ' ', Eoln, ' ', Eof(Input));
  ReadLn(Input, s);
  WriteLn('done');
end.
