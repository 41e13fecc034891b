type
  TAccount = object
    Balance: Integer;
    Owner: string;
    constructor Init(const AOwner: string; Amount: Integer);
    destructor Done;
    procedure Deposit(N: Integer);
    function Report: string;
  end;
  TLogger = class
    Lines: Integer;
    procedure Log(const S: string);
  end;

constructor TAccount.Init(const AOwner: string; Amount: Integer);
begin
  Owner := AOwner;
  Balance := Amount;
end;

destructor TAccount.Done;
begin
  WriteLn('closing ', Owner);
end;

procedure TAccount.Deposit(N: Integer);
begin
  Inc(Balance, N);
end;

function TAccount.Report: string;
begin
  Result := Owner + ': ' + IntToStr(Balance);
end;

procedure TLogger.Log(const S: string);
begin
  Inc(Lines);
  WriteLn(Lines, ' ', S);
end;

var
  A: TAccount;
begin
  A.Init('ann', 10);
  A.Deposit(5);
  WriteLn(A.Report);
  A.Done;
  with TLogger.Create do
  try
    Log('first');
    Log('second ' + ClassName);
  finally
    Free;
  end;
end.
