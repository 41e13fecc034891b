type TDay = (Mon, Tue, Wed, Thu, Fri, Sat, Sun); TDays = set of TDay;
var D: TDays; B: Byte; I: Integer;
begin
  D := [Tue, Thu];
  B := Byte(D);
  WriteLn(B);
  D := TDays(Byte(B or 1));
  WriteLn(Mon in D, ' ', Tue in D, ' ', Wed in D);
  I := 96;
  D := TDays(Byte(I));
  for I := 0 to 6 do if TDay(I) in D then Write(I, ' ');
  WriteLn;
  WriteLn(Byte(TDays([Mon, Sun])));
end.
