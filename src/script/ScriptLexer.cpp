/*
 * Turns script source into tokens, one for each call of Next. Scan first passes blanks and
 * comments, handing directives to FDirectives, whose answer may send it through a branch not
 * taken, and then picks the kind of token from the first character. Position, line and column move
 * together through Advance, except for identifiers, which move them directly. Errors travel back
 * as a message with a position and end up in a Bad token. Next records the kind of the last token
 * in FPrev, which decides whether a '^' can begin a character, so the meaning of the text depends
 * on reading it in order.
 */
#include "ScriptLexer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct TKeyword {
  const char* Name;
  TTok Tok;
};
// The names are in upper case, as the macro list spells them: KeywordOf raises a word to match,
// and TokenName lowers a name for messages.
const TKeyword Keywords[] = {
#define SCRIPT_KW_ENTRY(k) {#k, TTok::kw##k},
    SCRIPT_KEYWORDS(SCRIPT_KW_ENTRY)
#undef SCRIPT_KW_ENTRY
};

bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

TTok KeywordOf(const std::string& word) {
  // The shortest keywords have 2 letters and the longest, CONSTRUCTOR, has 11. A longer keyword
  // would need this bound, the buffer and the table of 12 buckets to grow together.
  if (word.size() < 2 || word.size() > 11) return TTok::Ident;
  char up[12];
  for (size_t i = 0; i < word.size(); ++i) up[i] = (word[i] >= 'a' && word[i] <= 'z') ? word[i] - 32 : word[i];
  // Keywords grouped by length, so a word is compared with a handful at most.
  static const std::vector<const TKeyword*>* byLength = [] {
    // Built on the first call and never deleted, so the lists stay valid until the process ends.
    auto* table = new std::vector<const TKeyword*>[12];
    for (const auto& k : Keywords) table[std::strlen(k.Name)].push_back(&k);
    return table;
  }();
  // The bucket guarantees equal lengths, so memcmp suffices and the buffer needs no terminator.
  for (const TKeyword* k : byLength[word.size()])
    if (std::memcmp(k->Name, up, word.size()) == 0) return k->Tok;
  return TTok::Ident;
}

}  // namespace

// The result is a literal or text held in a static table, so the caller must not free it.
const char* TokenName(TTok t) {
  switch (t) {
    case TTok::Eof: return "end of file";
    case TTok::Ident: return "identifier";
    case TTok::Int: case TTok::Float: return "number";
    case TTok::Str: return "string";
    case TTok::Plus: return "'+'";
    case TTok::Minus: return "'-'";
    case TTok::Star: return "'*'";
    case TTok::Slash: return "'/'";
    case TTok::Eq: return "'='";
    case TTok::Ne: return "'<>'";
    case TTok::Lt: return "'<'";
    case TTok::Le: return "'<='";
    case TTok::Gt: return "'>'";
    case TTok::Ge: return "'>='";
    case TTok::LParen: return "'('";
    case TTok::RParen: return "')'";
    case TTok::LBrack: return "'['";
    case TTok::RBrack: return "']'";
    case TTok::Comma: return "','";
    case TTok::Semi: return "';'";
    case TTok::Colon: return "':'";
    case TTok::Assign: return "':='";
    case TTok::Dot: return "'.'";
    case TTok::DotDot: return "'..'";
    case TTok::Caret: return "'^'";
    case TTok::At: return "'@'";
    case TTok::Bad: return "invalid token";
    default: break;
  }
  // Keywords as the user writes them: 'end'.
  static std::string names[static_cast<int>(TTok::Bad) + 1];
  for (const auto& k : Keywords)
    if (k.Tok == t) {
      std::string& n = names[static_cast<int>(t)];
      // Built at the first request for this keyword and left alone afterwards, so a pointer handed
      // out earlier stays good.
      if (n.empty()) {
        n = "'";
        for (const char* c = k.Name; *c; ++c) n += static_cast<char>(*c + 32);
        n += "'";
      }
      return n.c_str();
    }
  return "token";
}

// Does nothing at the end of the text, so callers may step over a closing mark without a test.
// Columns count bytes, and only a line feed begins a new line.
void TLexer::Advance() {
  if (FPos < FSrc.size()) {
    if (FSrc[FPos] == '\n') {
      ++FLine;
      FCol = 1;
    } else {
      ++FCol;
    }
    ++FPos;
  }
}

bool TLexer::AtComment() const {
  const char c = Peek();
  return c == '{' || (c == '(' && Peek(1) == '*') || (c == '/' && Peek(1) == '/');
}

// At a comment ('{', "(*" or "//"): moves past it. A directive ({$...} or (*$...*)) comes back with
// its text after the '$' and where it starts.
bool TLexer::SkipComment(TComment& comment, TLexError& error) {
  // The position of the opening mark is kept, so an unterminated comment is reported where it
  // begins and not at the end of the text.
  comment = TComment{{}, false, FLine, FCol};
  if (Peek() == '/') {
    while (FPos < FSrc.size() && Peek() != '\n') Advance();
    return true;
  }
  const bool brace = Peek() == '{';
  Advance();
  // The star is passed before the search for the end, so "(*)" does not close itself.
  if (!brace) Advance();
  const size_t start = FPos;
  while (FPos < FSrc.size() && (brace ? Peek() != '}' : !(Peek() == '*' && Peek(1) == ')'))) Advance();
  // This test also makes the read of FSrc[start] below valid, since start cannot lie beyond FPos.
  if (FPos >= FSrc.size()) {
    error = {"Unterminated comment", comment.Line, comment.Col};
    return false;
  }
  comment.IsDirective = FSrc[start] == '$';
  // For {$IFDEF X} this is "IFDEF X", a view into the source and not a copy.
  if (comment.IsDirective) comment.Directive = FSrc.substr(start + 1, FPos - start - 1);
  Advance();
  if (!brace) Advance();
  return true;
}

// Go resumes right after the directive; an outcome that is neither Go nor Error means the branch
// is not taken, and SkipInactive runs on to where scanning resumes.
bool TLexer::Directive(const TComment& comment, TLexError& error) {
  const TDirectives::TResult r = FDirectives.Apply(comment.Directive, comment.Line, comment.Col, FSymbols);
  if (r.Outcome == TDirectives::TOutcome::Error) {
    error = {r.Message, comment.Line, comment.Col};
    return false;
  }
  return r.Outcome == TDirectives::TOutcome::Go || SkipInactive(error);
}

// The text of a conditional branch not taken: only comments, directives, strings and line ends count,
// so it need not be valid Pascal; lines and columns stay counted.
bool TLexer::SkipInactive(TLexError& error) {
  while (FPos < FSrc.size()) {
    if (AtComment()) {
      TComment comment;
      if (!SkipComment(comment, error)) return false;
      if (!comment.IsDirective) continue;
      const TDirectives::TResult r = FDirectives.Skipped(comment.Directive, FSymbols);
      if (r.Outcome == TDirectives::TOutcome::Error) {
        error = {r.Message, comment.Line, comment.Col};
        return false;
      }
      if (r.Outcome == TDirectives::TOutcome::Go) return true;
    } else if (Peek() == '\'') {
      // Strings are stepped over so that a '{' inside one does not pass for a comment. The search
      // stops at the line end, so a lone apostrophe, as in don't, hides at most the rest of its
      // line.
      Advance();
      while (FPos < FSrc.size() && Peek() != '\'' && Peek() != '\n') Advance();
      if (Peek() == '\'') Advance();
    } else {
      Advance();
    }
  }
  return true;  // the conditional left open is reported at the end of the text
}

// Blanks and comments may alternate, so the loop ends only at a character that is neither, or at
// the end of the text, where Peek gives a zero.
bool TLexer::SkipBlanks(TLexError& error) {
  for (;;) {
    const char c = Peek();
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') {
      Advance();
    } else if (AtComment()) {
      TComment comment;
      if (!SkipComment(comment, error) || (comment.IsDirective && !Directive(comment, error))) return false;
    } else {
      return true;
    }
  }
}

// ^M is the character Ctrl+M (13) where a value may stand, as in 'Line'^M^J; elsewhere '^' points.
bool TLexer::IsControlChar() const {
  const char c = Peek(1);
  // Only one character may follow the '^' before the word ends: ^M qualifies, ^Max does not.
  return Peek() == '^' && ((c >= '?' && c <= '_') || (c >= 'a' && c <= 'z')) && !IsIdentStart(Peek(2)) &&
         !IsDigit(Peek(2));
}

// The previous token tells the two uses apart: after an identifier, as in P^, the '^' is left to
// become a Caret token.
bool TLexer::ControlCharFollows() const {
  if (!IsControlChar()) return false;
  switch (FPrev) {
    case TTok::Str: case TTok::Assign: case TTok::LParen: case TTok::Comma: case TTok::LBrack:
    case TTok::Plus: case TTok::Eq: case TTok::Ne: case TTok::Lt: case TTok::Gt: case TTok::Le: case TTok::Ge:
    case TTok::Colon: case TTok::DotDot: case TTok::Semi: case TTok::kwOF:  // case labels: of ^A: ...; ^B:
      return true;
    default:
      return false;
  }
}

// The digits after a '$', '%' or '&' prefix.
void TLexer::Number(TToken& t, int radix) {
  // Passes the prefix; Scan has already checked that a digit of this radix follows.
  Advance();
  const int bits = radix == 16 ? 4 : radix == 8 ? 3 : 1;
  uint64_t v = 0;
  for (;;) {
    const char h = Peek();
    const int d = IsDigit(h) ? h - '0' : (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F') ? (h | 0x20) - 'a' + 10 : 99;
    // A digit outside the radix ends the number without an error: %102 gives 2, and the next token
    // is another 2.
    if (d >= radix) break;
    // The bits about to be shifted out must be zero. Sixteen F digits after '$' fit, a seventeenth
    // is refused, and leading zeros do no harm.
    if (v >> (64 - bits)) {
      t.Kind = TTok::Bad;
      t.Text = "Integer constant too large";
      return;
    }
    v = (v << bits) | static_cast<uint64_t>(d);
    Advance();
  }
  t.Kind = TTok::Int;
  // All 64 bits are kept, so $FFFFFFFFFFFFFFFF becomes -1; Unsigned is set only for decimal
  // literals.
  t.Int = static_cast<int64_t>(v);
}

TToken TLexer::Scan() {
  TToken t;
  TLexError error;
  const bool ok = SkipBlanks(error);
  t.Line = FLine;
  t.Col = FCol;
  if (!ok) {
    // A failed skip is reported at the position carried in the error, not where the scan stopped.
    t.Kind = TTok::Bad;
    t.Text = error.Message;
    t.Line = error.Line;
    t.Col = error.Col;
    return t;
  }
  if (FPos >= FSrc.size()) {
    // Once, so that whoever reads on to the end of the text gets there.
    int line = 0, col = 0;
    if (const auto open = FDirectives.Unterminated(line, col); open && !FOpenReported) {
      FOpenReported = true;
      t.Kind = TTok::Bad;
      t.Text = open->Message;
      t.Line = line;
      t.Col = col;
    }
    // The kind is still Eof from the token's defaults, and further calls at the end give Eof
    // again.
    return t;
  }
  const char c = Peek();
  // '&' before a letter or underscore makes a name; before a digit from 0 to 7 it begins an octal
  // number, handled further down.
  if (IsIdentStart(c) || (c == '&' && IsIdentStart(Peek(1)))) {
    // An identifier never spans a line: scan it directly and move the column once. &begin is a name.
    const bool escaped = c == '&';
    const size_t start = FPos + (escaped ? 1 : 0);
    size_t end = start + 1;
    while (end < FSrc.size() && (IsIdentStart(FSrc[end]) || IsDigit(FSrc[end]))) ++end;
    FCol += static_cast<int>(end - FPos);
    FPos = end;
    t.Text.assign(FSrc.data() + start, end - start);
    // An escaped word skips the keyword lookup, and its Text leaves out the '&'.
    t.Kind = escaped ? TTok::Ident : KeywordOf(t.Text);
    return t;
  }
  // A '$' without a hex digit after it matches nothing further on and ends as an invalid
  // character.
  if (c == '$' && IsHex(Peek(1))) {
    Number(t, 16);
    return t;
  }
  if (c == '%' && (Peek(1) == '0' || Peek(1) == '1')) {
    Number(t, 2);
    return t;
  }
  if (c == '&' && Peek(1) >= '0' && Peek(1) <= '7') {
    Number(t, 8);
    return t;
  }
  if (IsDigit(c)) {
    const size_t start = FPos;
    while (IsDigit(Peek())) Advance();
    bool real = false;
    // The point needs a digit behind it, so 1..5 reads as 1, '..' and 5.
    if (Peek() == '.' && IsDigit(Peek(1))) {
      real = true;
      Advance();
      while (IsDigit(Peek())) Advance();
    }
    // Likewise an 'e' without digits is left for the next token: 1e gives the number 1 and the
    // identifier e.
    if ((Peek() == 'e' || Peek() == 'E') &&
        (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
      real = true;
      Advance();
      if (Peek() == '+' || Peek() == '-') Advance();
      while (IsDigit(Peek())) Advance();
    }
    // Copied because strtod needs a terminated string, which a view into the source does not give.
    const std::string text(FSrc.substr(start, FPos - start));
    if (real) {
      t.Kind = TTok::Float;
      t.Float = std::strtod(text.c_str(), nullptr);
      return t;
    }
    uint64_t v = 0;
    for (char d : text) {
      const uint64_t digit = static_cast<uint64_t>(d - '0');
      // Tested before multiplying, so v never wraps. 18446744073709551615 passes: at its last
      // digit v equals the bound, 1844674407370955161. With a last digit of 6 the bound falls by
      // one and the literal is refused.
      if (v > (UINT64_MAX - digit) / 10) {
        t.Kind = TTok::Bad;
        t.Text = "Integer constant too large";
        return t;
      }
      v = v * 10 + digit;
    }
    t.Kind = TTok::Int;
    t.Int = static_cast<int64_t>(v);
    t.Unsigned = v > static_cast<uint64_t>(INT64_MAX);  // a QWord constant
    t.Text = text;  // as written: labels 10 and 010 differ
    return t;
  }
  if (c == '\'' || c == '#' || ControlCharFollows()) {
    // A string is a run of quoted pieces, #codes and ^letters: 'It''s'#13#10'done'^M^J
    t.Kind = TTok::Str;
    int pieces = 0;
    // Once a string has begun, a ^letter joins it without regard to FPrev, which still names the
    // token before the string.
    while (Peek() == '\'' || Peek() == '#' || IsControlChar()) {
      ++pieces;
      // Survives only if the whole literal is a single ^letter, since a second piece sets it back
      // to 0. The letter keeps the case it was written in.
      t.CaretLetter = Peek() == '^' && pieces == 1 ? Peek(1) : 0;
      if (Peek() == '^') {
        const char c = Peek(1);
        // Flipping bit 6 gives the code: M is 77, and 77 xor 64 is 13. Small letters are raised
        // first, so ^m gives 13 too.
        t.Text += static_cast<char>((c >= 'a' && c <= 'z' ? c - 32 : c) ^ 0x40);  // ^? is 127
        Advance();
        Advance();
      } else if (Peek() == '\'') {
        Advance();
        for (;;) {
          if (FPos >= FSrc.size() || Peek() == '\n') {
            t.Kind = TTok::Bad;
            t.Text = "Unterminated string";
            return t;
          }
          if (Peek() == '\'') {
            // A doubled quote stands for one quote and the piece goes on; a single one closes it.
            if (Peek(1) == '\'') {
              t.Text += '\'';
              Advance();
              Advance();
              continue;
            }
            Advance();
            break;
          }
          t.Text += Peek();
          Advance();
        }
      } else {
        Advance();
        int64_t code = 0;
        bool any = false;
        if (Peek() == '$') {
          Advance();
          // Stopping once the code reaches 256 keeps a long run of digits from overflowing, and
          // the range test below still rejects it.
          while (IsHex(Peek()) && code < 256) {
            const char h = Peek();
            code = code * 16 + (IsDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
            any = true;
            Advance();
          }
        } else {
          while (IsDigit(Peek()) && code < 256) {
            code = code * 10 + (Peek() - '0');
            any = true;
            Advance();
          }
        }
        // Catches a '#' or "#$" with no digits as well as a code above 255, which would not fit
        // the one byte added.
        if (!any || code > 255) {
          t.Kind = TTok::Bad;
          t.Text = "Invalid character code";
          return t;
        }
        t.Text += static_cast<char>(code);
      }
    }
    return t;
  }
  // The first character is consumed here, so in the cases below Peek sees the second one, and the
  // longer operator wins: ":=" is one token, not two.
  Advance();
  switch (c) {
    case '+': t.Kind = TTok::Plus; break;
    case '-': t.Kind = TTok::Minus; break;
    case '*': t.Kind = TTok::Star; break;
    case '/': t.Kind = TTok::Slash; break;
    case '=': t.Kind = TTok::Eq; break;
    case '(': t.Kind = TTok::LParen; break;
    case ')': t.Kind = TTok::RParen; break;
    case '[': t.Kind = TTok::LBrack; break;
    case ']': t.Kind = TTok::RBrack; break;
    case ',': t.Kind = TTok::Comma; break;
    case ';': t.Kind = TTok::Semi; break;
    case '^': t.Kind = TTok::Caret; break;
    case '@': t.Kind = TTok::At; break;
    case '<':
      if (Peek() == '>') { Advance(); t.Kind = TTok::Ne; }
      else if (Peek() == '=') { Advance(); t.Kind = TTok::Le; }
      else t.Kind = TTok::Lt;
      break;
    case '>':
      if (Peek() == '=') { Advance(); t.Kind = TTok::Ge; }
      else t.Kind = TTok::Gt;
      break;
    case ':':
      if (Peek() == '=') { Advance(); t.Kind = TTok::Assign; }
      else t.Kind = TTok::Colon;
      break;
    case '.':
      if (Peek() == '.') { Advance(); t.Kind = TTok::DotDot; }
      else t.Kind = TTok::Dot;
      break;
    default:
      // The character is already consumed, so a caller that reads on after the error makes
      // progress. Control characters and bytes above 126 are shown by number, as they may not
      // print on their own.
      t.Kind = TTok::Bad;
      t.Text = std::string("Invalid character '") + c + "'";
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
        t.Text = "Invalid character #" + std::to_string(static_cast<unsigned char>(c));
      break;
  }
  return t;
}
