procedure T(const f: string; const a: array of const);
begin
  try WriteLn(Format(f, a)); except on E: Exception do WriteLn(E.ClassName, ': ', E.Message); end;
end;
var d: Double; s: Single;
begin
  d := 1/3; s := 1/3;
  T('%e|%e|%e|%.1e|%.3e|%.20e', [1.0, d, s, d, 1234.5678, d]);
  T('%e|%e', [1e100, -1e-100]);
  T('%g|%g|%.3g|%g|%g|%g', [d, 1e15, d, 123456789012345678.0, 0.0, 1e20]);
  T('%m|%.0m|%m|%n|%.0n', [12.5, 2.5, -1234.5, 1e6, 2.5]);
  T('%d %d', [1]); T('%d', ['x']); T('%s', [1]); T('%f', [1]); T('%d', [1.5]); T('%5', [1]);
  T('%2:d', [1]); T('%-*d|%.*f', [5, 3, 1, 2.25]); T('%.3s|%8.3s', ['abcdef', 'abcdef']);
  WriteLn(FloatToStr(1e-6), ' ', FloatToStr(1.5e-6), ' ', FloatToStr(0.000012345), ' ', FloatToStr(2.5e-5));
  WriteLn(FloatToStr(1e14), ' ', FloatToStr(1e15), ' ', FloatToStr(123456789012345.0), ' ', FloatToStr(1234567890123456.0));
end.
