type
  TLevel1 = class
    function Chain: string; virtual;
    procedure Touch(var N: Integer); virtual;
  end;
  TLevel2 = class(TLevel1)
    function Chain: string; override;
  end;
  TLevel3 = class(TLevel2)
    procedure Touch(var N: Integer); override;
  end;
  TLevel4 = class(TLevel3)
    function Chain: string; override;
    procedure Touch(var N: Integer); override;
  end;
  TBag = class
  private
    FList: TStringList;
    FCache: TLevel1;
    function GetCache: TLevel1;
  public
    constructor Create;
    destructor Destroy; override;
    procedure Put(const S: string);
    property List: TStringList read FList;
    property Cache: TLevel1 read GetCache;
  end;
  EBagError = class(Exception)
    Bag: TBag;
  end;

function TLevel1.Chain: string; begin Result := '1'; end;
procedure TLevel1.Touch(var N: Integer); begin N := N + 1; end;
function TLevel2.Chain: string; begin Result := inherited Chain + '2'; end;
procedure TLevel3.Touch(var N: Integer); begin inherited Touch(N); N := N * 10; end;
function TLevel4.Chain: string; begin Result := inherited Chain + '4'; end;
procedure TLevel4.Touch(var N: Integer); begin inherited; N := N + 4; end;

constructor TBag.Create;
begin
  FList := TStringList.Create;
end;

destructor TBag.Destroy;
begin
  WriteLn('bag destroy ', FList.Count);
  FList.Free;
  FCache.Free;
  inherited;
end;

function TBag.GetCache: TLevel1;
begin
  if FCache = nil then
  begin
    WriteLn('making cache');
    FCache := TLevel4.Create;
  end;
  Result := FCache;
end;

procedure TBag.Put(const S: string);
var
  E: EBagError;
begin
  if S = '' then
  begin
    E := EBagError.Create('empty item');
    E.Bag := Self;
    raise E;
  end;
  FList.Add(S);
end;

procedure Fill(B: TBag);
begin
  try
    B.Put('a');
    B.Put('b');
    B.Put('');
    B.Put('c');
  finally
    WriteLn('filled ', B.List.Count);
  end;
end;

var
  L: array[1..4] of TLevel1;
  I, N: Integer;
  B: TBag;
begin
  L[1] := TLevel1.Create; L[2] := TLevel2.Create; L[3] := TLevel3.Create; L[4] := TLevel4.Create;
  for I := 1 to 4 do
  begin
    N := I;
    L[I].Touch(N);
    WriteLn(L[I].ClassName, ' ', L[I].Chain, ' ', N);
  end;
  for I := 1 to 4 do L[I].Free;
  B := TBag.Create;
  try
    try
      Fill(B);
    except
      on E: EBagError do
      begin
        WriteLn('bag error: ', E.Message, ' ', E.Bag.List.Count, ' ', E.Bag = B);
        WriteLn('caught ', E.ClassName);
      end;
    end;
    WriteLn(B.Cache.Chain, ' ', B.Cache.Chain);
  finally
    B.Free;
  end;
end.
