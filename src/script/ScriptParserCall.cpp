// Names in expressions, and the built-in routines the compiler expands itself (Length, Inc, Ord, ...)
// or calls as native code (IntToStr, Copy, Format, ...).
#include <cmath>
#include <cstring>

#include "ScriptFormatSettings.h"
#include "ScriptNatives.h"
#include "ScriptParser.h"

using namespace ScriptParse;

// Turns a name met while parsing into a TOperand, emitting code on the way when the name is a
// call. Identifier searches the scopes from the inside out and passes the symbol to SymbolOperand,
// which yields a register, constant, type or global operand, or goes on to a script, host, native
// or intrinsic call. Natives end in CallNative, which lays result and arguments out in a register
// window; intrinsics emit their own instructions or reach "!" natives through CallHelper. The
// current token on entry must be the one right after the name. Ctx is null outside a procedure, so
// paths that emit code depend on it.
TOperand TParser::Identifier(const std::string& name, const TToken& at, TType* routine) {
  const std::string up = UpperName(name);
  if (Ctx) {
    if (up == "INHERITED" && Ctx->Method) return Inherited(at);
    // Counts down so that the innermost "with" is asked first. The test comes before the decrement
    // because i is unsigned: with an empty list the loop ends at once instead of wrapping round.
    for (size_t i = Ctx->Withs.size(); i-- > 0;) {
      const TOperand& w = Ctx->Withs[i].Object;
      TClassType* members = w.Type->Class;
      if (w.Type->Kind == TTypeKind::Record) {
        for (size_t k = 0; k < w.Type->Fields.size(); ++k)
          if (UpperName(w.Type->Fields[k].Name) == up) {
            // A field of a "with" record becomes element k of the register that already holds the
            // record. The operand isn't marked as a temporary, so using it leaves that register to
            // the "with" statement, which still needs it for later names.
            TOperand e;
            e.Mode = TOperand::omElem;
            e.Type = w.Type->Fields[k].Type;
            e.Reg = w.Reg;
            e.ConstIndex = static_cast<int64_t>(k);
            e.Assignable = true;
            return e;
          }
      }
      bool field = false;
      // Records are left out here because their fields were already matched by the loop above.
      if (members && members->Script && !members->IsRecord)
        for (const TField& f : members->Fields->Fields) field = field || UpperName(f.Name) == up;
      // TObject's own members too: "with TFoo.Create do try ... finally Free; end".
      const bool builtIn = w.Type->Kind == TTypeKind::Class && (up == "FREE" || up == "CLASSNAME" || up == "CLASSTYPE");
      // The object is handed over as a register that isn't temporary (false), so MemberOf may use
      // it without releasing the object the "with" still holds.
      if (members && (field || builtIn || members->FindMethod(up) || members->FindProperty(up)))
        return MemberOf(RegOp(w.Type, w.Reg, false), name, at);
    }
    // Locals hide the members of Self, which hide globals of the same name.
    auto it = Ctx->Locals.find(up);
    // Parameters and local variables stop the search here, before generics, so a "<" after a
    // local's name stays a comparison.
    if (it != Ctx->Locals.end()) return SymbolOperand(it->second, name, up, at, routine);
    TOperand member;
    if (Ctx->Method && SelfMember(name, up, at, member)) return member;
  }
  // Only a name known as a generic turns "<" into the start of type arguments; after another name
  // it is left for the expression parser to read as "less than".
  if (Tok.Kind == TTok::Lt && FGenerics.count(up)) return GenericOperand(name, at, routine);
  const TSymbol* found = S.Find(up);
  // Expanded only when no symbol of that name was found, so a script that declares its own
  // FreeAndNil gets its own. The argument must be a designator of class type, because the variable
  // itself is to be set to nil as well as its object freed.
  if (!found && up == "FREEANDNIL" && Ctx) {
    Expect(TTok::LParen);
    const TToken objectAt = Here();
    TOperand object = Designator();
    if (!object.Type || object.Type->Kind != TTypeKind::Class) ErrorAt(objectAt, "Class type expected");
    Expect(TTok::RParen);
    return FreeObject(std::move(object), true, at);
  }
  // Reached only when the prefix isn't a symbol, so a script variable called Math keeps its
  // meaning and "Math.X" is then a member access on it.
  if (!found && Tok.Kind == TTok::Dot &&
      (up == "SYSTEM" || up == "SYSUTILS" || up == "MATH" || up == "STRUTILS" || up == "CLASSES")) {
    // A standard unit's name before one of its routines (Math.Max): the routine itself.
    Next();
    const TToken memberAt = Here();
    return Identifier(ExpectIdent(), memberAt, routine);
  }
  if (!found && up == "EXITCODE") found = &ExitCodeVariable();
  if (!found) ErrorAt(at, "Unknown identifier '" + name + "'");
  return SymbolOperand(*found, name, up, at, routine);
}

// ExitCode, the exit code a program ends with unless Halt gives another: a global of its own, made
// when a script first names it (one it declares itself is just a variable).
const TSymbol& TParser::ExitCodeVariable() {
  // The symbol is stored under its upper-case name, the form Identifier searches with. The
  // assignment yields the map's own entry, so the reference returned stays valid after the local
  // sym is gone.
  TSymbol sym{TSymbol::skGlobal};
  sym.Type = S.Types.Integer;
  sym.Index = G.AddGlobal(sym.Type);
  sym.Name = "ExitCode";
  FUsesExitCode = true;
  return S.Globals["EXITCODE"] = sym;
}

// What a name stands for in an expression. Outside a procedure (constant expressions) only constants
// and types may be named.
TOperand TParser::SymbolOperand(const TSymbol& s, const std::string& name, const std::string& up, const TToken& at,
                                TType* routine) {
  TOperand op;
  switch (s.Kind) {
    case TSymbol::skLocal:
      op = RegOp(s.Type, s.Index, false);
      // The register of a by-reference local holds a reference, not the value. This mode makes
      // reads and writes go through it; as a plain register operand the reference itself would be
      // taken for the value.
      if (s.ByRef) op.Mode = TOperand::omRefReg;
      op.Assignable = !s.ReadOnly;
      return op;
    case TSymbol::skConst:
      op.Mode = TOperand::omConst;
      op.Type = s.Type;
      op.K = s.Value;
      return op;
    case TSymbol::skType:
      op.Mode = TOperand::omTypeRef;
      op.Type = s.Type;
      return op;
    case TSymbol::skGlobal:
      if (!Ctx) ErrorAt(at, "Constant expression expected");
      // Where the procedure keeps globals in registers, a global of an unmanaged kind is used
      // through its home register. A negative home means it has none, and the code falls through
      // to the ordinary global operand below. Managed kinds don't take this path.
      if (Ctx->KeepsGlobals && !IsManagedKind(Cell(s.Type).Kind)) {
        const int home = B().Home(s.Index, Cell(s.Type));
        if (home >= 0) {
          op = RegOp(s.Type, home, false);
          op.Global = s.Index;  // a var argument refers to the global's own cell
          op.Assignable = !s.ReadOnly;
          return op;
        }
      }
      op.Mode = TOperand::omGlobal;
      op.Type = s.Type;
      op.Global = s.Index;
      op.Assignable = !s.ReadOnly;
      return op;
    case TSymbol::skProc:
      if (!Ctx) ErrorAt(at, "Constant expression expected");
      if (s.Overloads.size() > 1) return CallOverloaded(s, at, routine);
      // When the context wants a routine value and no "(" follows, the name stands for the routine
      // itself, unless the call's result is what fits the wanted type. Otherwise a bare name is a
      // call without arguments.
      if (routine && Tok.Kind != TTok::LParen && !CalledForItsResult(s.ProcInfo->Sig, routine))
        return RoutineValue(s.ProcInfo, at);
      return CallProc(s.ProcInfo, at);
    case TSymbol::skHostFunction:
      if (!Ctx) ErrorAt(at, "Constant expression expected");
      // Write and WriteLn get their special argument parsing only when the host's function has the
      // expected shape: no result and one String parameter. With another signature the name is
      // called like an ordinary host function.
      if ((up == "WRITELN" || up == "WRITE") && !s.Sig.Result && s.Sig.Params.size() == 1 &&
          s.Sig.Params[0].Type->Kind == TTypeKind::String)
        return WriteCall(s, at);
      return CallHost(TImport::Function, nullptr, s.Name, s.Sig, nullptr, at);
    case TSymbol::skIntrinsic:
      if (s.Intrinsic == TIntrinsic::FormatSetting) return SettingOperand(s.Index, at);
      if (s.Intrinsic == TIntrinsic::FormatSettings) {
        // FormatSettings isn't a value of its own here: a dot and a field name must follow. The
        // field is matched without regard to case and gives the same operand as the setting's bare
        // name, so both spellings reach the same setting.
        Expect(TTok::Dot);
        const TToken fieldAt = Here();
        const std::string field = ExpectIdent();
        for (int i = 0; i < TScriptFormatSettings::FieldCount; ++i)
          if (UpperName(TScriptFormatSettings::Fields[i].Name) == UpperName(field)) return SettingOperand(i, at);
        ErrorAt(fieldAt, "Unknown identifier '" + field + "'");
      }
      return IntrinsicCall(s.Intrinsic, at);
    case TSymbol::skNative: return NativeCall(up, at);
    default: ErrorAt(at, "Unknown identifier '" + name + "'");
  }
}

namespace {

// One letter of a native's signature as a script type. The case matters: CallNative reads a
// lower-case letter as a var parameter. 'I' is Int64 as a parameter, so that it takes both widths,
// but Integer as a result, while 'i' is Integer in either place. An unknown letter gives null.
TType* LetterType(TTypeTable& T, char c, bool result) {
  switch (c) {
    case 'F': case 'f': return T.Float;
    case 'S': case 's': return T.String;
    case 'C': return T.Char;
    case 'B': return T.Boolean;
    case 'L': return T.Int64;
    case 'W': return T.ConstArray;
    case 'I': return result ? T.Integer : T.Int64;
    case 'i': return T.Integer;
    default: return nullptr;
  }
}

}  // namespace

// Parses the arguments of a native routine and picks the table entry to call. The first entry with
// the name guides the parsing; the number of arguments then selects the overload, and some
// argument types divert the call to a "!" helper. The name must be in Natives, since chosen is
// used as an index without a further test.
TOperand TParser::NativeCall(const std::string& up, const TToken& at) {
  if (!Ctx) ErrorAt(at, "Constant expression expected");
  // Arguments first: overloads of one name differ in their number of parameters.
  std::vector<TOperand> args;
  std::vector<bool> brackets;
  const bool parens = Accept(TTok::LParen);
  int chosen = -1;
  for (int i = 0; i < NativeCount; ++i)
    if (up == Natives[i].Name) {
      chosen = i;
      break;
    }
  if (parens && Tok.Kind != TTok::RParen) {
    do {
      // An open array of const is built from "[...]" as soon as it is met.
      const size_t k = args.size() + 1;
      const char* sig = Natives[chosen].Signature;
      if (Tok.Kind == TTok::LBrack && k < std::strlen(sig) && sig[k] == 'W') {
        Next();
        args.push_back(ConstructArray(S.Types.ConstArray));
      } else {
        // The type of the constructor's elements is known only from the second argument, which
        // hasn't been parsed yet, so it is looked up ahead and left as a hint before Expression
        // runs.
        if (up == "INSERT" && k == 1 && Tok.Kind == TTok::LBrack) FSetHint = InsertTargetArray();
        args.push_back(Expression());
      }
    } while (Accept(TTok::Comma));
  }
  if (parens) Expect(TTok::RParen);
  // Dynamic arrays share the names Copy, Insert and Delete with the string natives. They are told
  // apart by type, so this has to wait until the arguments are parsed and must come before the
  // string versions' defaults and overload choice.
  if (up == "COPY" && !args.empty() && args[0].Type && args[0].Type->Kind == TTypeKind::DynArray)
    return CopyArray(args, at);
  if ((up == "INSERT" || up == "DELETE") && args.size() > 1) {
    const TOperand& arr = args[up == "INSERT" ? 1 : 0];
    if (arr.Type && arr.Type->Kind == TTypeKind::DynArray) return ArrayInsertDelete(up == "INSERT", args, at);
  }
  if (up == "COPY" && args.size() == 2) args.push_back(ConstOp(S.Types.Int64, INT32_MAX));  // to the end
  // An entry fits when its signature is one letter longer than the argument list, the extra letter
  // being the result. If none fits, chosen stays at the first entry and CallNative reports too few
  // or too many parameters.
  for (int i = chosen; i < NativeCount; ++i)  // overloads of a name differ in their number of parameters
    if (up == Natives[i].Name && std::strlen(Natives[i].Signature) == args.size() + 1) {
      chosen = i;
      break;
    }
  if (up == "STRINGREPLACE" && args.size() == 4) {  // the flags travel as their mask
    TOperand flags = Coerce(std::move(args[3]), S.Types.ReplaceFlags, nullptr);
    // A constant set has to be turned into an integer constant of its bits. A set computed at run
    // time is passed as it is and only relabelled Int64 on the next line.
    args[3] = flags.Mode == TOperand::omConst ? ConstOp(S.Types.Int64, ConstBits(flags).Mask()) : std::move(flags);
    args[3].Type = S.Types.Int64;
  }
  if (up == "FLOATTOSTR" && args.size() == 1 && args[0].Type == S.Types.Single)
    return CallHelper("!FLOATTOSTRSINGLE", std::move(args), at);
  if (up == "VAL" && args.size() == 3 && args[1].Type && args[1].Type->Kind == TTypeKind::Float)
    return CallHelper("!VALREAL", std::move(args), at);
  if (up == "VAL" && args.size() == 3 && args[1].Type && args[1].Type->Kind == TTypeKind::Int && args[1].Type != S.Types.Integer) {
    const TType* t = args[1].Type;
    args.push_back(ConstOp(S.Types.Integer, t->Wide && t->Convert == cvInt32 ? 7 : t->Convert));
    return CallHelper("!VALSIZED", std::move(args), at);
  }
  // A 64-bit value prints all its digits, a 32-bit one its 32 bits (negative values included).
  if (up == "SWAP" && args.size() == 1 && args[0].Type && args[0].Type->Kind == TTypeKind::Int) {
    TType* t = args[0].Type;
    // The width decides which halves change places. A constant from 0 to $FFFF counts as 2 bytes,
    // so Swap($1234) works on a Word; other values use the size of their type, and a one-byte type
    // is raised to 2.
    const int64_t size = args[0].Mode == TOperand::omConst && args[0].K.I >= 0 && args[0].K.I <= 0xFFFF ? 2 : std::max<int64_t>(SizeOfType(t), 2);
    args.push_back(ConstOp(S.Types.Integer, size));
    TOperand swapped = CallHelper("!SWAP", std::move(args), at);
    // The result takes the type that matches the width used: Int64 for 8 bytes, Word for 2, and
    // otherwise the argument's own type.
    return Coerce(std::move(swapped), size == 8 ? S.Types.Int64 : size == 2 ? S.Types.Word : t, nullptr);
  }
  // A QWord is kept in a signed cell, where values from 2^63 up are negative, so it needs the
  // unsigned helper to print properly.
  if (up == "INTTOSTR" && args.size() == 1 && args[0].Type == S.Types.QWord)
    return CallHelper("!UINTTOSTR", std::move(args), at);
  // Cardinal is excluded although it can be marked Wide: its value has only 32 bits, so it stays
  // with the ordinary routine.
  if (up == "INTTOHEX" && args.size() == 2 && args[0].Type && args[0].Type->Wide && args[0].Type != S.Types.Cardinal)
    return CallHelper("!INTTOHEX64", std::move(args), at);
  // The reals these give are Extended, as Free Pascal's; Sqrt keeps a real variable's own type.
  TType* real = nullptr;
  // A constant or an integer argument gives Extended; a real argument that isn't constant keeps
  // its type, so Sqrt of a Single variable is a Single.
  if (up == "SQRT" && args.size() == 1 && args[0].Type)
    real = args[0].Type->Kind == TTypeKind::Float && args[0].Mode != TOperand::omConst ? args[0].Type : S.Types.Extended;
  for (const char* name : {"INT", "FRAC", "EXP", "LN", "SIN", "COS", "ARCTAN", "POWER"})
    if (up == name) real = S.Types.Extended;
  TOperand result = CallNative(chosen, args, at);
  if (real && result.Type && result.Type->Kind == TTypeKind::Float) result = Coerce(std::move(result), real, nullptr);
  return result;
}

// Insert([1, 2], A, I): the dynamic array type of A, a variable named after the constructor, so the
// constructor builds elements of it; null when the second argument is not such a variable.
TType* TParser::InsertTargetArray() const {
  // Reads ahead on a copy of the lexer, so the parser's own position doesn't move. Depth starts at
  // 1 because the opening "[" is already the current token. For Insert([1, 2], A, I) the loop ends
  // after "]", and then a comma, a name and a comma must follow; A[0] or R.List fails at the last
  // of these and gives null.
  TLexer ahead = Lex;
  TToken t;
  for (int depth = 1; depth > 0;) {
    t = ahead.Next();
    if (t.Kind == TTok::Eof || t.Kind == TTok::Bad) return nullptr;
    if (t.Kind == TTok::LBrack || t.Kind == TTok::LParen) ++depth;
    if (t.Kind == TTok::RBrack || t.Kind == TTok::RParen) --depth;
  }
  if (ahead.Next().Kind != TTok::Comma || (t = ahead.Next()).Kind != TTok::Ident || ahead.Next().Kind != TTok::Comma)
    return nullptr;
  const std::string up = UpperName(t.Text);
  const TSymbol* s = nullptr;
  if (Ctx) {
    auto it = Ctx->Locals.find(up);
    if (it != Ctx->Locals.end()) s = &it->second;
  }
  if (!s) s = S.Find(up);
  if (!s || (s->Kind != TSymbol::skLocal && s->Kind != TSymbol::skGlobal) || !s->Type) return nullptr;
  // Open arrays are refused along with other types, so the hint is only ever a dynamic array type
  // whose variable can grow.
  return s->Type->Kind == TTypeKind::DynArray && !s->Type->Open ? s->Type : nullptr;
}

// SizeOf as Delphi lays values out: fields aligned to their own size (up to 8), records rounded up.
int64_t TParser::SizeOfType(const TType* t) const {
  switch (t->Kind) {
    case TTypeKind::Int:
      if (t->Convert == cvInt8 || t->Convert == cvUInt8) return 1;
      if (t->Convert == cvInt16 || t->Convert == cvUInt16) return 2;
      // Being Wide tells how a value is held, not its size: a 32-bit unsigned type may be Wide and
      // still counts 4 bytes.
      return t == S.Types.Int64 || t == S.Types.QWord || (t->Wide && t->Convert != cvUInt32) ? 8 : 4;
    case TTypeKind::Bool:
      return t->Wide ? 8 : t->Convert == cvInt32 ? 4 : t->Convert == cvInt16 ? 2 : 1;
    case TTypeKind::Char: return t->High > 255 ? 2 : 1;
    case TTypeKind::Enum: return t->High > 255 ? 2 : 1;
    case TTypeKind::Float: return t == S.Types.Single ? 4 : t == S.Types.Extended ? 10 : 8;
    case TTypeKind::String: return t->MaxLength > 0 ? t->MaxLength + 1 : 8;
    case TTypeKind::Variant: return 16;
    case TTypeKind::Pointer: return 8;
    case TTypeKind::Set: {  // the bytes from the lowest member's to the highest's; three take four
      if (!t->Elem) return 1;
      // Whole bytes between the lowest and the highest member, with the bounds limited to 0..255.
      // Members 0..20 give 20/8 - 0/8 + 1 = 3, which becomes 4; members 8..15 give 1 - 1 + 1 = 1.
      const int64_t bytes = std::min<int64_t>(t->Elem->High, 255) / 8 - std::max<int64_t>(t->Elem->Low, 0) / 8 + 1;
      return bytes == 3 ? 4 : bytes;
    }
    case TTypeKind::Array: return (t->High - t->Low + 1) * SizeOfType(t->Elem);
    case TTypeKind::Record: {
      int64_t size = 0, align = 1;
      for (const auto& f : t->Fields) {
        const int64_t fs = SizeOfType(f.Type);
        const bool aggregate = f.Type->Kind == TTypeKind::Record || f.Type->Kind == TTypeKind::Array ||
                               (f.Type->Kind == TTypeKind::Set && fs > 4);
        const int64_t a = aggregate ? 8 : std::min<int64_t>(fs, 8);
        const int64_t fa = t->Packed || a <= 1 ? 1 : a <= 2 ? 2 : a <= 4 ? 4 : 8;
        // Rounds the offset up to the field's alignment, then adds the field. Byte, Integer, Byte
        // runs 1, then 4 + 4 = 8, then 9, and the last step rounds to a multiple of 4, giving 12.
        // Packed keeps every alignment at 1, so the same fields take 6.
        size = (size + fa - 1) / fa * fa + fs;
        align = std::max(align, fa);
      }
      return (size + align - 1) / align * align;
    }
    default: return 8;
  }
}

// Copy(A [, Start [, Count]]) of a dynamic array: a new array of those elements.
TOperand TParser::CopyArray(std::vector<TOperand>& args, const TToken& at) {
  if (args.size() > 3) ErrorAt(at, "Too many actual parameters");
  TType* t = args[0].Type;
  const int src = Load(args[0]);
  const int dest = B().Temp(Cell(t));
  // The whole array is copied first and the copy is then cut to the range, so the source isn't
  // changed. Copy(A) needs no cut, and Copy(A, 2) uses INT32_MAX as its count, meaning up to the
  // end.
  B().Emit(OP_ACOPY, dest, src);
  FreeOp(args[0]);
  if (args.size() > 1) {
    TOperand start = Coerce(std::move(args[1]), S.Types.Int64, nullptr);
    TOperand count = args.size() > 2 ? Coerce(std::move(args[2]), S.Types.Int64, nullptr) : ConstOp(S.Types.Int64, INT32_MAX);
    const int rs = LoadTemp(start), rc = LoadTemp(count);
    B().Emit(OP_ACUT, dest, rs, rc);
    FreeOp(start);
    FreeOp(count);
  }
  return RegOp(t, dest, true);
}

// DecimalSeparator, FormatSettings.CurrencyString, ...: read and written through the executor's settings.
TOperand TParser::SettingOperand(int field, const TToken& at) {
  // Emits nothing: the operand only records which setting is meant, in ConstIndex, and its type.
  // SettingAccess produces the actual call that reads or writes it.
  if (!Ctx) ErrorAt(at, "Constant expression expected");
  TOperand op;
  op.Mode = TOperand::omSetting;
  op.ConstIndex = field;
  const TScriptFormatSettings::TKind kind = TScriptFormatSettings::Fields[field].Kind;
  op.Type = kind == TScriptFormatSettings::Char ? S.Types.Char : kind == TScriptFormatSettings::Text ? S.Types.String : S.Types.Byte;
  op.Assignable = true;
  return op;
}

// Reads the setting when value is null, otherwise writes *value, which is moved from. Both name
// tables are indexed by the field's Kind, so their order has to follow that enumeration. The call
// is reported at the previous token, as no position is passed in.
TOperand TParser::SettingAccess(const TOperand& setting, TOperand* value) {
  static const char* const readers[] = {"!SETTINGC", "!SETTINGS", "!SETTINGI"};
  static const char* const writers[] = {"!PUTSETTINGC", "!PUTSETTINGS", "!PUTSETTINGI"};
  const int kind = TScriptFormatSettings::Fields[setting.ConstIndex].Kind;
  std::vector<TOperand> args;
  args.push_back(ConstOp(S.Types.Integer, setting.ConstIndex));
  if (value) args.push_back(std::move(*value));
  return CallHelper(value ? writers[kind] : readers[kind], std::move(args), Prev);
}

// Calls a native by its exact table name, "!" included. The search has no end test, so the name
// must be present in Natives.
TOperand TParser::CallHelper(const char* name, std::vector<TOperand> args, const TToken& at) {
  int index = 0;
  while (std::strcmp(Natives[index].Name, name) != 0) ++index;
  return CallNative(index, args, at);
}

// Emits the call of one table entry. The signature string is turned into parameter types: letter 0
// is the result ('v' for none) and each later letter is a parameter. A signature "vsI" would mean
// no result, a var String and an Int64 by value.
TOperand TParser::CallNative(int chosen, std::vector<TOperand>& args, const TToken& at) {
  const TSourceAt position(*this, at);
  const TNative& n = Natives[chosen];
  if (std::strlen(n.Signature) != args.size() + 1)
    ErrorAt(at, args.size() + 1 < std::strlen(n.Signature) ? "Not enough actual parameters" : "Too many actual parameters");
  TSignature sig;
  if (n.Signature[0] != 'v') sig.Result = LetterType(S.Types, n.Signature[0], true);
  for (size_t k = 1; n.Signature[k]; ++k) {
    const char c = n.Signature[k];
    const bool byRef = c >= 'a' && c <= 'z';
    sig.Params.push_back(TParam{"", LetterType(S.Types, c, false), byRef ? TParamMode::Var : TParamMode::Value, c == 'W'});
  }
  std::vector<TCellType>& window = FWindow;
  window.clear();
  // Slot 0 is reserved even for a routine without a result, as an Integer, so that arguments begin
  // at slot 1 in both cases.
  window.push_back(Cell(sig.Result ? sig.Result : S.Types.Integer));
  for (const auto& p : sig.Params) {
    TCellType c = Cell(p.Type);
    // A var parameter's slot holds a reference to a cell of the parameter's kind, not the value,
    // so its cell type has to say so.
    if (p.Mode == TParamMode::Var) c = TCellType{TValueKind::Ref, c.Kind, c.Sub};
    window.push_back(c);
  }
  const int base = B().Window(window);
  // FWindow is a member that another CallNative would refill, so its size is saved before the
  // arguments are converted.
  const size_t slots = window.size();
  // Marks how many write-backs were already pending, so that the WriteBack after the call leaves
  // those of an enclosing call alone.
  const size_t copied = FWriteBacks.size();
  // A string[N] variable changed through a var parameter (Insert) is cut to N again afterwards.
  std::vector<TOperand> cut;
  // The targets are copied before ArgumentsInto gets hold of args. Only plain variables qualify: a
  // register that isn't temporary, a global or a var parameter.
  for (size_t k = 0; k < args.size(); ++k)
    if (n.Signature[k + 1] == 's' && args[k].Type && args[k].Type->MaxLength > 0 && !args[k].Temp &&
        (args[k].Mode == TOperand::omReg || args[k].Mode == TOperand::omGlobal || args[k].Mode == TOperand::omRefReg))
      cut.push_back(args[k]);
  ArgumentsInto(sig, base, 1, &args, at);
  B().Emit(OP_CALLN, base, chosen);
  // The argument slots are given back, but base is kept because it holds the result.
  for (size_t k = 1; k < slots; ++k) B().FreeCleared(base + static_cast<int>(k));
  WriteBack(copied);
  for (TOperand& target : cut) {
    // Runs after WriteBack, when the variable has its new text. The copy is relabelled as an
    // unlimited String so that converting it back to string[N] does the cutting; with the type
    // left alone there would be no conversion to make.
    TOperand text = target;
    text.Type = S.Types.String;
    Store(target, Coerce(std::move(text), target.Type, nullptr));
  }
  if (!sig.Result) {
    B().Free(base);
    return NoValue();
  }
  return RegOp(sig.Result, base, true);
}

// Expands one intrinsic. Routines that may stand without parentheses, or read their arguments in
// their own way, are handled first and return. The others share the code that takes "(" and the
// first argument, then the switch, then the closing ")" at the end; a case that returns from
// inside the switch must take the ")" itself.
TOperand TParser::IntrinsicCall(TIntrinsic which, const TToken& at) {
  if (which == TIntrinsic::Break || which == TIntrinsic::Continue) {
    if (!Ctx) ErrorAt(at, "Statement expected");
    Leave(which == TIntrinsic::Break ? TLeave::Break : TLeave::Continue, at);
    return NoValue();
  }
  if (which == TIntrinsic::Exit) {
    if (!Ctx) ErrorAt(at, "Statement expected");
    if (Accept(TTok::LParen)) {
      if (!Ctx->Proc || !Ctx->Proc->Sig.Result) ErrorAt(at, "Exit with a value outside a function");
      // A function's result lives in register 0, so Exit(X) stores X there and then leaves as a
      // plain Exit does.
      TOperand result = RegOp(Ctx->Proc->Sig.Result, 0, false);
      result.Assignable = true;
      Store(result, ValueFor(result.Type));
      Expect(TTok::RParen);
    }
    Leave(TLeave::Exit, at);
    return NoValue();
  }
  if (which == TIntrinsic::Random) return NativeCall("RANDOM", at);
  if (which == TIntrinsic::DefaultEquals || which == TIntrinsic::DefaultLess) return DefaultComparison(which, at);
  if (which == TIntrinsic::DefaultHash) return DefaultHash(at);
  if (which == TIntrinsic::Assert) {  // Assert(Condition [, Message]): raises when the condition is false
    if (!Ctx) ErrorAt(at, "Statement expected");
    Expect(TTok::LParen);
    if (!Lex.Directives().Switch('C')) {  // {$C-} or {$ASSERTIONS OFF}: the call is left out
      // The arguments are passed over by counting parentheses, so nothing in them is evaluated or
      // looked up. Depth starts at 1 for the "(" already taken, and the loop's Next also takes the
      // matching ")". At the end of the source, Expect reports the missing one.
      for (int depth = 1; depth > 0; Next()) {
        if (Tok.Kind == TTok::Eof) Expect(TTok::RParen);
        depth += Tok.Kind == TTok::LParen ? 1 : Tok.Kind == TTok::RParen ? -1 : 0;
      }
      return NoValue();
    }
    std::vector<size_t> holds;
    // A true condition jumps past everything emitted from here to PatchListHere, so the message
    // expression is evaluated only when the assertion fails.
    CondJump(Expression(), true, holds, at);
    std::vector<TOperand> args;
    if (Accept(TTok::Comma)) {
      args.push_back(Coerce(Expression(), S.Types.String, nullptr));
    } else {
      TOperand text = ConstOp(S.Types.String, 0);
      text.K.S = "Assertion failed";
      args.push_back(std::move(text));
    }
    Expect(TTok::RParen);
    CallHelper("!ASSERTFAILED", std::move(args), at);
    B().PatchListHere(holds);
    return NoValue();
  }
  if (which == TIntrinsic::Read || which == TIntrinsic::ReadLn) return ReadCall(at);
  if (which == TIntrinsic::Eof || which == TIntrinsic::Eoln) {  // [(Input)]: a script's input is at its end
    if (Accept(TTok::LParen)) {
      if (!StandardFileFollows(true)) Error("Input expected: a script reads only its input");
      Next();
      Expect(TTok::RParen);
    }
    return ConstOp(S.Types.Boolean, 1);
  }
  if (which == TIntrinsic::Flush) {  // Flush [(Output)]: the host's output routine writes at once
    if (!Ctx) ErrorAt(at, "Statement expected");
    if (Accept(TTok::LParen)) {
      if (!StandardFileFollows(false)) Error("Output expected: a script writes only to its output");
      Next();
      Expect(TTok::RParen);
    }
    return NoValue();
  }
  if (which == TIntrinsic::Halt) {  // Halt [(ExitCode)]: the run ends without error, with that exit code (0)
    if (!Ctx) ErrorAt(at, "Statement expected");
    TOperand code = ConstOp(S.Types.Integer, 0);
    if (Accept(TTok::LParen)) {
      code = Expression();
      if (!IsIntLike(code.Type)) ErrorAt(at, "Incompatible types");
      Expect(TTok::RParen);
    }
    B().Emit(OP_HALTC, LoadTemp(code));
    FreeOp(code);
    return NoValue();
  }
  if (which == TIntrinsic::Str) {
    if (!Ctx) ErrorAt(at, "Statement expected");
    return StrCall(at);
  }
  Expect(TTok::LParen);
  // Has to be set before the argument is parsed: Assigned asks about a procedural value itself,
  // not about what calling it would return. The other routines clear the wish.
  FWantRoutine = which == TIntrinsic::Assigned ? S.Types.Nil : nullptr;
  // Remembers where the code stands, so that whatever the argument emits can be dropped again once
  // its type is known.
  const size_t typeOnly = which == TIntrinsic::SizeOf && Ctx ? B().Mark() : 0;  // SizeOf runs nothing
  TOperand a = Expression();
  TOperand result = NoValue();
  TTypeTable& T = S.Types;
  auto intOf = [&](TType* t) { return t->Wide ? T.Int64 : T.Integer; };
  switch (which) {
    case TIntrinsic::Length:
    case TIntrinsic::High:
    case TIntrinsic::Low: {
      TType* t = a.Type;
      // High and Low take a variable as well as a type name and give a constant of that ordinal
      // type. Length of a type name is an error, but Length of a Char value goes on to the string
      // code below.
      if (t->IsOrdinal() && (a.Mode == TOperand::omTypeRef || which != TIntrinsic::Length)) {
        if (which == TIntrinsic::Length) ErrorAt(at, "Incompatible types");
        // High(QWord) has all 64 bits set (the cell is signed, the type's range stops at High(Int64)).
        const int64_t high = t == T.QWord ? -1 : IsSizedBool(t) ? -1 : t->High;
        result = ConstOp(t, which == TIntrinsic::High ? high : t->Low);
        FreeOp(a);
        break;
      }
      if (t->Kind == TTypeKind::Array) {
        // The bounds are part of the type, so no code is needed: for array[3..7], Length is 5,
        // High is 7 and Low is 3. High and Low have the index type, so an array indexed by an
        // enumeration gives its members.
        const int64_t v = which == TIntrinsic::Length ? t->High - t->Low + 1 : which == TIntrinsic::High ? t->High : t->Low;
        result = ConstOp(which == TIntrinsic::Length ? T.Integer : (t->IndexType ? t->IndexType : T.Integer), v);
        FreeOp(a);
        break;
      }
      if (which != TIntrinsic::Length && t->Kind == TTypeKind::String && t->MaxLength > 0) {  // string[N]: 0..N
        result = ConstOp(T.Integer, which == TIntrinsic::High ? t->MaxLength : 0);
        FreeOp(a);
        break;
      }
      if (which == TIntrinsic::Low && (t->Kind == TTypeKind::DynArray || t->Kind == TTypeKind::String)) {
        result = ConstOp(T.Integer, t->Kind == TTypeKind::String ? 1 : 0);
        FreeOp(a);
        break;
      }
      if (a.Mode == TOperand::omTypeRef) ErrorAt(at, "Incompatible types");
      if (which == TIntrinsic::Length && IsCharPointer(t)) t = (a = Coerce(std::move(a), T.String, nullptr)).Type;
      if (t->Kind == TTypeKind::String || t->Kind == TTypeKind::Char) {
        if (a.Mode == TOperand::omConst) {
          result = ConstOp(T.Integer, t->Kind == TTypeKind::Char ? 1 : static_cast<int64_t>(a.K.S.size()));
          break;
        }
        // A Char is made a string so that one instruction serves both. High of a string also ends
        // here, since with positions counted from 1 the last one equals the length.
        a = Coerce(std::move(a), T.String, nullptr);
        const int r = Load(a);
        FreeOp(a);
        const int reg = B().Temp(Cell(T.Integer));
        B().Emit(OP_SLEN, reg, r);
        result = RegOp(T.Integer, reg, true);
        break;
      }
      if (t->Kind != TTypeKind::DynArray && t->Kind != TTypeKind::ConstArray) ErrorAt(at, "Incompatible types");
      const int r = Load(a);
      FreeOp(a);
      const int reg = B().Temp(Cell(T.Integer));
      B().Emit(OP_ALEN, reg, r);
      // High is the length minus one, so an empty array gives -1. The casts put the negative step
      // into the instruction's unsigned 16-bit operand as its two's complement.
      if (which == TIntrinsic::High) B().Emit(OP_ADDK, reg, reg, static_cast<uint16_t>(static_cast<int16_t>(-1)));
      result = RegOp(T.Integer, reg, true);
      break;
    }
    case TIntrinsic::SetLength: {
      Expect(TTok::Comma);
      TOperand n = Coerce(Expression(), T.Int64, nullptr);
      if (a.Type->Kind == TTypeKind::String) {
        std::vector<TOperand> args;
        args.push_back(std::move(a));
        args.push_back(std::move(n));
        // The closing parenthesis is taken here because this case returns without reaching the
        // shared one at the end.
        Expect(TTok::RParen);
        return CallHelper("!SETLENGTH", std::move(args), at);
      }
      if (a.Type->Kind != TTypeKind::DynArray || a.Type->Open) ErrorAt(at, "Incompatible types");
      if (!a.Assignable) ErrorAt(at, "Variable required");
      const int rn = LoadTemp(n);
      std::vector<int> rows;  // the lengths of the inner dimensions: SetLength(A, 3, 4)
      std::vector<TOperand> inner;
      // The inner lengths are all evaluated before the array is resized, so an expression that
      // uses the array still sees its old size.
      while (Accept(TTok::Comma)) {
        inner.push_back(Coerce(Expression(), T.Int64, nullptr));
        rows.push_back(LoadTemp(inner.back()));
      }
      if (a.Mode == TOperand::omReg) {
        B().Emit(OP_SETLEN, a.Reg, rn);
        if (!rows.empty()) SetLengthRows(a.Reg, a.Type, rows, 0, at);
      } else {
        // An array that isn't in a register is loaded, resized and stored back. The copy used for
        // loading has its temporary flags cleared, because releasing the object or index registers
        // now would leave Store(a) without them.
        TOperand rd = a;
        rd.Temp = rd.IndexTemp = false;
        const int t = LoadTemp(rd);
        B().Emit(OP_SETLEN, t, rn);
        if (!rows.empty()) SetLengthRows(t, a.Type, rows, 0, at);
        Store(a, RegOp(a.Type, t, false));
        B().Free(t);
      }
      for (TOperand& r : inner) FreeOp(r);
      FreeOp(n);
      FreeOp(a);
      break;
    }
    case TIntrinsic::Inc:
    case TIntrinsic::Dec:
    case TIntrinsic::Include:
    case TIntrinsic::Exclude: {
      const bool set = which == TIntrinsic::Include || which == TIntrinsic::Exclude;
      if (!set && a.Type->Kind == TTypeKind::Pointer && a.Mode != TOperand::omTypeRef) {
        PointerIncDec(std::move(a), which == TIntrinsic::Dec, at);
        break;
      }
      if (set ? a.Type->Kind != TTypeKind::Set : !a.Type->IsOrdinal()) ErrorAt(at, "Ordinal type required");
      // Characters of strings and properties can be assigned to, but they have no variable that
      // could be changed in place, so they are refused here.
      if (!a.Assignable || a.Mode == TOperand::omStrChar || a.Mode == TOperand::omProp) ErrorAt(at, "Variable required");
      TOperand amount = ConstOp(T.Integer, 1);
      if (set || Tok.Kind == TTok::Comma) {
        Expect(TTok::Comma);
        amount = Expression();
      }
      // Inc/Dec of an Integer or Int64 var parameter by a small constant: one instruction through the reference
      // (an Integer's wrapping is checked under {$R+}, so not there).
      if (!set && a.Mode == TOperand::omRefReg &&
          (a.Type == T.Int64 || (a.Type == T.Integer && !Lex.Directives().Switch('R'))) &&
          amount.Mode == TOperand::omConst && amount.Type->Kind == TTypeKind::Int) {
        // Dec becomes adding the negated amount. The negation goes through unsigned arithmetic
        // because negating the lowest Int64 directly would overflow.
        const int64_t step = which == TIntrinsic::Inc ? amount.K.I : static_cast<int64_t>(0 - static_cast<uint64_t>(amount.K.I));
        // The instruction has room for a 16-bit step only, -32768..32767. Inc(X, 40000) therefore
        // goes on to the general path below.
        if (Fits16(step)) {
          B().Emit(a.Type == T.Int64 ? OP_RADDLK : OP_RADDK, a.Reg, static_cast<uint16_t>(static_cast<int16_t>(step)));
          FreeOp(a);
          break;
        }
      }
      // The variable is used twice, for reading and for storing. The reading copy gives up its
      // temporary flags so that its registers survive until the Store; a itself releases them at
      // the end.
      TOperand rd = a;
      rd.Temp = rd.IndexTemp = false;
      TOperand v;
      if (set) {
        v = SetWith(std::move(rd), std::move(amount), which == TIntrinsic::Include);
      } else {
        if (!amount.Type->IsOrdinal() || amount.Type->Kind != TTypeKind::Int) ErrorAt(at, "Ordinal type required");
        // Enumerations, characters and booleans are counted as Integer and then cast back to their
        // own type. The range check comes before the cast, while the value still shows that it has
        // left the type's bounds.
        rd.Type = a.Type->Kind == TTypeKind::Int ? a.Type : T.Integer;
        v = Binary(which == TIntrinsic::Inc ? TTok::Plus : TTok::Minus, std::move(rd), std::move(amount), at);
        CheckRange(v, a.Type);
        v = Cast(a.Type, std::move(v));
      }
      // If the result was computed into a temporary, the builder may let that instruction write
      // straight into the variable's register, which saves a move. When it declines, the value is
      // stored in the usual way.
      if (a.Mode == TOperand::omReg && v.Mode == TOperand::omReg && v.Temp && B().Retarget(v.Reg, a.Reg)) {
        FreeOp(v);
      } else {
        Store(a, std::move(v));
      }
      FreeOp(a);
      break;
    }
    case TIntrinsic::Ord:
      if (!a.Type->IsOrdinal()) ErrorAt(at, "Ordinal type required");
      // Ordinals are already held as integers, so only the type changes and nothing is emitted. A
      // constant carries its type a second time in K, and both must agree.
      result = a;
      result.Type = intOf(a.Type);
      if (result.Mode == TOperand::omConst) result.K.Type = result.Type;
      break;
    case TIntrinsic::Chr:
      if (a.Type->Kind != TTypeKind::Int) ErrorAt(at, "Incompatible types");
      CheckRange(a, T.Char);
      result = Cast(T.Char, std::move(a));
      break;
    case TIntrinsic::Succ:
    case TIntrinsic::Pred: {
      if (!a.Type->IsOrdinal()) ErrorAt(at, "Ordinal type required");
      TType* t = a.Type;
      a.Type = t->Kind == TTypeKind::Int ? t : T.Integer;
      TOperand v = Binary(which == TIntrinsic::Succ ? TTok::Plus : TTok::Minus, std::move(a), ConstOp(T.Integer, 1), at);
      // Only constants of types other than integers are checked here: Succ(True) would be 2, above
      // Boolean's High of 1, and is refused while compiling.
      if (v.Mode == TOperand::omConst && t->Kind != TTypeKind::Int && (v.K.I < t->Low || v.K.I > t->High))
        ErrorAt(at, "Constant expression violates subrange bounds");
      result = Cast(t, std::move(v));
      break;
    }
    case TIntrinsic::Assigned: {
      if (a.Type->Kind != TTypeKind::Class && a.Type->Kind != TTypeKind::Nil && a.Type->Kind != TTypeKind::Proc &&
          a.Type->Kind != TTypeKind::Pointer)
        ErrorAt(at, "Incompatible types");
      result = Compare(TTok::Ne, std::move(a), ConstOp(T.Nil, 0), at);
      break;
    }
    case TIntrinsic::Abs:
    case TIntrinsic::Sqr:
    case TIntrinsic::Odd: {
      if (a.Type->Kind == TTypeKind::Float || (which != TIntrinsic::Odd && a.Type->Kind == TTypeKind::Int)) {
      } else if (!(which == TIntrinsic::Odd && a.Type->Kind == TTypeKind::Int)) {
        ErrorAt(at, "Incompatible types");
      }
      if (which == TIntrinsic::Odd) {
        if (a.Mode == TOperand::omConst) {
          result = ConstOp(T.Boolean, a.K.I & 1);
          break;
        }
        // The value "and 1" is 0 or 1, which is exactly False or True, so relabelling it as
        // Boolean is enough.
        TOperand v = Binary(TTok::kwAND, std::move(a), ConstOp(T.Integer, 1), at);
        v.Type = T.Boolean;
        result = v;
        break;
      }
      if (a.Mode == TOperand::omConst) {
        if (a.Type->Kind == TTypeKind::Float) {  // folded in Extended
          result = a;
          result.K.F = which == TIntrinsic::Abs ? std::fabs(a.K.F) : a.K.F * a.K.F;
          result.Type = result.K.Type = T.Extended;
        } else {
          result = Binary(TTok::Star, a, a, at);
          // The negation is done on the unsigned value, so that Abs of the lowest Int64 doesn't
          // overflow inside the compiler.
          if (which == TIntrinsic::Abs)
            result = ConstOp(a.Type, a.K.I < 0 ? static_cast<int64_t>(0 - static_cast<uint64_t>(a.K.I)) : a.K.I);
        }
        break;
      }
      // Works on a temporary, since Abs negates in place and would otherwise change the variable.
      // For Sqr, x isn't marked temporary because it is both factors; the register is released
      // through a afterwards.
      const int r = LoadTemp(a);
      TOperand x = RegOp(a.Type, r, false);
      if (which == TIntrinsic::Sqr) {
        result = Binary(TTok::Star, x, x, at);
        FreeOp(a);
      } else if (a.Type->Kind == TTypeKind::Float) {
        std::vector<TOperand> args;
        TType* t = a.Type;
        args.push_back(std::move(a));
        result = CallHelper("!ABSF", std::move(args), at);
        result.Type = t;
      } else {
        TType* t = intOf(a.Type);
        // Jumps over the negation when the value is zero or more. For -5 the jump isn't taken and
        // the register becomes 5.
        const size_t skip = B().Emit(OP_JGEK, r, 0);
        B().Emit(t->Wide ? OP_NEGL : OP_NEG, r, r);
        B().PatchHere(skip);
        result = RegOp(t, r, true);
      }
      break;
    }
    case TIntrinsic::Min:
    case TIntrinsic::Max: {
      Expect(TTok::Comma);
      TOperand b = Expression();
      if (!(a.Type->Kind == TTypeKind::Int || a.Type->Kind == TTypeKind::Float) ||
          !(b.Type->Kind == TTypeKind::Int || b.Type->Kind == TTypeKind::Float))
        ErrorAt(at, "Incompatible types");
      if (a.Type->Kind == TTypeKind::Float || b.Type->Kind == TTypeKind::Float) {
        std::vector<TOperand> args;
        args.push_back(std::move(a));
        args.push_back(std::move(b));
        result = CallHelper(which == TIntrinsic::Min ? "!MINF" : "!MAXF", std::move(args), at);
        break;
      }
      TType* t = ArithType(a.Type, b.Type);
      if (a.Mode == TOperand::omConst && b.Mode == TOperand::omConst) {
        result = ConstOp(t, which == TIntrinsic::Min ? std::min(a.K.I, b.K.I) : std::max(a.K.I, b.K.I));
        break;
      }
      // Both sides get their common type, and the first is copied to a fresh register that will be
      // the result. For Max of 3 and 7 the register starts as 3, the jump on ">=" isn't taken, and
      // the move makes it 7.
      a.Type = t;
      b.Type = t;
      const int reg = B().Temp(Cell(t));
      LoadInto(a, reg);
      const int rb = Load(b);
      const size_t keep = B().EmitJump(which == TIntrinsic::Min ? OP_JLE : OP_JGE, reg, rb);
      B().Emit(OP_MOV, reg, rb);
      B().PatchHere(keep);
      FreeOp(b);
      result = RegOp(t, reg, true);
      break;
    }
    case TIntrinsic::SizeOf:
      if (a.Mode == TOperand::omConst && (a.Type == T.Integer || a.Type == T.Int64)) {
        // An integer constant has the smallest type that holds it: SizeOf($FF) is 1, SizeOf($FFFF) 2.
        const int64_t v = a.K.I;
        result = ConstOp(T.Integer, v >= -128 && v <= 255 ? 1 : v >= -32768 && v <= 65535 ? 2
                                    : v >= INT32_MIN && v <= int64_t{UINT32_MAX} ? 4 : 8);
        break;
      }
      result = ConstOp(T.Integer, SizeOfType(a.Type));
      FreeOp(a);
      // Only the type mattered: the code the argument emitted is taken back, so SizeOf(F(X)) never
      // calls F.
      if (Ctx) B().Rewind(typeOnly);
      break;
    case TIntrinsic::New:
    case TIntrinsic::Dispose:
    case TIntrinsic::GetMem:
    case TIntrinsic::FreeMem:
      if (!Ctx) ErrorAt(at, "Statement expected");
      result = NewOrDispose(which, std::move(a), at);
      break;
    case TIntrinsic::Addr: result = AddressOfVariable(std::move(a), at); break;
    case TIntrinsic::UniqueString: {  // SetLength to its own length: a string no one else holds
      if (!Ctx) ErrorAt(at, "Statement expected");
      if (a.Type->Kind != TTypeKind::String || !a.Assignable) ErrorAt(at, "Variable required");
      TOperand text = a;
      // The variable is read for its length here and passed again as the var argument below, so
      // this first use must not release its registers.
      text.Temp = text.IndexTemp = false;
      const int s = Load(text);
      const int n = B().Temp(Cell(T.Int64));
      B().Emit(OP_SLEN, n, s);
      FreeOp(text);
      std::vector<TOperand> args;
      args.push_back(std::move(a));
      args.push_back(RegOp(T.Int64, n, true));
      Expect(TTok::RParen);
      return CallHelper("!SETLENGTH", std::move(args), at);
    }
    case TIntrinsic::StrLen:
    case TIntrinsic::StrPas: {
      if (!IsCharPointer(a.Type) && !IsStringLike(a.Type)) ErrorAt(at, "Incompatible types");
      // For StrPas the conversion to String is the whole work; StrLen goes on to measure the
      // converted text.
      result = Coerce(std::move(a), T.String, nullptr);
      if (which == TIntrinsic::StrPas) break;
      const int r = Load(result);
      FreeOp(result);
      const int reg = B().Temp(Cell(T.Integer));
      B().Emit(OP_SLEN, reg, r);
      result = RegOp(T.Integer, reg, true);
      break;
    }
    case TIntrinsic::Default: {
      TType* t = a.Type;
      if (a.Mode != TOperand::omTypeRef) ErrorAt(at, "Type identifier expected");
      // A value array needs real storage of its own, built from its run-time type, so it can't be
      // a constant like the simple types below. Default of a class is given as Nil, not as a
      // constant of that class.
      if (t->IsValueArray()) {
        const int reg = B().Temp(Cell(t));
        B().Emit(OP_NEWARR, reg, G.RuntimeType(t));
        result = RegOp(t, reg, true);
      } else if (t->Kind == TTypeKind::DynArray && !t->Open) {  // nil, the empty array
        const int reg = B().Temp(Cell(t));
        B().Emit(OP_CLR, reg);
        result = RegOp(t, reg, true);
      } else if (t->IsOrdinal() || t->Kind == TTypeKind::Float || t->Kind == TTypeKind::String ||
                 t->Kind == TTypeKind::Class || t->Kind == TTypeKind::Set || t->Kind == TTypeKind::Proc ||
                 t->Kind == TTypeKind::Pointer) {
        result = ConstOp(t->Kind == TTypeKind::Class ? T.Nil : t, 0);
      } else {
        ErrorAt(at, "Incompatible types");
      }
      break;
    }
    case TIntrinsic::Move: {
      Expect(TTok::Comma);
      TOperand dest = Expression();
      Expect(TTok::Comma);
      MoveCall(std::move(a), std::move(dest), Expression(), at);
      break;
    }
    case TIntrinsic::FillChar: {
      Expect(TTok::Comma);
      TOperand count = Expression();
      Expect(TTok::Comma);
      FillChar(std::move(a), std::move(count), Expression(), at);
      break;
    }
    case TIntrinsic::Slice: {
      // Slice(A, Count): the first Count elements, for an open array parameter (as a copy).
      TType* t = a.Type;
      if (t->Kind != TTypeKind::Array && t->Kind != TTypeKind::DynArray) ErrorAt(at, "Incompatible types");
      Expect(TTok::Comma);
      TOperand count = Coerce(Expression(), T.Int64, nullptr);
      // The result has a new dynamic array type with the same elements, so fixed and dynamic
      // arrays are treated alike. The copy is cut from element 0: Slice(A, 2) keeps elements 0 and
      // 1.
      TType* open = T.New(TTypeKind::DynArray);
      open->Elem = t->Elem;
      const int src = a.Mode == TOperand::omReg ? a.Reg : LoadTemp(a);
      const int dest = B().Temp(Cell(open));
      B().Emit(OP_ACOPY, dest, src);
      FreeOp(a);
      TOperand start = ConstOp(T.Int64, 0);
      const int rs = LoadTemp(start), rc = LoadTemp(count);
      B().Emit(OP_ACUT, dest, rs, rc);
      FreeOp(start);
      FreeOp(count);
      result = RegOp(open, dest, true);
      break;
    }
    case TIntrinsic::Concat:
      result = std::move(a);
      while (Accept(TTok::Comma)) {
        // Concat(A, B, C) is built as (A + B) + C. The type reached so far is offered as a hint
        // before the next argument is parsed, which matters for one written in brackets. A single
        // argument is returned as it is, after the type check below.
        HintSet(result);
        result = Binary(TTok::Plus, std::move(result), Expression(), at);
      }
      if (!ScriptParse::IsStringLike(result.Type) && result.Type->Kind != TTypeKind::DynArray) ErrorAt(at, "Incompatible types");
      break;
    case TIntrinsic::CharInSet:
      if (a.Type->Kind != TTypeKind::Char) ErrorAt(at, "Incompatible types");
      Expect(TTok::Comma);
      result = SetContains(std::move(a), Expression());
      break;
    default: ErrorAt(at, "Unknown routine");
  }
  // Shared by the cases that leave the switch with break, so they must stop with the closing
  // parenthesis as the current token.
  Expect(TTok::RParen);
  return result;
}
