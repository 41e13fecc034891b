#pragma once
// Tokens of the dialect: case-insensitive identifiers and keywords, {…} (*…*) // comments, $hex,
// #13 character codes, '' inside strings.
#include <cstdint>
#include <string>
#include <string_view>

#define SCRIPT_KEYWORDS(X)                                                                          \
  X(AND) X(ARRAY) X(AS) X(BEGIN) X(CASE) X(CLASS) X(CONST) X(CONSTRUCTOR) X(DIV) X(DO) X(DOWNTO)   \
  X(ELSE) X(END) X(EXCEPT) X(FINALLY) X(FOR) X(FORWARD) X(FUNCTION) X(IF) X(IN) X(IS) X(MOD)       \
  X(NIL) X(NOT) X(OF) X(ON) X(OR) X(OUT) X(PROCEDURE) X(PROGRAM) X(RAISE) X(RECORD) X(REPEAT)      \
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
  double Float = 0;
};

class TLexer {
public:
  explicit TLexer(std::string_view source) : FSrc(source) {}
  // Reads the next token; a malformed one comes back as TTok::Bad with the reason in Text.
  TToken Next();

private:
  char Peek(size_t ahead = 0) const { return FPos + ahead < FSrc.size() ? FSrc[FPos + ahead] : '\0'; }
  void Advance();
  bool SkipBlanks(std::string& error);

  std::string_view FSrc;
  size_t FPos = 0;
  int FLine = 1, FCol = 1;
};

const char* TokenName(TTok t);
