var w: Word; i: Integer; x: Int64; b: Byte;
begin
  w := $1234; i := $12345678; x := $1122334455667788; b := $AB;
  WriteLn(Swap(w), ' ', Swap(i), ' ', Swap(x), ' ', Swap($1234), ' ', Swap(b));
end.
