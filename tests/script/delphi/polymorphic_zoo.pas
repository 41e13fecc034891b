type
  TAnimal = class
  protected
    FName: string;
  public
    constructor Create(const AName: string); virtual;
    function Speak: string; virtual;
    function Describe: string;
    class function Kind: string;
  end;
  TDog = class(TAnimal)
  public
    function Speak: string; override;
  end;
  TPuppy = class(TDog)
  public
    constructor Create(const AName: string); override;
    function Speak: string; override;
  end;
  TCat = class(TAnimal)
    Lives: Integer;
    function Speak: string; override;
  end;

constructor TAnimal.Create(const AName: string);
begin
  FName := AName;
  WriteLn('created ', AName, ' as ', ClassName);
end;

function TAnimal.Speak: string;
begin
  Result := '...';
end;

function TAnimal.Describe: string;
begin
  Result := FName + ' says ' + Speak;
end;

class function TAnimal.Kind: string;
begin
  Result := 'animal';
end;

function TDog.Speak: string;
begin
  Result := 'Woof';
end;

constructor TPuppy.Create(const AName: string);
begin
  inherited Create(AName + ' junior');
end;

function TPuppy.Speak: string;
begin
  Result := inherited Speak + ' (squeaky)';
end;

function TCat.Speak: string;
begin
  Lives := 9;
  Result := 'Meow x' + IntToStr(Lives);
end;

var
  Zoo: array of TAnimal;
  A: TAnimal;
  I: Integer;
begin
  SetLength(Zoo, 4);
  Zoo[0] := TAnimal.Create('thing');
  Zoo[1] := TDog.Create('rex');
  Zoo[2] := TPuppy.Create('bit');
  Zoo[3] := TCat.Create('tom');
  for I := 0 to High(Zoo) do
    WriteLn(Zoo[I].Describe);
  for A in Zoo do
    WriteLn(A.ClassName, ' ', A is TDog, ' ', A is TCat, ' ', A.Kind);
  WriteLn(TAnimal.Kind, ' ', TDog.ClassName);
  for I := 0 to High(Zoo) do
    Zoo[I].Free;
end.
