type
  TR = record X: Integer; procedure Add(N: Integer); property P: Integer read X write X; end;
  TA = class
  private
    F: string;
    function GetItem(I: Integer): Char;
  public
    constructor Create(const S: string); overload;
    destructor Destroy; override;
    procedure Run; virtual; abstract;
    function Show: string; virtual;
    property Items[I: Integer]: Char read GetItem; default;
  end;
  TB = class(TA)
    procedure Run; override;
    function Show: string; override;
  end;
  EMine = class(Exception);
procedure TR.Add(N: Integer); begin Inc(X, N); end;
constructor TA.Create(const S: string); begin inherited Create; F := S; end;
destructor TA.Destroy; begin F := ''; inherited; end;
function TA.GetItem(I: Integer): Char; begin Result := F[I]; end;
function TA.Show: string; begin Result := F + ClassName; end;
procedure TB.Run; begin F := F + '!'; end;
function TB.Show: string; begin Result := inherited Show + Self[1]; end;
var R: TR; A: TA;
begin
  R.Add(2); R.P := R.P + 1;
  A := TB.Create('b');
  try A.Run; WriteLn(A.Show, A is TB); raise EMine.CreateFmt('%d', [R.X]);
  except on E: EMine do WriteLn(E.Message); end;
  FreeAndNil(A);
end.
