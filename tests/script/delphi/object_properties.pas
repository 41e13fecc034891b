type
  TPos = record
    X, Y: Integer;
  end;
  TPerson = class
  private
    FName: string;
    FAge: Integer;
    FPos: TPos;
    FTags: array of string;
    procedure SetAge(const Value: Integer);
    function GetTag(I: Integer): string;
    function GetTagCount: Integer;
  public
    constructor Create(const AName: string; AAge: Integer);
    procedure AddTag(const T: string);
    property Name: string read FName write FName;
    property Age: Integer read FAge write SetAge;
    property Tags[I: Integer]: string read GetTag;
    property TagCount: Integer read GetTagCount;
    property Pos: TPos read FPos write FPos;
  end;
  TGroup = class
  private
    FPeople: array of TPerson;
    function GetPerson(I: Integer): TPerson;
    function GetCount: Integer;
  public
    procedure Add(P: TPerson);
    function Oldest: TPerson;
    property People[I: Integer]: TPerson read GetPerson; default;
    property Count: Integer read GetCount;
  end;

procedure Swap(var A, B: Integer);
var T: Integer;
begin
  T := A; A := B; B := T;
end;

constructor TPerson.Create(const AName: string; AAge: Integer);
begin
  FName := AName;
  Age := AAge;
end;

procedure TPerson.SetAge(const Value: Integer);
begin
  if Value < 0 then FAge := 0 else FAge := Value;
end;

function TPerson.GetTag(I: Integer): string;
begin
  Result := FTags[I];
end;

function TPerson.GetTagCount: Integer;
begin
  Result := Length(FTags);
end;

procedure TPerson.AddTag(const T: string);
begin
  SetLength(FTags, Length(FTags) + 1);
  FTags[High(FTags)] := T;
end;

function TGroup.GetPerson(I: Integer): TPerson;
begin
  Result := FPeople[I];
end;

function TGroup.GetCount: Integer;
begin
  Result := Length(FPeople);
end;

procedure TGroup.Add(P: TPerson);
begin
  SetLength(FPeople, Length(FPeople) + 1);
  FPeople[High(FPeople)] := P;
end;

function TGroup.Oldest: TPerson;
var
  I: Integer;
begin
  Result := nil;
  for I := 0 to Count - 1 do
    if (Result = nil) or (Self[I].Age > Result.Age) then
      Result := People[I];
end;

var
  G: TGroup;
  P: TPerson;
  I, J: Integer;
  Q: TPos;
begin
  G := TGroup.Create;
  G.Add(TPerson.Create('Ann', 31));
  G.Add(TPerson.Create('Bob', -4));
  G.Add(TPerson.Create('Cid', 45));
  G[0].AddTag('red');
  G[0].AddTag('blue');
  G.People[2].AddTag('green');
  G[1].Name := G[1].Name + 'by';
  G[1].Age := G[1].Age + 7;
  for I := 0 to G.Count - 1 do
  begin
    P := G[I];
    Write(P.Name, ' ', P.Age, ' [');
    for J := 0 to P.TagCount - 1 do Write(P.Tags[J], ';');
    WriteLn(']');
  end;
  WriteLn('oldest ', G.Oldest.Name, ' ', G.Oldest.Age + 1);
  P := G[0];
  P.FPos.X := 3;
  P.FPos.Y := 4;
  Swap(P.FPos.X, P.FPos.Y);
  Inc(P.FAge, 10);
  Q := P.Pos;
  Q.X := 100;
  WriteLn(P.Pos.X, ' ', P.Pos.Y, ' ', Q.X, ' ', P.Age);
  Q.Y := 50;
  P.Pos := Q;
  WriteLn(P.Pos.X, ' ', P.Pos.Y);
  P.Name := 'Anna';
  P.FName := P.FName + '!';
  WriteLn(P.Name, ' ', Length(P.Name));
  for I := 0 to G.Count - 1 do G[I].Free;
  G.Free;
end.
