// Typed constants are variables with a first value: writable, and a routine's own keep their value
// from one call to the next.
const Counter: Integer = 0; Names: array[1..2] of string = ('a', 'b');
function NextId: Integer;
const Last: Integer = 100;
begin
  Inc(Last);
  Result := Last;
end;
begin
  Inc(Counter); Counter := Counter * 10;
  Names[2] := Names[2] + '!';
  WriteLn(Counter, ' ', Names[1], Names[2]);
  WriteLn(NextId, ' ', NextId, ' ', NextId);
end.
