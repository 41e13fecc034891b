type
  TPermission = (pRead, pWrite, pExecute, pDelete, pShare, pAdmin);
  TPermissions = set of TPermission;

const
  Names: array[TPermission] of string = ('read', 'write', 'execute', 'delete', 'share', 'admin');
  AllPermissions = [Low(TPermission)..High(TPermission)];

function ToText(P: TPermissions): string;
var X: TPermission;
begin
  Result := '';
  for X := Low(TPermission) to High(TPermission) do
    if X in P then
    begin
      if Result <> '' then Result := Result + ',';
      Result := Result + Names[X];
    end;
  if Result = '' then Result := '-';
end;

function Count(P: TPermissions): Integer;
var X: TPermission;
begin
  Result := 0;
  for X in P do Inc(Result);
end;

var
  User, Guest, Admin, Common: TPermissions;
  X: TPermission;
  I: Integer;
begin
  Guest := [pRead];
  User := Guest + [pWrite, pShare];
  Admin := AllPermissions;
  WriteLn(ToText(Guest), ' | ', ToText(User), ' | ', ToText(Admin));
  Common := User * Admin;
  WriteLn('common: ', ToText(Common), ' ', Count(Common));
  WriteLn('admin only: ', ToText(Admin - User));
  WriteLn(Guest <= User, ' ', User <= Guest, ' ', Admin >= User, ' ', User = Common, ' ', User <> Admin);
  for I := 0 to 5 do
  begin
    X := TPermission(I);
    if Odd(I) then Include(User, X) else Exclude(User, X);
    WriteLn(I, ': ', ToText(User), ' (', Count(User), ')');
  end;
  User := [];
  WriteLn(ToText(User), ' ', User = [], ' ', [] = User, ' ', User <= Guest);
  for X := pAdmin downto pRead do
    if not (X in [pWrite..pDelete]) then User := User + [X];
  WriteLn(ToText(User));
  if [pRead, pAdmin] <= User then WriteLn('has read and admin');
  if not (pWrite in User) then WriteLn('no write');
end.
