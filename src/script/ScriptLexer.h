#pragma once
// Tokens of the dialect: case-insensitive identifiers and keywords (&name: a keyword used as a name;
// "forward", "on" and "out" are names that the parser reads as words where they mean something),
// {…} (*…*) // comments with the compiler directives in them, $hex, %binary and &octal numbers, #13 and
// ^M character codes, '' inside strings.
#include <cstdint>
#include <string>
#include <string_view>

#include "ScriptDirectives.h"

#define SCRIPT_KEYWORDS(X)                                                                          \
  X(AND) X(ARRAY) X(AS) X(BEGIN) X(CASE) X(CLASS) X(CONST) X(CONSTRUCTOR) X(DIV) X(DO) X(DOWNTO)   \
  X(ELSE) X(END) X(EXCEPT) X(FINALLY) X(FOR) X(FUNCTION) X(IF) X(IN) X(IS) X(MOD)       \
  X(NIL) X(NOT) X(OF) X(OR) X(PROCEDURE) X(PROGRAM) X(RAISE) X(RECORD) X(REPEAT)      \
  X(SET) X(SHL) X(SHR) X(THEN) X(TO) X(TRY) X(TYPE) X(UNTIL) X(USES) X(VAR) X(WHILE) X(WITH) X(XOR)

enum class TTok : uint8_t {
  Eof, Ident, Int, Float, Str,
  Plus, Minus, Star, Slash, Eq, Ne, Lt, Le, Gt, Ge, LParen, RParen, LBrack, RBrack,
  Comma, Semi, Colon, Assign, Dot, DotDot, Caret, At,
#define SCRIPT_KW_ENUM(k) kw##k,
  SCRIPT_KEYWORDS(SCRIPT_KW_ENUM)
#undef SCRIPT_KW_ENUM
  Bad
};

struct TToken {
  TTok Kind = TTok::Eof;
  int Line = 1, Col = 1;
  std::string Text;  // identifiers as written; string literal contents
  int64_t Int = 0;
  bool Unsigned = false;  // a decimal literal above High(Int64): Int holds its 64 bits
  double Float = 0;
  // "^T" alone read as the character Ctrl+T: in a type it is a pointer to the type named T.
  char CaretLetter = 0;
};

class TLexer {
public:
  explicit TLexer(std::string_view source) : FSrc(source) {}
  // Reads the next token; a malformed one comes back as TTok::Bad with the reason in Text.
  TToken Next() {
    TToken t = Scan();
    FPrev = t.Kind;
    return t;
  }
  // Where {$IF} expressions find the program's constants and types; none by default.
  void SetSymbols(const TDirectiveSymbols* symbols) { FSymbols = symbols; }
  const TDirectives& Directives() const { return FDirectives; }

private:
  struct TLexError {
    std::string Message;
    int Line = 0, Col = 0;
  };
  TToken Scan();
  char Peek(size_t ahead = 0) const { return FPos + ahead < FSrc.size() ? FSrc[FPos + ahead] : '\0'; }
  void Advance();
  bool SkipBlanks(TLexError& error);
  struct TComment {
    std::string_view Directive;  // after the '$'
    bool IsDirective = false;
    int Line = 0, Col = 0;
  };
  bool AtComment() const;
  bool SkipComment(TComment& comment, TLexError& error);
  bool Directive(const TComment& comment, TLexError& error);
  bool SkipInactive(TLexError& error);
  bool IsControlChar() const;
  bool ControlCharFollows() const;
  void Number(TToken& t, int radix);

  std::string_view FSrc;
  size_t FPos = 0;
  int FLine = 1, FCol = 1;
  TTok FPrev = TTok::Eof;
  bool FOpenReported = false;  // the conditional left open at the end of the text
  TDirectives FDirectives;
  const TDirectiveSymbols* FSymbols = nullptr;
};

const char* TokenName(TTok t);
