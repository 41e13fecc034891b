// The script engine against Lua 5.4 on the same programs, plus compile + first call of a piece's
// set-up script against a game-sized interface. Prints each ratio ours/Lua after the runs.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ScriptHost.h"

namespace {

// One workload written in both languages. The two texts have to compute the same number: main
// prints only the ratio of the times, so a mismatch shows up only when a reader compares the
// "result" counters, for example 196418 for fib27 on both sides.
struct TPair {
  const char* Name;
  const char* Pascal;  // defines function Main: Int64
  const char* Lua;     // a chunk returning the function to call
  bool MainBlock = false;  // ours runs the main block first, then Main reads what it left
};

const TPair Programs[] = {
    {"fib27",
     "function Fib(N: Integer): Integer; begin if N < 2 then Result := N else Result := Fib(N - 1) + Fib(N - 2); end;"
     "function Main: Int64; begin Result := Fib(27); end;",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end "
     "return function() return fib(27) end"},
    {"sieve2M",
     "function Main: Int64; var Flags: array of Boolean; I, J, N, Count: Integer;"
     "begin N := 2000000; SetLength(Flags, N + 1); Count := 0;"
     "  for I := 2 to N do if not Flags[I] then begin Inc(Count);"
     "    if I <= N div I then begin J := I * I; while J <= N do begin Flags[J] := True; J := J + I; end; end; end;"
     "  Result := Count; end;",
     "return function() local n = 2000000 local flags = {} local count = 0 "
     "for i = 2, n do if not flags[i] then count = count + 1 local j = i * i "
     "while j <= n do flags[j] = true j = j + i end end end return count end"},
    {"string200k",
     "function Main: Int64; var S: string; I, Sum: Integer;"
     "begin S := ''; for I := 1 to 200000 do S := S + Chr(65 + I mod 26); Sum := 0;"
     "  for I := 1 to Length(S) do Sum := (Sum * 31 + Ord(S[I])) and $FFFFFF; Result := Sum; end;",
     "return function() local t = {} for i = 1, 200000 do t[i] = string.char(65 + i % 26) end "
     "local s = table.concat(t) local sum = 0 local byte = string.byte "
     "for i = 1, #s do sum = (sum * 31 + byte(s, i)) & 0xFFFFFF end return sum end"},
    {"loop3000",
     "function Main: Int64; var I, J: Integer; S: Int64;"
     "begin S := 0; for I := 1 to 3000 do for J := 1 to 3000 do S := S + (I xor J); Result := S mod 1000000007; end;",
     "return function() local s = 0 for i = 1, 3000 do for j = 1, 3000 do s = s + (i ~ j) end end return s % 1000000007 end"},
    // The kind of arithmetic a damage or placement rule does: on globals in a routine, on globals in the
    // main block, on locals. Lua's
    // globals are the chunk's locals (upvalues), the fast form a Lua programmer writes.
    {"mix2000_globals",
     "var I, J, S: Integer; function Main: Int64;"
     "begin S := 0; for I := 1 to 2000 do for J := 1 to 2000 do begin S := (S + (I xor J) + (I and 255)) mod 1000003;"
     "  if (I + J) mod 7 = 3 then S := S + 5; end; Result := S; end;",
     "local i, j, s return function() s = 0 for ii = 1, 2000 do i = ii for jj = 1, 2000 do j = jj "
     "s = (s + (i ~ j) + (i & 255)) % 1000003 if (i + j) % 7 == 3 then s = s + 5 end end end return s end"},
    {"mix2000_main",
     "var I, J, S: Integer; function Main: Int64; begin Result := S; end;"
     "begin S := 0; for I := 1 to 2000 do for J := 1 to 2000 do begin S := (S + (I xor J) + (I and 255)) mod 1000003;"
     "  if (I + J) mod 7 = 3 then S := S + 5; end; end.",
     "local i, j, s return function() s = 0 for ii = 1, 2000 do i = ii for jj = 1, 2000 do j = jj "
     "s = (s + (i ~ j) + (i & 255)) % 1000003 if (i + j) % 7 == 3 then s = s + 5 end end end return s end",
     true},
    {"mix2000_locals",
     "function Main: Int64; var I, J, S: Integer;"
     "begin S := 0; for I := 1 to 2000 do for J := 1 to 2000 do begin S := (S + (I xor J) + (I and 255)) mod 1000003;"
     "  if (I + J) mod 7 = 3 then S := S + 5; end; Result := S; end;",
     "return function() local s = 0 for i = 1, 2000 do for j = 1, 2000 do "
     "s = (s + (i ~ j) + (i & 255)) % 1000003 if (i + j) % 7 == 3 then s = s + 5 end end end return s end"},
    // 200,000 one-character appends (half S + C, half S + Chr(...)) to a local, a global, a var
    // parameter and a record field; Lua runs the same statements (s = s .. c, which copies: Lua's
    // strings are immutable). A Lua buffer table with table.concat takes about 4 times ours.
    {"append_local",
     "function Main: Int64; var S: string; C: Char; I: Integer; begin C := 'x';"
     "  for I := 1 to 100000 do begin S := S + C; S := S + Chr(65 + I mod 26); end; Result := Length(S); end;",
     "return function() local s = '' local c = 'x' for i = 1, 100000 do s = s .. c s = s .. string.char(65 + i % 26) end "
     "return #s end"},
    {"append_global",
     "var S: string; function Main: Int64; var C: Char; I: Integer; begin S := ''; C := 'x';"
     "  for I := 1 to 100000 do begin S := S + C; S := S + Chr(65 + I mod 26); end; Result := Length(S); end;",
     "local s return function() s = '' local c = 'x' for i = 1, 100000 do s = s .. c s = s .. string.char(65 + i % 26) end "
     "return #s end"},
    {"append_var_param",
     "procedure Fill(var S: string); var C: Char; I: Integer; begin C := 'x';"
     "  for I := 1 to 100000 do begin S := S + C; S := S + Chr(65 + I mod 26); end; end;"
     "function Main: Int64; var S: string; begin Fill(S); Result := Length(S); end;",
     "local function fill(s) local c = 'x' for i = 1, 100000 do s = s .. c s = s .. string.char(65 + i % 26) end return s end "
     "return function() local s = fill('') return #s end"},
    {"append_record_field",
     "type TLog = record Count: Integer; Text: string; end;"
     "function Main: Int64; var L: TLog; C: Char; I: Integer; begin C := 'x';"
     "  for I := 1 to 100000 do begin L.Text := L.Text + C; L.Text := L.Text + Chr(65 + I mod 26); end;"
     "  Result := Length(L.Text); end;",
     "return function() local l = {count = 0, text = ''} local c = 'x' for i = 1, 100000 do "
     "l.text = l.text .. c l.text = l.text .. string.char(65 + i % 26) end return #l.text end"},
    // An array of records updated field by field.
    {"records_in_array",
     "type TUnit = record HP, Attack, Defense: Integer; end;"
     "function Main: Int64; var U: array of TUnit; I, K: Integer; S: Int64; begin SetLength(U, 1000);"
     "  for K := 1 to 200 do for I := 0 to 999 do begin U[I].HP := U[I].HP + I mod 7; U[I].Attack := U[I].HP xor K;"
     "    U[I].Defense := U[I].Defense + U[I].Attack and 15; end;"
     "  S := 0; for I := 0 to 999 do S := S + U[I].HP + U[I].Attack + U[I].Defense; Result := S; end;",
     "return function() local u = {} for i = 0, 999 do u[i] = {hp = 0, attack = 0, defense = 0} end "
     "for k = 1, 200 do for i = 0, 999 do local x = u[i] x.hp = x.hp + i % 7 x.attack = x.hp ~ k "
     "x.defense = x.defense + (x.attack & 15) end end "
     "local s = 0 for i = 0, 999 do s = s + u[i].hp + u[i].attack + u[i].defense end return s end"},
    // A small function with var and const parameters, called in a loop.
    {"calls_var_const",
     "procedure Step(var Total: Integer; const Amount: Integer; var Count: Integer);"
     "begin Total := (Total + Amount) and $FFFFFF; Inc(Count); end;"
     "function Main: Int64; var I, T, N: Integer; begin T := 0; N := 0;"
     "  for I := 1 to 3000000 do Step(T, I, N); Result := T + N; end;",
     "local function step(total, amount, count) return (total + amount) & 0xFFFFFF, count + 1 end "
     "return function() local t, n = 0, 0 for i = 1, 3000000 do t, n = step(t, i, n) end return t + n end"},
    // Calls with a const string and an object, the parameters a piece's rule takes (the string shared
    // with the caller, not copied); Lua passes a string and a table.
    {"calls_str_obj",
     "function Weigh(const Name: string; L: TStringList): Integer;"
     "begin Result := Length(Name); if L <> nil then Inc(Result); end;"
     "function Main: Int64; var I: Integer; S: Int64; L: TStringList; N: string; begin L := TStringList.Create;"
     "  N := 'Knight'; S := 0; for I := 1 to 2000000 do S := S + Weigh(N, L); L.Free; Result := S; end;",
     "local function weigh(name, l) local r = #name if l ~= nil then r = r + 1 end return r end "
     "return function() local l = {} local n = 'Knight' local s = 0 "
     "for i = 1, 2000000 do s = s + weigh(n, l) end return s end"},
    // A character class as a set of Char (32 bytes of bits) tested over a 200,000-character text; Lua
    // looks the byte up in a table.
    {"charset_scan",
     "function Main: Int64; var S: string; I, K, N: Integer; Ident: set of Char; begin SetLength(S, 200000);"
     "  for I := 1 to 200000 do S[I] := Chr(32 + (I * 7919) mod 95); Ident := ['a'..'z', 'A'..'Z', '0'..'9', '_'];"
     "  N := 0; for K := 1 to 10 do for I := 1 to 200000 do if S[I] in Ident then Inc(N); Result := N; end;",
     "return function() local t = {} for i = 1, 200000 do t[i] = string.char(32 + (i * 7919) % 95) end "
     "local s = table.concat(t) local ident = {} "
     "for c in ('abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_'):gmatch('.') do ident[c:byte()] = true end "
     "local n = 0 for k = 1, 10 do for i = 1, #s do if ident[s:byte(i)] then n = n + 1 end end end return n end"},
    // Small enumeration sets (64-bit masks): membership, union, difference, intersection and subset in a
    // loop; Lua does the same with integer bit operations.
    {"enumset_ops",
     "type TDay = (Mon, Tue, Wed, Thu, Fri, Sat, Sun);"
     "function Main: Int64; var S, W: set of TDay; D: TDay; I, N: Integer; begin N := 0; S := []; W := [Sat, Sun];"
     "  for I := 1 to 1000000 do begin D := TDay(I mod 7); if D in W then S := S - [D] else S := S + [D];"
     "    if S * W = [] then Inc(N); if [Mon, Tue] <= S then Inc(N, 2); end; Result := N; end;",
     "return function() local n, s, w = 0, 0, (1 << 5) | (1 << 6) for i = 1, 1000000 do local d = 1 << (i % 7) "
     "if w & d ~= 0 then s = s & ~d else s = s | d end if s & w == 0 then n = n + 1 end "
     "if (3 & ~s) == 0 then n = n + 2 end end return n end"},
    // A string list: 100,000 Add, Sort (then Sorted, which finds it in order), 100,000 IndexOf by
    // bisection; Lua sorts a table and bisects it.
    {"stringlist_100k",
     "function Main: Int64; var L: TStringList; I: Integer; S: Int64; begin L := TStringList.Create;"
     "  for I := 1 to 100000 do L.Add('key' + IntToStr((I * 7919) mod 100000)); L.Sort; L.Sorted := True; S := 0;"
     "  for I := 1 to 100000 do S := S + L.IndexOf('key' + IntToStr(I mod 100000)); L.Free; Result := S mod 1000000007; end;",
     "local function find(t, k) local lo, hi = 1, #t while lo <= hi do local m = (lo + hi) // 2 "
     "if t[m] == k then return m - 1 elseif t[m] < k then lo = m + 1 else hi = m - 1 end end return -1 end "
     "return function() local t = {} for i = 1, 100000 do t[#t + 1] = 'key' .. ((i * 7919) % 100000) end "
     "table.sort(t) local s = 0 for i = 1, 100000 do s = s + find(t, 'key' .. (i % 100000)) end return s % 1000000007 end"},
};

// One program, compiled and loaded by the constructor and ready to be called repeatedly. Exec is
// given the address of the Importer beside it, so the object has to stay where it was built, and
// Exec is declared last so that it is destroyed first.
struct TOurs {
  TScriptCompiler Compiler;
  TScriptImporter Importer;
  TScriptExec Exec;
  int Main = -1;
  explicit TOurs(const char* source) {
    // Except for mix2000_main, the programs and the array scripts stop after their last routine
    // and have no closing main block.
    Compiler.AllowNoBegin = true;
    // The requested unit name is ignored and every request gets the standard classes. Nothing else
    // here declares TStringList to this compiler, although calls_str_obj and stringlist_100k use
    // it without a uses clause.
    Compiler.OnUses = [](TScriptCompiler& c, const std::string&) {
      DeclareScriptStandardClasses(c);
      return true;
    };
    // The run-time counterpart of the declarations made in OnUses: the compiler needs the names
    // and signatures, the executor the native code behind them.
    BindScriptStandardClasses(Importer);
    // A broken program ends the whole run, because a missing entry would otherwise just drop out
    // of the ratio table at the end.
    if (!Compiler.Compile(source)) {
      std::fprintf(stderr, "compile failed: %s\n", Compiler.Messages()[0].Text().c_str());
      std::abort();
    }
    Exec.SetImporter(&Importer);
    if (!Exec.LoadData(Compiler.Output())) std::abort();
    // Looked up once here, so that the search by name stays out of the timed calls. The array
    // scripts define no Main; they are run through Exec directly and do not go through Call.
    Main = Exec.FindProc("Main");
  }
  // Runs the program once. With mainBlock set, the work sits in the script's main block and Main
  // merely hands back the global S, so both calls belong to the measured time. The globals live on
  // in Exec between calls, which is why such programs begin by resetting them (S := 0, S := '').
  int64_t Call(bool mainBlock) {
    if (mainBlock && !Exec.RunMain()) {
      std::fprintf(stderr, "run failed: %s\n", Exec.ErrorText().c_str());
      std::abort();
    }
    TScriptArg r;
    if (!Exec.CallProc(Main, {}, &r)) {
      std::fprintf(stderr, "run failed: %s\n", Exec.ErrorText().c_str());
      std::abort();
    }
    return std::get<int32_t>(r);
  }
};

// Compiling and loading happen in the constructor before the loop, so only execution is timed. The
// counter keeps the value of the last iteration.
void BM_Ours(benchmark::State& state, const TPair* p) {
  TOurs ours(p->Pascal);
  int64_t result = 0;
  for (auto _ : state) benchmark::DoNotOptimize(result = ours.Call(p->MainBlock));
  state.counters["result"] = static_cast<double>(result);
}

// The Lua side has the same shape as BM_Ours: the text is compiled and its outer chunk run once
// before the loop, and the loop times only calls of the function that the chunk returned.
void BM_Lua(benchmark::State& state, const TPair* p) {
  lua_State* L = luaL_newstate();
  // The programs use string.char, string.byte, table.concat and table.sort, which a bare state
  // does not have.
  luaL_openlibs(L);
  // Loading only compiles the chunk and leaves it on the stack; the protected call then runs it
  // and replaces it with its single result, the function to measure.
  if (luaL_loadstring(L, p->Lua) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) std::abort();
  // Takes the function off the stack and stores it in the registry. That keeps it from being
  // garbage collected and gives an integer key for fetching it cheaply.
  const int fn = luaL_ref(L, LUA_REGISTRYINDEX);
  int64_t result = 0;
  for (auto _ : state) {
    // lua_pcall consumes the function it calls, so it has to be pushed again for every iteration.
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
    if (lua_pcall(L, 0, 1, 0) != LUA_OK) std::abort();
    benchmark::DoNotOptimize(result = lua_tointeger(L, -1));
    // Keeps the stack level. Without it each iteration would leave one value behind until the
    // stack overflowed.
    lua_pop(L, 1);
  }
  state.counters["result"] = static_cast<double>(result);
  lua_close(L);
}

// ---- memory: resident growth while a script holds a dynamic array of 2,000,000 small elements ----

struct TArrayFootprint {
  // Also the lookup key: the benchmark is registered as "Memory/" plus this name, and main finds
  // its growth under the same text.
  const char* Name;
  const char* Pascal;  // Make fills the global array, Drop lets it go
};

// Make writes every element because memory that is merely reserved need not be resident yet. At
// one byte per element the array takes about 1.91 MB, at four bytes it would take 7.63 MB, so the
// 4 MB limit printed by main tells packed elements from Integer-sized ones.
const TArrayFootprint Footprints[] = {
    {"bool_array_2M",
     "var A: array of Boolean; procedure Make; var I: Integer; begin SetLength(A, 2000000);"
     " for I := 0 to High(A) do A[I] := I mod 3 = 0; end; procedure Drop; begin SetLength(A, 0); end;"},
    {"byte_array_2M",
     "var A: array of Byte; procedure Make; var I: Integer; begin SetLength(A, 2000000);"
     " for I := 0 to High(A) do A[I] := I and 255; end; procedure Drop; begin SetLength(A, 0); end;"},
};

// The first two fields of statm are the total and the resident size, both in pages; only the
// second is used. With 4096-byte pages, 512 resident pages give 2097152 bytes. The result is 0 if
// the file cannot be opened or parsed.
int64_t ResidentBytes() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return static_cast<int64_t>(resident) * sysconf(_SC_PAGESIZE);
}

// Registered before the timed programs, so the heap has not grown and shrunk yet.
void BM_ArrayFootprint(benchmark::State& state, const TArrayFootprint* f) {
  TOurs ours(f->Pascal);
  // Both lookups are done before the first reading, so nothing they allocate is counted as growth.
  const int make = ours.Exec.FindProc("Make"), drop = ours.Exec.FindProc("Drop");
  int64_t growth = 0;
  for (auto _ : state) {
    // The two readings enclose the Make call and nothing else. The second is taken while the
    // script's global A still holds the array, so Drop has to come after it.
    const int64_t before = ResidentBytes();
    if (!ours.Exec.CallProc(make, {})) std::abort();
    growth = ResidentBytes() - before;
    if (!ours.Exec.CallProc(drop, {})) std::abort();
    malloc_trim(0);  // what was freed leaves the process, so the next run touches fresh pages
  }
  // Reports the growth of the last iteration; main registers these benchmarks with exactly one.
  state.counters["resident_growth_MB"] = static_cast<double>(growth) / (1024.0 * 1024.0);
}

// ---- compile + first call of a set-up script against ~25 classes with 200 members ----

class TThing {
public:
  virtual ~TThing() = default;
  int Value = 0;
  void Reset(int V) { Value = V; }
  void Add(int V) { Value += V; }
  int Get() const { return Value; }
  void SetName(const std::string& S) { Name = S; }
  std::string Name;
  TThing* Child() { return this; }
};

// Each class has four methods and four properties, so 25 classes give the 200 members. The set-up
// script names TThing24, the last class, literally, so a different count needs a change in the
// script as well.
const int ClassCount = 25;

// The declaration texts of the interface, made once: a host declares literal texts.
struct TClassTexts {
  std::string Name, Ancestor;
  std::vector<std::string> Methods;
  std::vector<std::pair<std::string, std::string>> Properties;  // name, type
};
// Built on the first call and kept for the rest of the process, so that later compiles do not pay
// for putting the strings together.
const std::vector<TClassTexts>& InterfaceTexts() {
  static const std::vector<TClassTexts> texts = [] {
    std::vector<TClassTexts> all;
    // For k = 3 this gives TThing3 with ancestor TThing2, the methods Reset3, Add3, Get3 and
    // Rename3, and the properties Value3, Name3, Child3 (of type TThing3) and Count3. The number
    // in each member name keeps descendants from hiding inherited members, and ascending order
    // puts each ancestor before its descendant.
    for (int k = 0; k < ClassCount; ++k) {
      const std::string n = std::to_string(k), name = "TThing" + n;
      all.push_back({name, k == 0 ? "TObject" : "TThing" + std::to_string(k - 1),
                     {"Procedure Reset" + n + "( Value : Integer)", "Procedure Add" + n + "( Value : Integer)",
                      "Function Get" + n + " : Integer", "Procedure Rename" + n + "( const S : string)"},
                     {{"Value" + n, "Integer"}, {"Name" + n, "string"}, {"Child" + n, name}, {"Count" + n, "Integer"}}});
    }
    return all;
  }();
  return texts;
}

// The compiler's view of the interface. Names, parameter types and ancestors have to agree with
// what BindOne registers for the executor, so a member is added or changed in both places.
void DeclareInterface(TScriptCompiler& c) {
  DeclareScriptStandardClasses(c);
  for (const auto& cls : InterfaceTexts()) {
    TScriptClassDecl d = c.AddClass(cls.Name, cls.Ancestor);
    for (const auto& m : cls.Methods) d.AddMethod(m);
    // Access depends on the position in the list: 2 and 3 are Child and Count, for which BindOne
    // supplies a getter and no setter. Reordering the properties in InterfaceTexts means adjusting
    // these indices.
    for (size_t p = 0; p < cls.Properties.size(); ++p)
      d.AddProperty(cls.Properties[p].first, cls.Properties[p].second,
                    p == 2 || p == 3 ? TScriptPropertyAccess::ReadOnly : TScriptPropertyAccess::ReadWrite);
  }
}

// Gives every script class a C++ type of its own to be registered under. The types add no fields,
// so all state is in TThing. The ancestor chain exists only in the registered names; in C++ each
// of them derives directly from TThing.
template <int K>
struct TThingK : TThing {};

template <int K>
void BindOne(TScriptImporter& i) {
  // BindOne<3> registers "TThing3" under "TThing2" with the member names that InterfaceTexts
  // declares for k = 3. Child returns the very object it was asked on, and Count returns the class
  // number whatever the object, so Count15 is 15.
  const std::string k = std::to_string(K);
  i.Add<TThingK<K>>("TThing" + k, K == 0 ? "TObject" : "TThing" + std::to_string(K - 1))
      .Method("Reset" + k, [](TThingK<K>* t, int v) { t->Reset(v); })
      .Method("Add" + k, [](TThingK<K>* t, int v) { t->Add(v); })
      .Method("Get" + k, [](TThingK<K>* t) { return t->Get(); })
      .Method("Rename" + k, [](TThingK<K>* t, const std::string& s) { t->SetName(s); })
      .Property("Value" + k, [](TThingK<K>* t) { return t->Value; }, [](TThingK<K>* t, int v) { t->Value = v; })
      .Property("Name" + k, [](TThingK<K>* t) { return t->Name; }, [](TThingK<K>* t, const std::string& s) { t->Name = s; })
      .Property("Child" + k, [](TThingK<K>* t) { return t; })
      .Property("Count" + k, [](TThingK<K>*) { return K; });
}

// The fold over the comma operator runs strictly from left to right, so BindOne<0> comes first and
// every ancestor is registered before the class that names it.
template <int... K>
void BindAll(TScriptImporter& i, std::integer_sequence<int, K...>) {
  (BindOne<K>(i), ...);
}

// The most derived class, so a script typed with it reaches every member.
using TPiece = TThingK<ClassCount - 1>;

// All the numbered members act on the one Value and Name of the same object. Value goes 10, 15,
// 16, then 71 after adding Total = 55; 71 > 50 takes it to 21, Reset5 doubles it to 42 and Count15
// makes it 57. 57 mod 3 = 0 adds 1, giving 58; Name4 becomes '58', whose length 2 gives 60. Name13
// is not empty and adds 0, Count14 gives 74, and the last line sets 74 + 74 = 148. The opening
// Reset0 makes every call repeat this.
const char* const SetUpScript =
    "procedure OnSetUp(Piece: TThing24);\r\n"
    "var I, Total: Integer;\r\n"
    "begin\r\n"
    "  Piece.Reset0(10);\r\n"
    "  Piece.Add3(5);\r\n"
    "  Piece.Value7 := Piece.Get2 + 1;\r\n"
    "  Piece.Name12 := 'Skeleton';\r\n"
    "  Piece.Rename9(Piece.Name12 + ' Warrior');\r\n"
    "  Total := 0;\r\n"
    "  for I := 1 to 10 do\r\n"
    "    Total := Total + I;\r\n"
    "  Piece.Add20(Total);\r\n"
    "  if Piece.Get24 > 50 then\r\n"
    "    Piece.Add1(-50)\r\n"
    "  else\r\n"
    "    Piece.Add1(50);\r\n"
    "  Piece.Child5.Reset5(Piece.Value3 * 2);\r\n"
    "  Piece.Child10.Add10(Piece.Count15);\r\n"
    "  case Piece.Get0 mod 3 of\r\n"
    "    0: Piece.Add2(1);\r\n"
    "    1: Piece.Add2(2);\r\n"
    "  else\r\n"
    "    Piece.Add2(3);\r\n"
    "  end;\r\n"
    "  Piece.Rename4(IntToStr(Piece.Get4));\r\n"
    "  Piece.Value8 := Piece.Value8 + Length(Piece.Name4);\r\n"
    "  Piece.Add13(Ord(Piece.Name13 = ''));\r\n"
    "  Piece.Add14(Piece.Count14);\r\n"
    "  Piece.Reset22(Piece.Get21 + Piece.Get23);\r\n"
    "end;\r\n";

// Keeps one compiler and one importer for all iterations. The classes are bound once in the
// constructor, outside the timing, whereas they are declared from within Compile and so count as
// part of the measured work.
struct TSetUpHost {
  TScriptCompiler Compiler;
  TScriptImporter Importer;
  TSetUpHost() {
    Compiler.AllowNoBegin = true;
    Compiler.OnUses = [](TScriptCompiler& c, const std::string&) {
      DeclareInterface(c);
      return true;
    };
    BindScriptStandardClasses(Importer);
    // Expands to the class numbers 0 to 24, the same range that InterfaceTexts loops over.
    BindAll(Importer, std::make_integer_sequence<int, ClassCount>{});
  }
  // What a piece does when its script is used the first time: compile, load, call.
  size_t CompileAndCall(TScriptExec& exec, TPiece& piece) {
    if (!Compiler.Compile(SetUpScript)) {
      std::fprintf(stderr, "%s\n", Compiler.Messages()[0].Text().c_str());
      std::abort();
    }
    // A copy of its own, needed for the load and again at the end for the size that is returned.
    const std::string byteCode = Compiler.Output();
    // The executor is reused between iterations, so the previous script is dropped first. The
    // importer is then set again, before the load, in the same order as in TOurs.
    exec.Clear();
    exec.SetImporter(&Importer);
    if (!exec.LoadData(byteCode)) {
      std::fprintf(stderr, "%s\n", exec.ErrorText().c_str());
      std::abort();
    }
    // The lookup by name is timed here, unlike in TOurs, because it is part of a first use. The
    // piece is passed as a TPiece, the C++ type registered as TThing24, which is the parameter
    // type the script declares.
    if (!exec.CallProc(exec.FindProc("OnSetUp"), {ScriptObject(&piece)})) {
      std::fprintf(stderr, "%s\n", exec.ErrorText().c_str());
      std::abort();
    }
    return byteCode.size();
  }
};

void BM_SetUpCompileAndFirstCall(benchmark::State& state) {
  TSetUpHost host;
  TScriptExec exec;
  TPiece piece;
  size_t byteCode = 0;
  for (auto _ : state) byteCode = host.CompileAndCall(exec, piece);
  state.counters["bytecode_bytes"] = static_cast<double>(byteCode);
  // Read after the loop, so the executor's share is its memory with the script loaded and already
  // called once.
  state.counters["script_bytes"] = static_cast<double>(byteCode + exec.MemoryUse());
}

class TRatioReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> Times;   // per iteration, ns
  std::map<std::string, double> Growth;  // resident growth, MB (the largest run, or the median)
  // Collects the figures that main needs after the run. The key is the registered name alone, such
  // as "Ours/fib27", without suffixes like the iteration count, so main can rebuild it from the
  // table entry.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      // A plain run is taken as it is. Of the aggregates only the median may pass, otherwise the
      // mean or the standard deviation would overwrite the time under the same name.
      if (r.run_type == Run::RT_Aggregate ? r.aggregate_name == "median" : true)
        Times[r.run_name.function_name] = r.GetAdjustedRealTime();
      // Only the array benchmarks set this counter; other runs end here without creating an entry
      // in Growth.
      const auto g = r.counters.find("resident_growth_MB");
      // A new entry starts at 0 and the larger value wins, so a run whose resident size shrank is
      // recorded as 0 and not as a negative growth.
      if (g != r.counters.end() && (r.run_type == Run::RT_Iteration || r.aggregate_name == "median"))
        Growth[r.run_name.function_name] = std::max(Growth[r.run_name.function_name], g->second.value);
    }
    // The base class prints the usual table; without this call the run would show nothing but the
    // summaries from main.
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Benchmarks run in the order of registration, which puts the memory readings ahead of the
  // programs. The loop variable has to be a reference: its address is kept until the run, and a
  // copy would be gone by then.
  for (const auto& f : Footprints)
    benchmark::RegisterBenchmark((std::string("Memory/") + f.Name).c_str(), BM_ArrayFootprint, &f)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  for (const auto& p : Programs) {
    // Both sides of a pair use the same unit, because the ratio divides the reported figures
    // without converting them.
    benchmark::RegisterBenchmark((std::string("Ours/") + p.Name).c_str(), BM_Ours, &p)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("Lua/") + p.Name).c_str(), BM_Lua, &p)->Unit(benchmark::kMillisecond);
  }
  // Has no Lua counterpart and so takes no part in the ratios; its median over five repetitions is
  // read from the console table.
  benchmark::RegisterBenchmark("SetUp/compile_and_first_call", BM_SetUpCompileAndFirstCall)
      ->Unit(benchmark::kMicrosecond)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true);
  // Takes the library's own options, such as a name filter, out of the arguments, so it has to
  // come before the run.
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The limits are only text for the reader. Nothing below compares against them, and the exit
  // code is 0 whatever the ratios are.
  std::printf("\nratio ours/Lua (acceptance: <= 1.0, appending <= 0.1):\n");
  for (const auto& p : Programs) {
    // Uses find and not operator[], so a program left out by a filter is skipped and not entered
    // with a time of 0. A ratio needs both sides: 20 ms against Lua's 40 ms prints 0.500, meaning
    // ours takes half the time.
    const auto ours = reporter.Times.find(std::string("Ours/") + p.Name);
    const auto lua = reporter.Times.find(std::string("Lua/") + p.Name);
    if (ours != reporter.Times.end() && lua != reporter.Times.end() && lua->second > 0)
      std::printf("  %-20s %.3f\n", p.Name, ours->second / lua->second);
  }
  std::printf("resident growth of a script's 2,000,000-element array (acceptance: <= 4 MB):\n");
  for (const auto& f : Footprints) {
    // The same lookup for the arrays, again skipping those that did not run. The figure is already
    // in MB.
    const auto m = reporter.Growth.find(std::string("Memory/") + f.Name);
    if (m != reporter.Growth.end()) std::printf("  %-20s %.2f MB\n", f.Name, m->second);
  }
  benchmark::Shutdown();
  return 0;
}
