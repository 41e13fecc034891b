/*
 * Implements the routines that scripts call by index through the Natives table: text and number
 * conversion, string editing, arithmetic, formatting and random numbers. Each routine receives its
 * arguments as an array of cells and, where it has one, a result cell; the signature beside its
 * table entry tells the loader which kinds to demand, so the routines read their cells without
 * testing them. Small helpers parse, compare and format, and the routines adapt them to cells. The
 * current format settings and the random source are state shared between calls.
 */
#include "ScriptNatives.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "Errors.h"
#include "Format.h"
#include "ScriptHost.h"
#include "ScriptLimits.h"
#include "ScriptFloatFormat.h"
#include "ScriptFormatSettings.h"
#include "ScriptProgram.h"
#include "ScriptStdRoutines.h"
#include "ScriptWriteText.h"

namespace {

// A local static is built on first use, so SetScriptRandom also works when called during the
// start-up of another source file.
std::function<int32_t(int32_t)>& RandomSource() {
  static std::function<int32_t(int32_t)> source;
  return source;
}

const std::string& Str(const TValue& v) { return StrText(v.S); }
// The cell owns a reference, so the old string is released before the new one goes in. The text
// comes by value: it stays intact even if it was taken from the string being released.
void SetStr(TValue* out, std::string s) {
  ReleaseStr(out->S);
  out->S = NewStr(std::move(s));
}
// A var string parameter: make it this text.
void SetRefStr(TValue& ref, std::string s) {
  ReleaseStr(ref.R->S);
  ref.R->S = NewStr(std::move(s));
}

// Folds the letters a to z alone; bytes outside ASCII stay as they are, so UTF-8 text keeps its
// length and remains valid.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}
// Counts control characters as blanks. Without the cast, bytes from 128 up would be negative where
// char is signed and would be trimmed as well.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// An integer as Free Pascal reads it: blanks, a sign, then decimal digits or a radix prefix ($, 0x or x
// hexadecimal, & octal, % binary), 64-bit. On failure BadAt is the 1-based position of the character
// that spoils the number (one past the end when the digits are missing).
int64_t ParseInt(const std::string& s, bool& ok, size_t* badAt = nullptr) {
  ok = false;
  size_t i = 0;
  // Turns a 0-based index into the 1-based position: in "12a" the letter stands at index 2, so
  // BadAt becomes 3. An empty text gives 1.
  auto fail = [&](size_t at) {
    if (badAt) *badAt = at + 1;
    return int64_t{0};
  };
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') { base = 16; ++i; }
  else if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) { base = 16; ++i; }
  else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) { base = 16; i += 2; }
  else if (i < s.size() && s[i] == '&') { base = 8; ++i; }
  else if (i < s.size() && s[i] == '%') { base = 2; ++i; }
  if (i >= s.size()) return fail(i);
  // Decimal numbers reach the Int64 range (the negative end included); the others all 64 bits.
  const uint64_t limit = base == 10 ? 0x7FFFFFFFFFFFFFFFull + (neg ? 1 : 0) : ~0ull;
  uint64_t v = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    // 99 exceeds every base, so a character that is no digit fails the same test as a digit too
    // large for the base, such as 8 in an octal number.
    int d = 99;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d >= base) return fail(i);
    // Tests before multiplying, since v * base + d could wrap around. For 9223372036854775808 the
    // last step has v = 922337203685477580 and d = 8: the bound is 922337203685477579 without a
    // sign, so it fails, and 922337203685477580 with a minus, so it passes.
    if (v > (limit - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return fail(i);
    v = v * base + d;
  }
  ok = true;
  // The negation is done unsigned, because the lowest Int64 has no positive counterpart.
  return static_cast<int64_t>(neg ? 0 - v : v);
}
// Free Pascal's 32-bit conversions read 64 bits and keep the low 32.
int32_t ParseInt32(const std::string& s, bool& ok, size_t* badAt = nullptr) {
  // "4294967297" gives 1 and "$FFFFFFFF" gives -1, both with ok set; a text fails only when it
  // does not fit 64 bits or is malformed.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ParseInt(s, ok, badAt))));
}
[[noreturn]] void InvalidInteger(const std::string& s) { throw EConvertError("\"" + s + "\" is an invalid integer"); }

// A number's text with the script's decimal separator in place of the point.
std::string WithDecimal(std::string s) {
  // Replaces the first point alone, so thousand separators must be inserted after this step or
  // kept away from it.
  const size_t point = s.find('.');
  if (point != std::string::npos) s[point] = CurrentFormatSettings().DecimalSeparator();
  return s;
}

// A real in the script's notation: its decimal separator and no other point.
bool ParseFloat(std::string s, double& v) {
  const char decimal = CurrentFormatSettings().DecimalSeparator();
  if (decimal != '.') {
    if (s.find('.') != std::string::npos) return false;
    const size_t at = s.find(decimal);
    if (at != std::string::npos) s[at] = '.';
  }
  char* end = nullptr;
  // strtod reports a value out of range through errno and does not clear it, so an old error has
  // to be removed first.
  errno = 0;
  v = std::strtod(s.c_str(), &end);
  while (*end == ' ') ++end;  // blanks may follow the number
  return !s.empty() && !*end && !errno;
}

// Called before a string is built, so that an excessive length raises a script error instead of a
// huge allocation.
void CheckLength(int64_t n) {
  if (n > ScriptLimits::MaxStringLength) throw Exception("String too long");
}

void IntToStr(TValue* a, TValue* r) { SetStr(r, std::to_string(a[0].I)); }
void StrToInt(TValue* a, TValue* r) {
  bool ok;
  r->I = ParseInt32(Str(a[0]), ok);
  if (!ok) InvalidInteger(Str(a[0]));
}
void StrToInt64(TValue* a, TValue* r) {
  bool ok;
  r->I = ParseInt(Str(a[0]), ok);
  if (!ok) InvalidInteger(Str(a[0]));
}
void StrToIntDef(TValue* a, TValue* r) {
  bool ok;
  // The result cell briefly holds 0 after a failed parse; the next line replaces it with the
  // default.
  r->I = ParseInt32(Str(a[0]), ok);
  if (!ok) r->I = a[1].I;
}
// StrToBool: True or False in any letter case, or an integer (0 is False).
bool ParseBool(const std::string& s, bool& ok) {
  const std::string up = Upper(s);
  ok = true;
  if (up == "TRUE") return true;
  if (up == "FALSE") return false;
  // ok now comes from the integer parser, which returns 0 on failure, so a text that is neither a
  // word nor a number yields false with ok cleared.
  const int64_t v = ParseInt(s, ok);
  return v != 0;
}
void StrToBool(TValue* a, TValue* r) {
  bool ok;
  r->I = ParseBool(Str(a[0]), ok);
  if (!ok) throw EConvertError("\"" + Str(a[0]) + "\" is not a valid boolean.");
}
void StrToBoolDef(TValue* a, TValue* r) {
  bool ok;
  r->I = ParseBool(Str(a[0]), ok);
  if (!ok) r->I = a[1].I;
}
// BoolToStr(B) gives Delphi's '-1' and '0'; BoolToStr(B, True) the words.
void BoolToStr(TValue* a, TValue* r) { SetStr(r, a[0].I ? "-1" : "0"); }
void BoolToWords(TValue* a, TValue* r) {
  if (!a[1].I) return BoolToStr(a, r);
  SetStr(r, a[0].I ? "True" : "False");
}
// FloatToStr: 15 significant digits (10 for a Single).
void FloatToStr(TValue* a, TValue* r) { SetStr(r, WithDecimal(FormatGeneral(a[0].F, 15))); }
void FloatToStrSingle(TValue* a, TValue* r) { SetStr(r, WithDecimal(FormatGeneral(a[0].F, 10))); }
void StrToFloatDef(TValue* a, TValue* r) {
  if (!ParseFloat(Str(a[0]), r->F)) r->F = a[1].F;
}
void StrToFloat(TValue* a, TValue* r) {
  if (!ParseFloat(Str(a[0]), r->F)) throw EConvertError("\"" + Str(a[0]) + "\" is an invalid float");
}
// Format's options from the script's settings; its errors read as Free Pascal's.
FormatOptions ScriptFormatOptions() {
  // The positions in Texts and Numbers are fixed here, so reordering those slots in the settings
  // would change the currency format. The number of decimals is clamped to 0..18 because a script
  // can set any value.
  const TScriptFormatSettings& settings = CurrentFormatSettings();
  FormatOptions o;
  o.Decimal = settings.DecimalSeparator();
  o.Thousand = settings.ThousandSeparator();
  o.Currency = settings.Texts[0];
  o.CurrencyFormat = static_cast<int>(settings.Numbers[0]);
  o.NegCurrFormat = static_cast<int>(settings.Numbers[1]);
  o.CurrencyDecimals = static_cast<int>(std::clamp<int64_t>(settings.Numbers[2], 0, 18));
  o.FreePascalMessages = true;
  return o;
}
void FormatFn(TValue* a, TValue* r) {
  std::vector<FormatArg> args;
  // A null array means no arguments. Each cell is a variant: a null or empty one prints as an
  // empty text, and kinds other than Float and Str are passed on as integers.
  if (a[1].A) {
    for (const TValue& cell : a[1].A->Items) {
      const TVarObj* v = cell.V;
      if (!v || v->Empty) args.emplace_back(std::string());
      else if (v->Kind == TValueKind::Float) args.emplace_back(v->Value.F);
      else if (v->Kind == TValueKind::Str) args.emplace_back(StrText(v->Value.S));
      else args.emplace_back(v->Value.I);
    }
  }
  SetStr(r, FormatV(Str(a[0]), args, ScriptFormatOptions()));
}
void Copy(TValue* a, TValue* r) {
  const std::string& s = Str(a[0]);
  int64_t index = a[1].I, count = a[2].I;
  // A start below 1 moves to 1 without shortening the count: Copy('abc', -1, 2) gives 'ab'. A
  // start beyond the end gives an empty text, and substr would throw there if it were not caught.
  if (index < 1) index = 1;
  if (index > static_cast<int64_t>(s.size()) || count <= 0) return SetStr(r, "");
  // The count is limited to the text's size before the conversion, and substr stops at the end by
  // itself. Copy('hello', 2, 3) takes 3 characters from offset 1, 'ell'.
  SetStr(r, s.substr(index - 1, static_cast<size_t>(std::min<int64_t>(count, s.size()))));
}
void Pos(TValue* a, TValue* r) {
  const std::string& sub = Str(a[0]);
  const std::string& s = Str(a[1]);
  // find would report an empty text at offset 0, which would come out as position 1.
  if (sub.empty()) { r->I = 0; return; }
  const size_t p = s.find(sub);
  r->I = p == std::string::npos ? 0 : static_cast<int64_t>(p) + 1;
}
void Delete(TValue* a, TValue*) {
  std::string s = StrText(a[0].R->S);
  const int64_t index = a[1].I, count = a[2].I;
  // Unlike Copy, a start outside the text changes nothing, not even for an index below 1. The
  // variable then keeps its string object.
  if (index < 1 || index > static_cast<int64_t>(s.size()) || count <= 0) return;
  s.erase(index - 1, static_cast<size_t>(std::min<int64_t>(count, s.size())));
  SetRefStr(a[0], std::move(s));
}
void Insert(TValue* a, TValue*) {
  std::string s = StrText(a[1].R->S);
  int64_t index = a[2].I;
  // The position is moved into 1..size + 1, so inserting 'X' into 'abc' at 10 appends it and gives
  // 'abcX'.
  if (index < 1) index = 1;
  if (index > static_cast<int64_t>(s.size()) + 1) index = static_cast<int64_t>(s.size()) + 1;
  CheckLength(static_cast<int64_t>(s.size() + Str(a[0]).size()));
  s.insert(index - 1, Str(a[0]));
  SetRefStr(a[1], std::move(s));
}
void UpperCase(TValue* a, TValue* r) { SetStr(r, Upper(Str(a[0]))); }
void LowerCase(TValue* a, TValue* r) { SetStr(r, Lower(Str(a[0]))); }
void Trim(TValue* a, TValue* r) {
  const std::string& s = Str(a[0]);
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  SetStr(r, s.substr(b, e - b));
}
void TrimLeft(TValue* a, TValue* r) {
  const std::string& s = Str(a[0]);
  size_t b = 0;
  while (b < s.size() && IsBlank(s[b])) ++b;
  SetStr(r, s.substr(b));
}
void TrimRight(TValue* a, TValue* r) {
  const std::string& s = Str(a[0]);
  size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1])) --e;
  SetStr(r, s.substr(0, e));
}
void StringOfChar(TValue* a, TValue* r) {
  const int64_t n = a[1].I;
  // Checked first, before a string of n characters is allocated. A negative n passes and gives an
  // empty text.
  CheckLength(n);
  SetStr(r, n > 0 ? std::string(static_cast<size_t>(n), static_cast<char>(a[0].I)) : std::string());
}
void Sqrt(TValue* a, TValue* r) {
  if (a[0].F < 0) throw Exception("Invalid floating point operation");
  r->F = std::sqrt(a[0].F);
}
// Converting a double outside the Int64 range is undefined in C++, so the value is tested first.
// The bound 9.2e18 lies a little under 2^63, about 9.223e18; NaN and the infinities raise the same
// error.
int64_t ToInt(double v) {
  if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) throw Exception("Invalid floating point operation");
  return static_cast<int64_t>(v);
}
// nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5 gives
// 4.
void Round(TValue* a, TValue* r) { r->I = ToInt(std::nearbyint(a[0].F)); }  // banker's rounding, as Delphi
void Trunc(TValue* a, TValue* r) { r->I = ToInt(std::trunc(a[0].F)); }
void RandomInt(TValue* a, TValue* r) { r->I = ScriptRandom(static_cast<int32_t>(a[0].I)); }
// Dividing by the range itself keeps the result in [0, 1) as long as the source returns a value
// below the range it was given.
void RandomFloat(TValue*, TValue* r) { r->F = ScriptRandom(0x7FFFFFFF) / 2147483647.0; }
// A negative number that fits 32 bits is printed as 32 bits, so -1 gives FFFFFFFF and not sixteen
// digits. Lower numbers use all 64 bits. The digit count is a minimum, clamped to 16, which the
// buffer holds with room to spare.
void IntToHex(TValue* a, TValue* r) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*llX", static_cast<int>(std::clamp<int64_t>(a[1].I, 0, 16)),
                static_cast<unsigned long long>(a[0].I < 0 && a[0].I >= INT32_MIN ? static_cast<uint32_t>(a[0].I)
                                                                                  : static_cast<uint64_t>(a[0].I)));
  SetStr(r, buf);
}
int CompareFolded(const std::string& x, const std::string& y) {
  const std::string a = Upper(x), b = Upper(y);
  return a < b ? -1 : (a > b ? 1 : 0);
}
// CompareStr's result as Free Pascal gives it: the difference of the first characters that differ, or
// -1 or 1 when one text is the start of the other.
int64_t ByteDifference(const std::string& x, const std::string& y) {
  const size_t n = std::min(x.size(), y.size());
  // The bytes are compared unsigned, so characters above 127 sort after ASCII. 'a' against 'c'
  // gives 97 - 99 = -2.
  for (size_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return static_cast<unsigned char>(x[i]) - static_cast<unsigned char>(y[i]);
  return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
}
void CompareText(TValue* a, TValue* r) { r->I = ByteDifference(Upper(Str(a[0])), Upper(Str(a[1]))); }
void AnsiCompareText(TValue* a, TValue* r) { r->I = CompareFolded(Str(a[0]), Str(a[1])); }
void SameText(TValue* a, TValue* r) { r->I = CompareFolded(Str(a[0]), Str(a[1])) == 0; }
void CompareStr(TValue* a, TValue* r) { r->I = ByteDifference(Str(a[0]), Str(a[1])); }
void AnsiCompareStr(TValue* a, TValue* r) {
  const int c = Str(a[0]).compare(Str(a[1]));
  // compare promises just a sign, so the value is reduced to -1, 0 or 1 to make the result
  // predictable.
  r->I = c < 0 ? -1 : (c > 0 ? 1 : 0);
}
void QuotedStr(TValue* a, TValue* r) {
  std::string q = "'";
  // A quote inside the text is doubled, so it's becomes 'it''s' with the outer quotes.
  for (char c : Str(a[0])) {
    q += c;
    if (c == '\'') q += c;
  }
  SetStr(r, q + "'");
}
void Frac(TValue* a, TValue* r) { r->F = a[0].F - std::trunc(a[0].F); }
void Int(TValue* a, TValue* r) { r->F = std::trunc(a[0].F); }
void Sin(TValue* a, TValue* r) { r->F = std::sin(a[0].F); }
void Cos(TValue* a, TValue* r) { r->F = std::cos(a[0].F); }
void ArcTan(TValue* a, TValue* r) { r->F = std::atan(a[0].F); }
void Ln(TValue* a, TValue* r) {
  // Zero is refused along with negative numbers, as its logarithm would be minus infinity.
  if (a[0].F <= 0) throw Exception("Invalid floating point operation");
  r->F = std::log(a[0].F);
}
void Exp(TValue* a, TValue* r) { r->F = std::exp(a[0].F); }
void Power(TValue* a, TValue* r) { r->F = std::pow(a[0].F, a[1].F); }
// SetLength of a string: new characters are #0, a length below 0 empties it (as Free Pascal).
void SetLengthStr(TValue* a, TValue*) {
  const int64_t n = std::max<int64_t>(a[1].I, 0);
  // The check precedes resize, which would otherwise try to allocate whatever length the script
  // asked for.
  CheckLength(n);
  std::string s = StrText(a[0].R->S);
  s.resize(static_cast<size_t>(n), '\0');
  SetRefStr(a[0], std::move(s));
}
void AbsF(TValue* a, TValue* r) { r->F = std::fabs(a[0].F); }
void MinF(TValue* a, TValue* r) { r->F = std::min(a[0].F, a[1].F); }
void MaxF(TValue* a, TValue* r) { r->F = std::max(a[0].F, a[1].F); }

void UpCase(TValue* a, TValue* r) { r->I = a[0].I >= 'a' && a[0].I <= 'z' ? a[0].I - 32 : a[0].I; }
void Lo(TValue* a, TValue* r) { r->I = a[0].I & 0xFF; }
// Takes bits 8 to 15 and ignores the higher ones: $1234 gives $12, and so does $551234.
void Hi(TValue* a, TValue* r) { r->I = (a[0].I >> 8) & 0xFF; }
// Val(S, V, Code): Code is 0, or the position of the first character that spoils the number.
void Val(TValue* a, TValue*) {
  const std::string& s = Str(a[0]);
  bool ok;
  size_t bad = 0;
  const int32_t v = ParseInt32(s, ok, &bad);
  // Both variables are written in either case: '12a' stores 0 in the value and 3 in the code.
  a[1].R->I = ok ? v : 0;
  a[2].R->I = ok ? 0 : static_cast<int64_t>(bad);
}
// A value stored in a Currency (whole ten-thousandths) or a Comp (whole numbers), halves to even.
void ToCurrency(TValue* a, TValue* r) { r->F = std::nearbyint(a[0].F * 10000.0) / 10000.0; }
void ToComp(TValue* a, TValue* r) { r->F = std::nearbyint(a[0].F); }
// Swap(X): the halves of X's Size bytes exchanged (the bytes of a Word, the words of an Integer).
// Hashes for the collections' dictionary: well mixed, non-negative, the same on every run.
int64_t MixedHash(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  // Keeps the low 31 bits, which is why the shifts above first fold the high bits down; the result
  // is non-negative in a 32-bit integer as well.
  return static_cast<int64_t>(x & 0x7FFFFFFF);
}
void OrdHash(TValue* a, TValue* r) { r->I = MixedHash(static_cast<uint64_t>(a[0].I)); }
void StrHash(TValue* a, TValue* r) {
  uint64_t h = 14695981039346656037ULL;  // FNV-1a
  // Unsigned bytes keep characters above 127 from being sign-extended into the upper bits. The
  // multiplication wraps modulo 2^64, as the hash intends.
  for (const unsigned char c : Str(a[0])) h = (h ^ c) * 1099511628211ULL;
  r->I = MixedHash(h);
}
// Size 2 turns $1234 into $3412. Size 4 passes through int32_t so that the result keeps an
// Integer's sign: $8000 becomes $80000000, that is -2147483648. Any other size returns the value
// unchanged.
void SwapHalves(TValue* a, TValue* r) {
  const uint64_t v = static_cast<uint64_t>(a[0].I);
  switch (a[1].I) {
    case 2: r->I = static_cast<int64_t>(((v & 0xFF) << 8) | ((v >> 8) & 0xFF)); break;
    case 4: r->I = static_cast<int32_t>(static_cast<uint32_t>(((v & 0xFFFF) << 16) | ((v >> 16) & 0xFFFF))); break;
    case 8: r->I = static_cast<int64_t>((v << 32) | (v >> 32)); break;
    default: r->I = a[0].I; break;
  }
}
// Val(S, V, Code) of another integer type (Target: a TConvert code, or 7 for Int64): read in 64 bits and
// kept to the variable's size, as Free Pascal does (Val('300', B) gives 44); an unsigned type refuses
// a minus sign.
void ValSized(TValue* a, TValue*) {
  const std::string& s = Str(a[0]);
  const int64_t target = a[3].I;
  const bool isUnsigned = target == cvUInt8 || target == cvUInt16 || target == cvUInt32;
  const size_t sign = s.find_first_not_of(' ');
  bool ok;
  size_t bad = 0;
  int64_t v = ParseInt(s, ok, &bad);
  // The minus is looked for separately because ParseInt accepts it and returns a bare number. The
  // reported position is the one after the sign: for '-5' sign is 0 and the code 2.
  if (ok && isUnsigned && sign != std::string::npos && s[sign] == '-') {
    ok = false;
    bad = sign + 2;
  }
  // Cuts the value to the target's width, with sign or zero extension back to 64 bits. Int64 has
  // no case and keeps what was read.
  switch (target) {
    case cvInt32: v = static_cast<int32_t>(v); break;
    case cvUInt32: v = static_cast<uint32_t>(v); break;
    case cvInt16: v = static_cast<int16_t>(v); break;
    case cvUInt16: v = static_cast<uint16_t>(v); break;
    case cvInt8: v = static_cast<int8_t>(v); break;
    case cvUInt8: v = static_cast<uint8_t>(v); break;
    default: break;
  }
  a[1].R->I = ok ? v : 0;
  a[2].R->I = ok ? 0 : static_cast<int64_t>(bad);
}
// Val(S, Real, Code): blanks, then [sign] digits [. digits] [e [sign] digits] with a point whatever the
// decimal separator; Code is 0, or the position of the first character that does not fit (the real 0).
void ValReal(TValue* a, TValue*) {
  const std::string& s = Str(a[0]);
  size_t i = s.find_first_not_of(' ');
  if (i == std::string::npos) i = s.size();
  const size_t start = i;
  // Moves i over a run of digits and tells whether there were any; the index is shared with the
  // code below.
  auto digits = [&] {
    const size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > from;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool any = digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    // digits() has to stand first: with any in front, the short circuit would skip the call and
    // leave i at the fraction. Both '5.' and '.5' pass, a lone point does not.
    any = digits() || any;
  }
  if (any && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // An exponent without digits spoils the number, so any is overwritten here. '1.5e' stops at
    // its end and gives code 5, while '1.5x' stops at the x and gives code 4.
    any = digits();
  }
  const bool ok = any && i == s.size();
  // strtod sees just text that the scan above has accepted, so forms such as hexadecimal or "inf"
  // cannot get through.
  a[1].R->F = ok ? std::strtod(s.c_str() + start, nullptr) : 0;
  a[2].R->I = ok ? 0 : static_cast<int64_t>(i + 1);
}
// Randomize: the host owns the random source (the game seeds it), so a script cannot reseed it.
void Randomize(TValue*, TValue*) {}
void AssertFailed(TValue* a, TValue*) { throw Exception(Str(a[0])); }
// Write, WriteLn and Str: one value as text, right-aligned in a width (-1 none).
void WriteInt(TValue* a, TValue* r) { SetStr(r, ScriptWriteText::Padded(std::to_string(a[0].I), a[1].I)); }
void WriteUInt(TValue* a, TValue* r) {
  SetStr(r, ScriptWriteText::Padded(std::to_string(static_cast<uint64_t>(a[0].I)), a[1].I));
}
void UIntToStr(TValue* a, TValue* r) { SetStr(r, std::to_string(static_cast<uint64_t>(a[0].I))); }
// A kind outside rSingle..rComp is treated as a Double, so the cast below cannot produce a value
// beyond the enumeration.
void WriteReal(TValue* a, TValue* r) {
  const auto kind = a[3].I >= ScriptWriteText::rSingle && a[3].I <= ScriptWriteText::rComp
                        ? static_cast<ScriptWriteText::TReal>(a[3].I) : ScriptWriteText::rDouble;
  SetStr(r, ScriptWriteText::Real(a[0].F, a[1].I, a[2].I, kind));
}
void WriteStr(TValue* a, TValue* r) { SetStr(r, ScriptWriteText::Padded(Str(a[0]), a[1].I)); }
void WriteBool(TValue* a, TValue* r) { SetStr(r, ScriptWriteText::Padded(a[0].I ? "TRUE" : "FALSE", a[1].I)); }
// An enumeration's value by its name (Names lists them, one per line), filled out to the width on the
// right, as Free Pascal writes them.
void WriteEnum(TValue* a, TValue* r) {
  const std::string& names = Str(a[2]);
  size_t at = 0;
  // Steps over one line per value. With the names Red and Green, value 1 starts at offset 4 and
  // gives Green; value 2 finds no further line break and is printed as the number 2. Negative
  // values are printed as numbers too.
  for (int64_t k = 0; k < a[0].I && at != std::string::npos; ++k) {
    at = names.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  std::string name = a[0].I < 0 || at == std::string::npos ? std::to_string(a[0].I) : names.substr(at, names.find('\n', at) - at);
  SetStr(r, ScriptWriteText::Padded(std::move(name), a[1].I, true));
}
void TryStrToInt(TValue* a, TValue* r) {
  bool ok;
  const int32_t v = ParseInt32(Str(a[0]), ok);
  // The variable is set to 0 on failure, whereas TryStrToFloat leaves it as it was.
  a[1].R->I = ok ? v : 0;
  r->I = ok;
}
void TryStrToFloat(TValue* a, TValue* r) {
  double v = 0;
  r->I = ParseFloat(Str(a[0]), v);
  if (r->I) a[1].R->F = v;
}
// StrIComp: the difference of the first folded characters that differ, as the C-string routine does.
void StrIComp(TValue* a, TValue* r) {
  const std::string x = Upper(Str(a[0])), y = Upper(Str(a[1]));
  size_t i = 0;
  while (i < x.size() && i < y.size() && x[i] == y[i]) ++i;
  // A text that has ended counts as a 0 byte, like the terminator of a C string. 'ab' against
  // 'abc' gives 0 - 67 = -67, with C already folded to upper case.
  const int cx = i < x.size() ? static_cast<unsigned char>(x[i]) : 0;
  const int cy = i < y.size() ? static_cast<unsigned char>(y[i]) : 0;
  r->I = cx - cy;
}
void FmtStr(TValue* a, TValue*) {
  TValue text{{0}, nullptr};
  // Shifts the arguments to the places FormatFn expects, format first and array second. The copies
  // of the cells take no reference, so nothing is released for them.
  TValue args[2] = {a[1], a[2]};
  FormatFn(args, &text);
  // The old text goes only after formatting, so the variable may itself be the format, and it
  // keeps its value if FormatFn throws. The new string's reference passes from the local cell to
  // the variable and must not be released here.
  ReleaseStr(a[0].R->S);
  a[0].R->S = text.S;
}
// digits is a minimum: longer numbers are printed in full, up to the 16 digits of 64 bits.
std::string Hex(uint64_t v, int64_t digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*llX", static_cast<int>(std::clamp<int64_t>(digits, 0, 16)),
                static_cast<unsigned long long>(v));
  return buf;
}
void IntToHex64(TValue* a, TValue* r) { SetStr(r, Hex(static_cast<uint64_t>(a[0].I), a[1].I)); }
// HexStr keeps exactly the digits asked for, as Free Pascal's does.
void HexStr(TValue* a, TValue* r) {
  const int64_t n = std::clamp<int64_t>(a[1].I, 0, 16);
  std::string h = Hex(static_cast<uint64_t>(a[0].I), 16);
  // Sixteen digits are made first and the last n kept, so $1234 with 2 digits gives '34' and with
  // 6 gives '001234'.
  SetStr(r, h.substr(16 - static_cast<size_t>(n)));
}
// Groups of three digits with the script's thousand separator.
std::string Grouped(const std::string& digits) { return GroupedThousands(digits, CurrentFormatSettings().ThousandSeparator()); }
void FormatFloat(TValue* a, TValue* r) {
  const TScriptFormatSettings& settings = CurrentFormatSettings();
  SetStr(r, FormatFloatPattern(Str(a[0]), a[1].F, settings.DecimalSeparator(), settings.ThousandSeparator()));
}
// FloatToStrF(Value, Format, Precision, Digits) for ffGeneral, ffExponent, ffFixed, ffNumber and ffCurrency.
void FloatToStrF(TValue* a, TValue* r) {
  // The format numbers select fixed (2), grouped (3), exponent (1) and currency (4); any other
  // falls to the general form. Precision and digits are clamped, since a script can pass any
  // number and both end up in a printf-style format.
  const double v = a[0].F;
  const int64_t format = a[1].I, digits = std::clamp<int64_t>(a[3].I, 0, 18);
  char buf[512];
  if (format == 2 || format == 3) {
    std::string s = FormatFixed(v, static_cast<int>(digits));
    if (format == 3) {
      const bool neg = !s.empty() && s[0] == '-';
      const size_t dot = s.find('.');
      std::string ip = s.substr(neg ? 1 : 0, (dot == std::string::npos ? s.size() : dot) - (neg ? 1 : 0));
      // The decimal separator is put into the fraction alone. Over the whole text, a point used as
      // thousand separator would be found first and replaced. With comma and point, -1234.5 at 2
      // digits goes from "-1234.50" through "1234" to "-1,234.50".
      s = (neg ? "-" : "") + Grouped(ip) + (dot == std::string::npos ? "" : WithDecimal(s.substr(dot)));
      SetStr(r, s);
    } else {
      SetStr(r, WithDecimal(s));
    }
  } else if (format == 1) {
    // Precision counts significant digits, and %E wants those after the point, so a precision of 5
    // becomes 4 decimals.
    std::snprintf(buf, sizeof buf, "%.*E", static_cast<int>(std::clamp<int64_t>(a[2].I, 1, 18) - 1), v);
    SetStr(r, WithDecimal(buf));
  } else if (format == 4) {  // ffCurrency: as Format's %m
    const FormatArg args[] = {FormatArg(digits), FormatArg(v)};
    SetStr(r, FormatV("%.*m", args, ScriptFormatOptions()));
  } else {
    SetStr(r, WithDecimal(FormatGeneral(v, static_cast<int>(std::clamp<int64_t>(a[2].I, 1, 17)))));
  }
}
void Shorten(TValue* a, TValue* r) {
  const std::string& s = Str(a[0]);
  const size_t n = static_cast<size_t>(std::max<int64_t>(a[1].I, 0));
  if (s.size() <= n) {
    // A text that already fits is shared instead of copied. The retain comes before the release
    // because the result cell may hold the same string, whose last reference could otherwise go.
    RetainStr(a[0].S);
    ReleaseStr(r->S);
    r->S = a[0].S;
  } else {
    SetStr(r, s.substr(0, n));
  }
}

// DecimalSeparator, FormatSettings.X: the field of the current settings by its index in Fields.
const TScriptFormatSettings::TField* SettingField(int64_t index, TScriptFormatSettings::TKind kind) {
  if (index < 0 || index >= TScriptFormatSettings::FieldCount) return nullptr;
  const auto* f = &TScriptFormatSettings::Fields[index];
  return f->Kind == kind ? f : nullptr;
}
void SettingChar(TValue* a, TValue* r) {
  const auto* f = SettingField(a[0].I, TScriptFormatSettings::Char);
  r->I = f ? static_cast<uint8_t>(CurrentFormatSettings().Chars[f->Slot]) : 0;
}
void SettingText(TValue* a, TValue* r) {
  const auto* f = SettingField(a[0].I, TScriptFormatSettings::Text);
  SetStr(r, f ? CurrentFormatSettings().Texts[f->Slot] : std::string());
}
void SettingNumber(TValue* a, TValue* r) {
  const auto* f = SettingField(a[0].I, TScriptFormatSettings::Number);
  r->I = f ? CurrentFormatSettings().Numbers[f->Slot] : 0;
}
void PutSettingChar(TValue* a, TValue*) {
  if (const auto* f = SettingField(a[0].I, TScriptFormatSettings::Char))
    CurrentFormatSettings().Chars[f->Slot] = static_cast<char>(a[1].I);
}
void PutSettingText(TValue* a, TValue*) {
  if (const auto* f = SettingField(a[0].I, TScriptFormatSettings::Text)) CurrentFormatSettings().Texts[f->Slot] = Str(a[1]);
}
void PutSettingNumber(TValue* a, TValue*) {
  if (const auto* f = SettingField(a[0].I, TScriptFormatSettings::Number)) CurrentFormatSettings().Numbers[f->Slot] = a[1].I;
}

}  // namespace

// A signature starts with the result, v for none, and then lists the parameters; a lower-case
// letter after the first is a variable passed by reference. "vsII" for DELETE thus means no
// result, a string variable and two integers. A name may occur more than once with different
// signatures, as RANDOM and BOOLTOSTR do. Signature and function must agree, because the loader
// checks registers against the signature alone and the function trusts it.
const TNative Natives[] = {
    {"INTTOSTR", "SI", IntToStr},       {"STRTOINT", "IS", StrToInt},
    {"STRTOINTDEF", "ISI", StrToIntDef}, {"FLOATTOSTR", "SF", FloatToStr},
    {"STRTOFLOAT", "FS", StrToFloat},   {"FORMAT", "SSW", FormatFn},
    {"COPY", "SSII", Copy},             {"POS", "ISS", Pos},
    {"DELETE", "vsII", Delete},         {"INSERT", "vSsI", Insert},
    {"UPPERCASE", "SS", UpperCase},     {"LOWERCASE", "SS", LowerCase},
    {"TRIM", "SS", Trim},               {"TRIMLEFT", "SS", TrimLeft},
    {"TRIMRIGHT", "SS", TrimRight},     {"STRINGOFCHAR", "SCI", StringOfChar},
    {"SQRT", "FF", Sqrt},               {"ROUND", "LF", Round},
    {"TRUNC", "LF", Trunc},             {"RANDOM", "II", RandomInt},
    {"RANDOM", "F", RandomFloat},       {"INTTOHEX", "SII", IntToHex},
    {"COMPARETEXT", "ISS", CompareText}, {"SAMETEXT", "BSS", SameText},
    {"COMPARESTR", "ISS", CompareStr},  {"QUOTEDSTR", "SS", QuotedStr},
    {"FRAC", "FF", Frac},               {"INT", "FF", Int},
    {"SIN", "FF", Sin},                 {"COS", "FF", Cos},
    {"ARCTAN", "FF", ArcTan},           {"LN", "FF", Ln},
    {"EXP", "FF", Exp},                 {"POWER", "FFF", Power},
    {"UPCASE", "CC", UpCase},           {"LO", "II", Lo},
    {"HI", "II", Hi},                   {"VAL", "vSii", Val},
    {"TRYSTRTOINT", "BSi", TryStrToInt},
    {"TRYSTRTOFLOAT", "BSf", TryStrToFloat}, {"STRICOMP", "ISS", StrIComp},
    {"FMTSTR", "vsSW", FmtStr},         {"HEXSTR", "SII", HexStr},
    {"FORMATFLOAT", "SSF", FormatFloat}, {"FLOATTOSTRF", "SFIII", FloatToStrF},
    {"STRINGREPLACE", "SSSSI", ScriptStdRoutines::StringReplace},
    {"DUPESTRING", "SSI", ScriptStdRoutines::DupeString}, {"REVERSESTRING", "SS", ScriptStdRoutines::ReverseString},
    {"LEFTSTR", "SSI", ScriptStdRoutines::LeftStr},     {"RIGHTSTR", "SSI", ScriptStdRoutines::RightStr},
    {"MIDSTR", "SSII", ScriptStdRoutines::MidStr},      {"POSEX", "ISS", Pos},
    {"POSEX", "ISSI", ScriptStdRoutines::PosEx},        {"CONTAINSSTR", "BSS", ScriptStdRoutines::ContainsStr},
    {"STARTSSTR", "BSS", ScriptStdRoutines::StartsStr}, {"ENDSSTR", "BSS", ScriptStdRoutines::EndsStr},
    {"ANSISTARTSSTR", "BSS", ScriptStdRoutines::StartsStr}, {"ANSIENDSSTR", "BSS", ScriptStdRoutines::EndsStr},
    {"ANSICONTAINSSTR", "BSS", ScriptStdRoutines::ContainsStr}, {"RANDOMIZE", "v", Randomize},
    {"ANSIUPPERCASE", "SS", UpperCase},                 {"ANSILOWERCASE", "SS", LowerCase},
    {"ANSIPOS", "ISS", Pos},                            {"ANSICOMPARETEXT", "ISS", AnsiCompareText},
    {"ANSICOMPARESTR", "ISS", AnsiCompareStr},              {"ANSISAMETEXT", "BSS", SameText},
    {"STRTOFLOATDEF", "FSF", StrToFloatDef},            {"STRTOINT64", "LS", StrToInt64},
    {"CEIL", "IF", ScriptStdRoutines::Ceil},            {"FLOOR", "IF", ScriptStdRoutines::Floor},
    {"LOG10", "FF", ScriptStdRoutines::Log10},          {"LOG2", "FF", ScriptStdRoutines::Log2},
    {"LOGN", "FFF", ScriptStdRoutines::LogN},           {"INTPOWER", "FFI", ScriptStdRoutines::IntPower},
    {"TAN", "FF", ScriptStdRoutines::Tan},              {"ARCSIN", "FF", ScriptStdRoutines::ArcSin},
    {"ARCCOS", "FF", ScriptStdRoutines::ArcCos},        {"HYPOT", "FFF", ScriptStdRoutines::Hypot},
    {"SIGN", "IF", ScriptStdRoutines::Sign},            {"INRANGE", "BIII", ScriptStdRoutines::InRange},
    {"ENSURERANGE", "IIII", ScriptStdRoutines::EnsureRange},
    // Helpers of the built-in routines; their names cannot be written in a script.
    {"!INTTOHEX64", "SII", IntToHex64}, {"!SHORTEN", "SSI", Shorten},
    {"!SETLENGTH", "vsI", SetLengthStr}, {"!ABSF", "FF", AbsF},
    {"!MINF", "FFF", MinF},             {"!MAXF", "FFF", MaxF},
    {"!WRITEINT", "SII", WriteInt},     {"!WRITEREAL", "SFIII", WriteReal},
    {"!WRITESTR", "SSI", WriteStr},     {"!WRITEBOOL", "SBI", WriteBool},
    {"!ASSERTFAILED", "vS", AssertFailed},
    {"!WRITEENUM", "SIIS", WriteEnum},  {"!VALREAL", "vSfi", ValReal},
    {"!FLOATTOSTRSINGLE", "SF", FloatToStrSingle},
    {"!SETTINGC", "CI", SettingChar},   {"!SETTINGS", "SI", SettingText},
    {"!SETTINGI", "II", SettingNumber}, {"!PUTSETTINGC", "vIC", PutSettingChar},
    {"!PUTSETTINGS", "vIS", PutSettingText}, {"!PUTSETTINGI", "vII", PutSettingNumber},
    // Entries keep their places (byte code names a native by its index): new ones come last.
    {"BOOLTOSTR", "SB", BoolToStr},     {"BOOLTOSTR", "SBB", BoolToWords},
    {"POS", "ISSI", ScriptStdRoutines::PosEx},          {"LASTDELIMITER", "ISS", ScriptStdRoutines::LastDelimiter},
    {"ISDELIMITER", "BSSI", ScriptStdRoutines::IsDelimiter}, {"RPOS", "ISS", ScriptStdRoutines::RPos},
    {"NPOS", "ISSI", ScriptStdRoutines::NPos},          {"STRTOBOOL", "BS", StrToBool},
    {"STRTOBOOLDEF", "BSB", StrToBoolDef},              {"REPLACESTR", "SSSS", ScriptStdRoutines::ReplaceStr},
    {"ANSIREPLACESTR", "SSSS", ScriptStdRoutines::ReplaceStr}, {"REPLACETEXT", "SSSS", ScriptStdRoutines::ReplaceText},
    {"ANSIREPLACETEXT", "SSSS", ScriptStdRoutines::ReplaceText}, {"CONTAINSTEXT", "BSS", ScriptStdRoutines::ContainsText},
    {"ANSICONTAINSTEXT", "BSS", ScriptStdRoutines::ContainsText}, {"STARTSTEXT", "BSS", ScriptStdRoutines::StartsText},
    {"ANSISTARTSTEXT", "BSS", ScriptStdRoutines::StartsText}, {"ENDSTEXT", "BSS", ScriptStdRoutines::EndsText},
    {"ANSIENDSTEXT", "BSS", ScriptStdRoutines::EndsText}, {"SAMESTR", "BSS", ScriptStdRoutines::SameStr},
    {"ANSISAMESTR", "BSS", ScriptStdRoutines::SameStr}, {"PADLEFT", "SSI", ScriptStdRoutines::PadLeft},
    {"PADRIGHT", "SSI", ScriptStdRoutines::PadRight},   {"ADDCHAR", "SCSI", ScriptStdRoutines::AddChar},
    {"ADDCHARR", "SCSI", ScriptStdRoutines::AddCharR},  {"SPACE", "SI", ScriptStdRoutines::Space},
    {"DELSPACE", "SS", ScriptStdRoutines::DelSpace},    {"DELCHARS", "SSC", ScriptStdRoutines::DelChars},
    {"DELSPACE1", "SS", ScriptStdRoutines::DelSpace1},  {"STUFFSTRING", "SSIIS", ScriptStdRoutines::StuffString},
    {"INTTOBIN", "SII", ScriptStdRoutines::IntToBin},   {"ANSIQUOTEDSTR", "SSC", ScriptStdRoutines::AnsiQuotedStr},
    {"ANSIDEQUOTEDSTR", "SSC", ScriptStdRoutines::AnsiDequotedStr}, {"ANSILEFTSTR", "SSI", ScriptStdRoutines::LeftStr},
    {"ANSIRIGHTSTR", "SSI", ScriptStdRoutines::RightStr}, {"ANSIMIDSTR", "SSII", ScriptStdRoutines::MidStr},
    {"ANSIREVERSESTRING", "SS", ScriptStdRoutines::ReverseString},
    {"!WRITEUINT", "SII", WriteUInt},   {"!UINTTOSTR", "SI", UIntToStr},
    {"!VALSIZED", "vSiiI", ValSized},    {"SWAP", "II", SwapHalves},
    {"!SWAP", "III", SwapHalves},       {"!TOCURRENCY", "FF", ToCurrency},
    {"!TOCOMP", "FF", ToComp},          {"CURRTOSTR", "SF", FloatToStr},
    {"STRTOCURR", "FS", StrToFloat},
    {"!ORDHASH", "II", OrdHash},        {"!STRHASH", "IS", StrHash},
};
// Computed from the table, so the loader's bound on a native's index follows each entry that is
// added.
const int NativeCount = static_cast<int>(sizeof(Natives) / sizeof(Natives[0]));

int32_t ScriptRandom(int32_t range) {
  // A connected source receives the range as it is, so it has to deal with zero and negative
  // ranges itself.
  if (RandomSource()) return RandomSource()(range);
  // The same kind of generator the game uses, private to the script library until a host connects its own.
  static uint32_t seed = 0;
  // The arithmetic wraps modulo 2^32. The sequence starts from the same seed in each process and
  // is shared by all callers.
  seed = seed * 134775813u + 1u;
  // Scales the 32-bit seed into 0..range - 1 by keeping the upper half of a 64-bit product. For a
  // range of 100 the first seed, 1, gives 0, and the second, 134775814, gives 13477581400 >> 32 =
  // 3.
  return range <= 0 ? 0 : static_cast<int32_t>((static_cast<uint64_t>(seed) * static_cast<uint32_t>(range)) >> 32);
}

// Replaces the source for every later call; an empty function brings back the built-in generator,
// which goes on from its last seed.
void SetScriptRandom(std::function<int32_t(int32_t range)> source) { RandomSource() = std::move(source); }
