type
  TCellState = (csEmpty, csWall, csStart, csGoal, csPath);
  TPassable = set of TCellState;
const
  W = 8; H = 5;
  Map: array[0..H - 1] of string = ('########', '#S..#..#', '#.#.#.##', '#.#...G#', '########');
var
  Grid: array[0..H - 1, 0..W - 1] of TCellState;
  Seen: array[0..H - 1] of set of 0..W - 1;
  X, Y, Steps: Integer;
  Passable: TPassable;
  Changed: Boolean;
begin
  Passable := [csEmpty, csStart, csGoal];
  for Y := 0 to H - 1 do
  begin
    Seen[Y] := [];
    for X := 0 to W - 1 do
      case Map[Y][X + 1] of
        '#': Grid[Y, X] := csWall;
        'S': begin Grid[Y, X] := csStart; Include(Seen[Y], X); end;
        'G': Grid[Y, X] := csGoal;
      else
        Grid[Y, X] := csEmpty;
      end;
  end;
  Steps := 0;
  repeat
    Changed := False;
    Inc(Steps);
    for Y := 1 to H - 2 do
      for X := 1 to W - 2 do
        if (Grid[Y, X] in Passable) and not (X in Seen[Y]) then
          if (X - 1 in Seen[Y]) or (X + 1 in Seen[Y]) or (X in Seen[Y - 1]) or (X in Seen[Y + 1]) then
          begin
            Include(Seen[Y], X);
            Changed := True;
          end;
  until not Changed or (6 in Seen[3]);
  WriteLn('reached: ', 6 in Seen[3], ' after ', Steps, ' rounds');
  for Y := 0 to H - 1 do
  begin
    for X := 0 to W - 1 do
      if X in Seen[Y] then Write('o')
      else if Grid[Y, X] = csWall then Write('#')
      else Write(' ');
    WriteLn;
  end;
end.
