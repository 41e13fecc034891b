/*
 * Decides which parts of a script's text are compiled, and keeps the symbols and switches that the
 * decision depends on. Directives met in compiled text go through Apply and those met in skipped
 * text through Skipped, so the caller must follow the last Go or Skip it was given. Open
 * conditionals form a chain of frames, innermost first. {$IF} expressions are computed by a small
 * recursive-descent parser whose failures are thrown inside and come out as an Error result.
 * Copies of the state share the symbol list and the frames, so a change builds a new one instead
 * of editing in place.
 */
#include "ScriptDirectives.h"

#include <algorithm>

#include "ScriptLexer.h"
#include "ScriptLimits.h"

namespace {

// Changes ASCII letters only, whatever the locale; other bytes stay as they are. Symbols,
// directive names and names in expressions pass through here, which is what makes them
// case-insensitive.
std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return u;
}

// Digits count at the start of a name too, so TakeName reads 8 in {$ALIGN 8} as a name.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s[0] == ' ' || s[0] == '\t' || s[0] == '\r' || s[0] == '\n')) s.remove_prefix(1);
  return s;
}

std::string_view Trim(std::string_view s) {
  s = TrimLeft(s);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// 'text' of {$MESSAGE}: without its quotes, '' read as one.
std::string Unquoted(std::string_view s) {
  s = Trim(s);
  // Text not quoted at both ends is returned as it stands. The length test keeps a lone quote from
  // serving as both the opening and the closing one.
  if (s.size() < 2 || s.front() != '\'' || s.back() != '\'') return std::string(s);
  std::string text;
  // Stops before the closing quote, so s[i + 1] stays in range. For 'it''s' the loop copies i and
  // t, copies the first inner quote, steps over the second and copies s, giving it's.
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    text += s[i];
    if (s[i] == '\'' && s[i + 1] == '\'') ++i;
  }
  return text;
}

// The leading name of TEXT; TEXT keeps what follows it.
std::string TakeName(std::string_view& text) {
  // The result is empty when no name character follows the blanks; TEXT has then lost its leading
  // blanks and nothing else. Callers test for the empty name.
  text = TrimLeft(text);
  size_t n = 0;
  while (n < text.size() && IsNameChar(text[n])) ++n;
  std::string name = Upper(text.substr(0, n));
  text.remove_prefix(n);
  return name;
}

// Free Pascal's own symbols in Delphi mode on x86_64 Linux, so that programs written for it take the
// branches they take there; TARNVALE tells a program it runs in our engine.
const std::shared_ptr<const std::vector<std::string>>& Predefined() {
  // Built once, on first use, and then shared by each new TDirectives. Its size is also the base
  // from which Apply counts the program's own definitions.
  static const auto defines = [] {
    std::vector<std::string> v = {"FPC", "FPC_DELPHI", "VER3", "VER3_2", "VER3_2_2", "CPU64", "CPUX86_64",
                                  "CPUAMD64", "CPUX64", "ENDIAN_LITTLE", "FPC_LITTLE_ENDIAN", "LINUX", "UNIX",
                                  "FPC_HAS_TYPE_EXTENDED", "FPC_HAS_TYPE_DOUBLE", "FPC_HAS_TYPE_SINGLE",
                                  "FPUSSE64", "TARNVALE"};
    // Defined searches by halves and Define inserts by position, so the list must be sorted from
    // the start.
    std::sort(v.begin(), v.end());
    return std::make_shared<const std::vector<std::string>>(std::move(v));
  }();
  return defines;
}

// Compile-time variables with a value, as Free Pascal 3.2.2 has them.
std::optional<int64_t> CompilerValue(const std::string& upper) {
  // The full version packs the three parts as 3 * 10000 + 2 * 100 + 2 = 30202.
  if (upper == "FPC_VERSION") return 3;
  if (upper == "FPC_RELEASE") return 2;
  if (upper == "FPC_PATCH") return 2;
  if (upper == "FPC_FULLVERSION") return 30202;
  return std::nullopt;
}

// Switches on when a program starts, as in Free Pascal's Delphi mode: G, H, I, J, V and X; and C,
// assertions, as in Delphi (Free Pascal leaves them off), so a designer's Assert checks unless told not to.
constexpr uint32_t DefaultSwitches = (1u << ('C' - 'A')) | (1u << ('G' - 'A')) | (1u << ('H' - 'A')) |
                                     (1u << ('I' - 'A')) | (1u << ('J' - 'A')) | (1u << ('V' - 'A')) |
                                     (1u << ('X' - 'A'));

// Long names of one-letter switches ({$RANGECHECKS ON} is {$R+}).
char SwitchLetter(const std::string& upper) {
  // A name missing from this table gives 0, which Apply reads as "not a switch".
  static const struct {
    const char* Name;
    char Letter;
  } names[] = {{"ALIGN", 'A'}, {"BOOLEVAL", 'B'}, {"ASSERTIONS", 'C'}, {"DEBUGINFO", 'D'},
               {"LONGSTRINGS", 'H'}, {"IOCHECKS", 'I'}, {"WRITEABLECONST", 'J'}, {"LOCALSYMBOLS", 'L'},
               {"TYPEINFO", 'M'}, {"OPTIMIZATION", 'O'}, {"OPENSTRINGS", 'P'}, {"OVERFLOWCHECKS", 'Q'},
               {"RANGECHECKS", 'R'}, {"TYPEDADDRESS", 'T'}, {"VARSTRINGCHECKS", 'V'}, {"STACKFRAMES", 'W'},
               {"EXTENDEDSYNTAX", 'X'}, {"REFERENCEINFO", 'Y'}};
  for (const auto& n : names)
    if (upper == n.Name) return n.Letter;
  return 0;
}

// expression = simple [("=" | "<>" | "<" | ">" | "<=" | ">=") simple | "in" "[" simple {"," simple} "]"]
// simple     = term {("+" | "-" | "or" | "xor") term}
// term       = factor {("*" | "div" | "mod" | "and" | "shl" | "shr") factor}
// factor     = number | string | name | "not" factor | "-" factor | "(" expression ")"
//            | ("defined" | "declared" | "sizeof" | "high" | "low") "(" name ")"
// A name is a compile-time variable, a constant of the program, True or False, or else an empty string,
// as Free Pascal reads it.
class TIfExpression {
public:
  // Reads the first token, so FTok holds the next unread token whenever a parsing method starts. A
  // bad first token throws from here, before Evaluate is called.
  TIfExpression(std::string_view text, const TDirectives& directives, const TDirectiveSymbols* symbols)
      : FLex(text), FDirectives(directives), FSymbols(symbols) {
    Next();
  }
  // Thrown by Fail from any depth of the parser and caught in EvaluateIf, which turns it into an
  // Error result.
  struct TFailure {
    std::string Message;
  };
  bool Evaluate() {
    const TDirectiveValue v = Expression();
    // The whole text must be used up: in "1 2" the expression ends after 1 and the 2 is refused
    // here.
    if (FTok.Kind != TTok::Eof) Fail("Unexpected " + std::string(TokenName(FTok.Kind)) + " in $IF expression");
    // A number is accepted and is true unless 0. A lone unknown name ends up here as well, because
    // Factor gives it a string value.
    if (v.Kind == TDirectiveValue::vkStr) Fail("$IF expression must be Boolean, not a string");
    return v.Int != 0;
  }

private:
  using TValue = TDirectiveValue;
  [[noreturn]] static void Fail(const std::string& message) { throw TFailure{message}; }
  void Next() {
    FTok = FLex.Next();
    // A bad token carries its error message in Text, so no parsing method has to test for it.
    if (FTok.Kind == TTok::Bad) Fail(FTok.Text);
  }
  static TValue Int(int64_t i) { return {TValue::vkInt, i, {}}; }
  static TValue Bool(bool b) { return {TValue::vkBool, b ? 1 : 0, {}}; }
  // Lets numbers and Booleans through alike, as both keep their value in Int.
  static void Numeric(const TValue& v) {
    if (v.Kind == TValue::vkStr) Fail("Incompatible types in $IF expression: a string where a number is needed");
  }
  // Numbers and Booleans compare by Int, so True = 1 holds. Strings compare exactly, case
  // included, and a string against either of the others throws.
  static bool Same(const TValue& a, const TValue& b) {
    if ((a.Kind == TValue::vkStr) != (b.Kind == TValue::vkStr))
      Fail("Incompatible types in $IF expression: a string compared with a number");
    return a.Kind == TValue::vkStr ? a.Str == b.Str : a.Int == b.Int;
  }

  // Takes one comparison at most. In 1 < 2 < 3 the second < stays in FTok, where Evaluate, or the
  // ')' check of an enclosing parenthesis, refuses it.
  TValue Expression() {
    // Together with the count in Factor this bounds the recursion, since the text could otherwise
    // nest until the native stack runs out. A throw leaves FDepth raised, but the parser object
    // ends with it.
    if (++FDepth > ScriptLimits::MaxNesting) Fail("$IF expression nested too deeply");
    TValue l = Simple();
    const TTok op = FTok.Kind;
    if (op == TTok::kwIN) {
      Next();
      if (FTok.Kind != TTok::LBrack) Fail("'[' expected in $IF expression");
      bool found = false;
      // Each pass first steps over '[' or ','. An empty list is therefore allowed and gives False.
      do {
        Next();
        if (FTok.Kind == TTok::RBrack) break;
        // Same comes before found, so each item is still parsed and its kind checked after a
        // match. Swapping the two would leave the remaining items unread.
        found = Same(l, Simple()) || found;
      } while (FTok.Kind == TTok::Comma);
      if (FTok.Kind != TTok::RBrack) Fail("']' expected in $IF expression");
      Next();
      l = Bool(found);
    } else if (op == TTok::Eq || op == TTok::Ne || op == TTok::Lt || op == TTok::Gt || op == TTok::Le ||
               op == TTok::Ge) {
      Next();
      const TValue r = Simple();
      if (op == TTok::Eq || op == TTok::Ne) {
        // For <> the right side is False, which inverts the answer: 3 <> 4 gives Same = False, and
        // False == False is True.
        l = Bool(Same(l, r) == (op == TTok::Eq));
      } else {
        Same(l, r);  // the kinds must agree
        // Reduces both kinds to the sign of c, so the four orderings below need one test each.
        // Strings are ordered by their bytes.
        const int c = l.Kind == TValue::vkStr ? l.Str.compare(r.Str) : (l.Int < r.Int ? -1 : l.Int > r.Int ? 1 : 0);
        l = Bool(op == TTok::Lt ? c < 0 : op == TTok::Gt ? c > 0 : op == TTok::Le ? c <= 0 : c >= 0);
      }
    }
    --FDepth;
    return l;
  }

  // Bitwise on numbers, logical on two Booleans.
  static TValue Logic(TTok op, const TValue& a, const TValue& b) {
    Numeric(a);
    Numeric(b);
    const int64_t v = op == TTok::kwAND ? (a.Int & b.Int) : op == TTok::kwOR ? (a.Int | b.Int) : (a.Int ^ b.Int);
    return a.Kind == TValue::vkBool && b.Kind == TValue::vkBool ? Bool(v != 0) : Int(v);
  }

  // Works from left to right: 10 - 3 - 2 first makes 7, then 5. The operator is saved before Next
  // because reading the right operand replaces FTok.
  TValue Simple() {
    TValue l = Term();
    for (;;) {
      const TTok op = FTok.Kind;
      if (op != TTok::Plus && op != TTok::Minus && op != TTok::kwOR && op != TTok::kwXOR) return l;
      Next();
      const TValue r = Term();
      // Plus joins two strings; a string mixed with a number falls to the next branch, where
      // Numeric refuses it.
      if (op == TTok::Plus && l.Kind == TValue::vkStr && r.Kind == TValue::vkStr) {
        l.Str += r.Str;
      } else if (op == TTok::Plus || op == TTok::Minus) {
        Numeric(l);
        Numeric(r);
        // Computed unsigned so that overflow wraps around; on signed values it would be undefined
        // behaviour.
        const uint64_t a = static_cast<uint64_t>(l.Int), b = static_cast<uint64_t>(r.Int);
        l = Int(static_cast<int64_t>(op == TTok::Plus ? a + b : a - b));
      } else {
        l = Logic(op, l, r);
      }
    }
  }

  // Same scheme as Simple, one level tighter: in 2 + 3 * 4 Simple holds the 2 while this method
  // returns 12.
  TValue Term() {
    TValue l = Factor();
    for (;;) {
      const TTok op = FTok.Kind;
      if (op != TTok::Star && op != TTok::kwDIV && op != TTok::kwMOD && op != TTok::kwAND && op != TTok::kwSHL &&
          op != TTok::kwSHR)
        return l;
      Next();
      const TValue r = Factor();
      if (op == TTok::kwAND) {
        l = Logic(op, l, r);
        continue;
      }
      Numeric(l);
      Numeric(r);
      const uint64_t a = static_cast<uint64_t>(l.Int);
      if (op == TTok::Star) {
        l = Int(static_cast<int64_t>(a * static_cast<uint64_t>(r.Int)));
      } else if (op == TTok::kwSHL || op == TTok::kwSHR) {
        // Keeps the count within 0 to 63, as C++ leaves wider shifts undefined: 1 shl 65 shifts by
        // 1 and gives 2. The shift works on the unsigned value, so shr fills with zeros, and -1
        // shr 1 is the largest int64_t.
        const int n = static_cast<int>(r.Int & 63);
        l = Int(static_cast<int64_t>(op == TTok::kwSHL ? a << n : a >> n));
      } else {
        if (r.Int == 0) Fail("Division by zero in $IF expression");
        // The quotient of this one pair does not fit in int64_t, and the division itself could
        // stop the process. The result wraps to INT64_MIN, with remainder 0. All other pairs
        // truncate toward zero: -7 div 2 is -3 and -7 mod 2 is -1.
        if (l.Int == INT64_MIN && r.Int == -1) l = Int(op == TTok::kwDIV ? INT64_MIN : 0);
        else l = Int(op == TTok::kwDIV ? l.Int / r.Int : l.Int % r.Int);
      }
    }
  }

  // "(" name ")", the argument of defined, declared and sizeof.
  std::string NameArgument() {
    // The parentheses may be left out, as in "defined FPC", but an opened one must be closed.
    const bool paren = FTok.Kind == TTok::LParen;
    if (paren) Next();
    // Token kinds from kwAND on are let through, so a word the lexer treats as a keyword can be
    // asked about too. This depends on the order of TTok.
    if (FTok.Kind != TTok::Ident && FTok.Kind < TTok::kwAND) Fail("Identifier expected in $IF expression");
    // A token without text of its own is named by its kind.
    std::string name = Upper(FTok.Text.empty() ? TokenName(FTok.Kind) : FTok.Text);
    Next();
    if (paren) {
      if (FTok.Kind != TTok::RParen) Fail("')' expected in $IF expression");
      Next();
    }
    return name;
  }

  // Consumes exactly one operand and leaves FTok on the token after it. Values are copied out of
  // FTok before Next overwrites it.
  TValue Factor() {
    switch (FTok.Kind) {
      case TTok::Int: {
        const TValue v = Int(FTok.Int);
        Next();
        return v;
      }
      case TTok::Str: {
        TValue v;
        v.Str = FTok.Text;
        Next();
        return v;
      }
      case TTok::LParen: {
        Next();
        TValue v = Expression();
        if (FTok.Kind != TTok::RParen) Fail("')' expected in $IF expression");
        Next();
        return v;
      }
      case TTok::kwNOT:
      case TTok::Minus: {  // not: logical on a Boolean, bitwise on a number
        const TTok op = FTok.Kind;
        // These operators recurse into Factor without passing through Expression, so a long run of
        // "not not not" has to be counted here.
        if (++FDepth > ScriptLimits::MaxNesting) Fail("$IF expression nested too deeply");
        Next();
        TValue v = Factor();
        --FDepth;
        Numeric(v);
        // Negated as unsigned, so INT64_MIN gives itself back instead of overflowing.
        if (op == TTok::Minus) return Int(static_cast<int64_t>(0 - static_cast<uint64_t>(v.Int)));
        // not True is False, but not 1 is ~1 = -2, which Evaluate still takes as true.
        return v.Kind == TValue::vkBool ? Bool(v.Int == 0) : Int(~v.Int);
      }
      case TTok::Ident: break;
      default: Fail("Invalid $IF expression: " + std::string(TokenName(FTok.Kind)) + " found");
    }
    // The order of the tests below sets precedence: the built-in functions, True and False and the
    // compiler's values win over a program constant of the same name.
    const std::string name = Upper(FTok.Text);
    Next();
    if (name == "DEFINED") return Bool(FDirectives.Defined(NameArgument()));
    if (name == "DECLARED") {
      const std::string what = NameArgument();
      // Without FSymbols nothing counts as declared, whereas sizeof, high and low fail, having no
      // value to give.
      return Bool(FSymbols && FSymbols->Declared(what));
    }
    if (name == "SIZEOF") {
      const std::string type = NameArgument();
      if (const auto size = FSymbols ? FSymbols->SizeOfType(type) : std::nullopt) return Int(*size);
      Fail("Unknown type '" + type + "' in $IF expression");
    }
    if (name == "HIGH" || name == "LOW") {
      const std::string type = NameArgument();
      if (const auto bounds = FSymbols ? FSymbols->Bounds(type) : std::nullopt)
        return Int(name == "HIGH" ? bounds->second : bounds->first);
      Fail("Ordinal type expected in $IF expression, not '" + type + "'");
    }
    if (name == "TRUE" || name == "FALSE") return Bool(name == "TRUE");
    if (const auto v = CompilerValue(name)) return Int(*v);
    if (FSymbols)
      if (auto v = FSymbols->Constant(name)) return *v;
    // The default value is an empty string, so an unknown name is no error in itself. It becomes
    // one when a number is needed, as in UNKNOWN > 0.
    return TValue{};
  }

  TLexer FLex;
  TToken FTok;
  const TDirectives& FDirectives;
  const TDirectiveSymbols* FSymbols;
  int FDepth = 0;
};

}  // namespace

// The predefined list is shared, not copied; the first real change in Define makes a private one.
TDirectives::TDirectives() : FDefines(Predefined()), FSwitches(DefaultSwitches) {}

// UPPER must already be in upper case, like the entries; the search compares exactly.
bool TDirectives::Defined(const std::string& upper) const {
  return std::binary_search(FDefines->begin(), FDefines->end(), upper);
}

void TDirectives::Define(const std::string& upper, bool on) {
  // Nothing to change means no copy. It also keeps the list free of duplicates and guarantees that
  // the erase below finds its entry.
  if (upper.empty() || Defined(upper) == on) return;
  // Other copies of the state may hold the same list, so the change is made on a fresh one that
  // then replaces this state's pointer.
  auto v = std::make_shared<std::vector<std::string>>(*FDefines);
  if (on) v->insert(std::lower_bound(v->begin(), v->end(), upper), upper);
  else v->erase(std::lower_bound(v->begin(), v->end(), upper));
  FDefines = std::move(v);
}

// {$MODE OBJFPC} and the like: the symbol naming the mode changes with it.
void TDirectives::SetMode(const std::string& upper) {
  // The mode symbols exclude each other, so all of these are removed before one is set. Both
  // Delphi modes share FPC_DELPHI; {$MODE OBJFPC} gives FPC_OBJFPC.
  for (const char* mode : {"FPC_DELPHI", "FPC_OBJFPC", "FPC_TP", "FPC_FPC", "FPC_MACPAS", "FPC_ISO"})
    Define(mode, false);
  if (upper == "DELPHI" || upper == "DELPHIUNICODE") Define("FPC_DELPHI", true);
  else if (!upper.empty()) Define("FPC_" + upper, true);
}

// {$R+,Q-}: one-letter switches separated by commas.
TDirectives::TResult TDirectives::Switches(std::string_view text) {
  // Applies switches from left to right and stops quietly at the first text that is not one,
  // keeping those already applied.
  for (;;) {
    text = TrimLeft(text);
    if (text.size() < 2 || !((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')) ||
        (text[1] != '+' && text[1] != '-'))
      return {};  // switches with arguments ({$M 16384,0}) change nothing a script has
    // Setting 0x20 makes the letter lower case, so R and r both give bit 17, the place Switch
    // looks at for 'R'.
    const int bit = (text[0] | 0x20) - 'a';
    if (text[1] == '+') FSwitches |= 1u << bit;
    else FSwitches &= ~(1u << bit);
    text.remove_prefix(2);
    text = TrimLeft(text);
    if (text.empty() || text[0] != ',') return {};
    text.remove_prefix(1);
  }
}

TDirectives::TResult TDirectives::Open(bool isIf, bool condition, int line, int col) {
  // Each frame stores its depth, so the limit is checked without walking the chain.
  const int depth = FFrames ? FFrames->Depth + 1 : 1;
  if (depth > ScriptLimits::MaxNesting)
    return {TOutcome::Error, "Conditional directives nested too deeply (limit is " +
                                 std::to_string(ScriptLimits::MaxNesting) + ")"};
  auto f = std::make_shared<TFrame>();
  f->Outer = FFrames;
  f->Line = line;
  f->Col = col;
  f->IsIf = isIf;
  // Remembers whether a branch has been compiled; Skipped uses it to choose or refuse later
  // branches.
  f->Taken = condition;
  f->Depth = depth;
  FFrames = std::move(f);
  return {condition ? TOutcome::Go : TOutcome::Skip, {}};
}

TDirectives::TResult TDirectives::EvaluateIf(std::string_view expression, const TDirectiveSymbols* symbols,
                                             bool& value) const {
  try {
    // The parser is built inside the try because its constructor can throw. On failure VALUE keeps
    // what the caller put there.
    value = TIfExpression(expression, *this, symbols).Evaluate();
  } catch (const TIfExpression::TFailure& f) {
    return {TOutcome::Error, f.Message};
  }
  return {};
}

TDirectives::TResult TDirectives::Apply(std::string_view body, int line, int col, const TDirectiveSymbols* symbols) {
  std::string_view rest = body;
  const std::string name = TakeName(rest);
  if (name.size() == 1 && !rest.empty() && (rest[0] == '+' || rest[0] == '-')) return Switches(body);
  if (name == "IFDEF" || name == "IFNDEF") {
    const std::string symbol = TakeName(rest);
    if (symbol.empty()) return {TOutcome::Error, "Identifier expected after $" + name};
    // For IFNDEF the right side is False, so the condition holds when the symbol is absent.
    return Open(false, Defined(symbol) == (name == "IFDEF"), line, col);
  }
  if (name == "IFOPT") {
    rest = TrimLeft(rest);
    if (rest.size() < 2 || !IsNameChar(rest[0]) || (rest[1] != '+' && rest[1] != '-'))
      return {TOutcome::Error, "Switch expected after $IFOPT, such as R+"};
    return Open(false, Switch(static_cast<char>(rest[0] & ~0x20)) == (rest[1] == '+'), line, col);
  }
  if (name == "IF") {
    bool value = false;
    TResult r = EvaluateIf(rest, symbols, value);
    // A failed expression opens no frame.
    return r.Outcome == TOutcome::Error ? r : Open(true, value, line, col);
  }
  // In compiled text these end a branch that was taken, so $ELSEIF leads to skipping without its
  // expression being evaluated.
  if (name == "ELSE" || name == "ELSEIF" || name == "ENDIF" || name == "IFEND") {
    if (!FFrames) return {TOutcome::Error, "$" + name + " without $IF"};
    if (name == "ENDIF" || name == "IFEND") {
      FFrames = FFrames->Outer;
      return {};
    }
    if (FFrames->InElse) return {TOutcome::Error, "$" + name + " after $ELSE"};
    if (name == "ELSE") ChangeTop([](TFrame& f) { f.InElse = true; });
    return {TOutcome::Skip, {}};  // the branch compiled so far ends here
  }
  if (name == "DEFINE" || name == "UNDEF") {
    const std::string symbol = TakeName(rest);
    if (symbol.empty()) return {TOutcome::Error, "Identifier expected after $" + name};
    // Each definition copies the list (so copies of the state stay apart): their number is bounded.
    if (FDefines->size() >= Predefined()->size() + ScriptLimits::MaxDefines)
      return {TOutcome::Error, "Too many symbols defined (limit is " + std::to_string(ScriptLimits::MaxDefines) + ")"};
    Define(symbol, name == "DEFINE");
    return {};
  }
  if (name == "MODE") {
    SetMode(TakeName(rest));
    return {};
  }
  if (name == "ERROR" || name == "FATAL" || name == "STOP")
    return {TOutcome::Error, "User defined: " + std::string(Trim(rest))};
  if (name == "MESSAGE") {  // {$MESSAGE ERROR 'text'} stops; hints, notes and warnings are not shown
    std::string_view text = rest;
    const std::string kind = TakeName(text);
    if (kind == "ERROR" || kind == "FATAL") return {TOutcome::Error, "User defined: " + Unquoted(text)};
    return {};
  }
  if (name == "I" || name == "INCLUDE")
    return {TOutcome::Error, "Include files are not supported in scripts: {$" + std::string(TrimLeft(body)) + "}"};
  if (const char letter = SwitchLetter(name)) {
    const std::string state = TakeName(rest);
    if (state == "ON" || state == "OFF") {
      // {$RANGECHECKS ON} becomes "R+" and takes the same path as the short form. Any other
      // argument, as in {$ALIGN 8}, falls through and is ignored.
      std::string letterSwitch = {letter, state == "ON" ? '+' : '-'};
      return Switches(letterSwitch);
    }
  }
  return {};  // any other directive changes nothing a script has
}

// Needs an open conditional, as FFrames is used without a test. Symbols, switches and $ERROR in
// skipped text have no effect. In {$IF False} A {$ELSEIF True} B {$ELSE} C {$ENDIF}, this method
// takes B and sets Taken, Apply ends B at $ELSE, and $ENDIF comes back here to resume compiling.
TDirectives::TResult TDirectives::Skipped(std::string_view body, const TDirectiveSymbols* symbols) {
  std::string_view rest = body;
  const std::string name = TakeName(rest);
  auto keepSkipping = [] { return TResult{TOutcome::Skip, {}}; };
  if (name == "IFDEF" || name == "IFNDEF" || name == "IFOPT" || name == "IF") {
    if (FFrames->SkipDepth + FFrames->Depth >= ScriptLimits::MaxNesting)
      return {TOutcome::Error, "Conditional directives nested too deeply (limit is " +
                                   std::to_string(ScriptLimits::MaxNesting) + ")"};
    // Inner conditionals are counted, not evaluated, so a faulty expression in skipped text raises
    // no error.
    ChangeTop([](TFrame& f) { ++f.SkipDepth; });
    return keepSkipping();
  }
  const bool closes = name == "ENDIF" || name == "IFEND";
  // While an inner conditional is open, its $ELSE and $ELSEIF belong to it and must not end the
  // skipping.
  if (FFrames->SkipDepth > 0) {
    if (closes) ChangeTop([](TFrame& f) { --f.SkipDepth; });
    return keepSkipping();
  }
  if (closes) {
    FFrames = FFrames->Outer;
    return {};
  }
  if (name != "ELSE" && name != "ELSEIF") return keepSkipping();
  if (FFrames->InElse) return {TOutcome::Error, "$" + name + " after $ELSE"};
  // At most one branch is compiled. After a taken one, a later $ELSEIF is passed over without
  // evaluating its expression.
  bool take = !FFrames->Taken;
  if (take && name == "ELSEIF") {
    TResult r = EvaluateIf(rest, symbols, take);
    if (r.Outcome == TOutcome::Error) return r;
  }
  const bool isElse = name == "ELSE";
  ChangeTop([&](TFrame& f) {
    f.InElse = isElse;
    f.Taken = f.Taken || take;
  });
  return take ? TResult{} : keepSkipping();
}

std::optional<TDirectives::TResult> TDirectives::Unterminated(int& line, int& col) const {
  // LINE and COL are left alone when nothing is open. Otherwise they point at the innermost open
  // conditional, even if outer ones are open too.
  if (!FFrames) return std::nullopt;
  line = FFrames->Line;
  col = FFrames->Col;
  return TResult{TOutcome::Error, FFrames->IsIf ? "$ENDIF expected for this $IF" : "$ENDIF expected for this $IFDEF"};
}
