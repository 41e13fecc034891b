type
  TBase = class abstract
  protected
    FName: string;
    property Name: string read FName;
  public
    class function Make(const N: string): TBase;
    constructor Create(const N: string);
    function Hello: string; virtual; abstract;
  end;
  TFinal = class sealed(TBase)
  public
    property Name;
    function Hello: string; override;
  end;

class function TBase.Make(const N: string): TBase;
begin
  Result := TFinal.Create(N);
end;

constructor TBase.Create(const N: string);
begin
  FName := N;
end;

function TFinal.Hello: string;
begin
  Result := 'hello ' + Name;
end;

var
  B: TBase;
begin
  B := TBase.Make('world');
  WriteLn(B.Hello, ' ', TFinal(B).Name, ' ', B.ClassName);
  B.Free;
end.
