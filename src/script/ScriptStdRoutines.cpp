/*
 * Implements string and number routines that take their arguments from an array of cells and leave
 * the result in the cell r. Strings are stored through SetStr, which enforces the length limit and
 * releases the string it replaces; most real results go through RealResult, and failures are
 * thrown as Exception. Positions are 1-based on the outside and 0-based inside, with 0 meaning not
 * found. The number and kinds of the arguments are not checked, so the caller has to supply the
 * cells a routine reads.
 */
#include "ScriptStdRoutines.h"

#include <algorithm>
#include <cmath>

#include "AsciiText.h"
#include "Errors.h"
#include "ScriptLimits.h"

namespace ScriptStdRoutines {

namespace {

const std::string& Str(const TValue& v) { return StrText(v.S); }
void SetStr(TValue* out, std::string s) {
  // Tested before the release, so a refused text leaves the cell's old string in place. The new
  // text is a separate copy by then and may come from that very cell.
  if (static_cast<int64_t>(s.size()) > ScriptLimits::MaxStringLength) throw Exception("String too long");
  ReleaseStr(out->S);
  out->S = NewStr(std::move(s));
}
// The part of S from 0-based From, at most Count characters; nothing outside S.
std::string Part(const std::string& s, int64_t from, int64_t count) {
  // Characters asked for before the start use up the count: from -2 with count 5 becomes from 0
  // with count 3.
  if (from < 0) {
    count += from;
    from = 0;
  }
  if (count <= 0 || from >= static_cast<int64_t>(s.size())) return std::string();
  return s.substr(static_cast<size_t>(from), static_cast<size_t>(std::min<int64_t>(count, s.size())));
}
// Replaces characters one for one, so offsets found in the folded text also hold in the original.
// The unsigned cast keeps bytes from 0x80 up from turning negative.
std::string Folded(std::string s) {
  for (char& c : s) c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
  return s;
}
double Real(const TValue& v) { return v.F; }
void RealResult(TValue* r, double v) {
  // Catches results without a value, such as the logarithm of -1. An infinity is not NaN and is
  // stored.
  if (std::isnan(v)) throw Exception("Invalid floating point operation");
  r->F = v;
}
// Ceil and Floor give an Integer: a value beyond its range is an error, as in Delphi.
void IntegerResult(TValue* r, double v) {
  // Written as a negated range test because NaN fails both comparisons and so is refused too. It
  // has to come before the cast, which is undefined for a value that does not fit.
  if (!(v >= INT32_MIN && v <= INT32_MAX)) throw Exception("Invalid floating point operation");
  r->I = static_cast<int64_t>(v);
}

}  // namespace

void StringReplace(TValue* a, TValue* r) {
  const std::string& s = Str(a[0]);
  const std::string& from = Str(a[1]);
  const std::string& to = Str(a[2]);
  // Bit 0 of the flags replaces every occurrence, bit 1 ignores case.
  const bool all = a[3].I & 1, ignoreCase = a[3].I & 2;
  // An empty search text matches everywhere without moving on, so the loop below would never end.
  if (from.empty()) return SetStr(r, s);
  // The folded copies serve the search alone; the output is taken from s, which keeps its letter
  // case.
  const std::string hay = ignoreCase ? Folded(s) : std::string();
  const std::string needle = ignoreCase ? Folded(from) : std::string();
  const std::string& in = ignoreCase ? hay : s;
  const std::string& what = ignoreCase ? needle : from;
  std::string out;
  size_t at = 0;
  for (;;) {
    const size_t found = in.find(what, at);
    if (found == std::string::npos) break;
    out.append(s, at, found - at).append(to);
    if (static_cast<int64_t>(out.size()) > ScriptLimits::MaxStringLength) throw Exception("String too long");
    // Continues behind the match in the source, so inserted text is not searched again: "a" to
    // "aa" in "aba" gives "aabaa".
    at = found + from.size();
    if (!all) break;
  }
  out.append(s, at, std::string::npos);
  SetStr(r, std::move(out));
}

void DupeString(TValue* a, TValue* r) {
  const std::string& s = Str(a[0]);
  const int64_t n = a[1].I;
  if (n <= 0 || s.empty()) return SetStr(r, std::string());
  // Divides instead of multiplying, which could overflow. With a limit of 10 and a text of 3
  // characters, n may be 3 but not 4.
  if (n > ScriptLimits::MaxStringLength / static_cast<int64_t>(s.size())) throw Exception("String too long");
  std::string out;
  out.reserve(s.size() * static_cast<size_t>(n));
  for (int64_t k = 0; k < n; ++k) out += s;
  SetStr(r, std::move(out));
}

void ReverseString(TValue* a, TValue* r) { SetStr(r, std::string(Str(a[0]).rbegin(), Str(a[0]).rend())); }
void LeftStr(TValue* a, TValue* r) { SetStr(r, Part(Str(a[0]), 0, a[1].I)); }
void RightStr(TValue* a, TValue* r) {
  const std::string& s = Str(a[0]);
  // For "hello", 3 gives "llo", anything above 5 the whole text, and a negative count nothing.
  const int64_t n = std::clamp<int64_t>(a[1].I, 0, static_cast<int64_t>(s.size()));
  SetStr(r, s.substr(s.size() - static_cast<size_t>(n)));
}
// As Copy: a start before the first character starts there, with the count unchanged.
void MidStr(TValue* a, TValue* r) { SetStr(r, Part(Str(a[0]), std::max<int64_t>(a[1].I - 1, 0), a[2].I)); }

void PosEx(TValue* a, TValue* r) {
  const std::string& sub = Str(a[0]);
  const std::string& s = Str(a[1]);
  const int64_t from = a[2].I;
  r->I = 0;
  // An empty Sub or a start outside the text leaves the 0 set above. Searching "banana" for "a"
  // from 3 starts at index 2, finds index 3 and gives 4.
  if (sub.empty() || from < 1 || from > static_cast<int64_t>(s.size())) return;
  const size_t p = s.find(sub, static_cast<size_t>(from - 1));
  r->I = p == std::string::npos ? 0 : static_cast<int64_t>(p) + 1;
}
// Here the text comes first and the part second; StartsStr and EndsStr take them the other way
// round.
void ContainsStr(TValue* a, TValue* r) { r->I = Str(a[0]).find(Str(a[1])) != std::string::npos; }
// Searching backwards from 0 can match at the start alone, so the rest of the text is not scanned.
void StartsStr(TValue* a, TValue* r) { r->I = Str(a[1]).rfind(Str(a[0]), 0) == 0; }
void EndsStr(TValue* a, TValue* r) {
  const std::string& sub = Str(a[0]);
  const std::string& s = Str(a[1]);
  // The length test must come first, or the unsigned difference would wrap.
  r->I = s.size() >= sub.size() && s.compare(s.size() - sub.size(), sub.size(), sub) == 0;
}

void ContainsText(TValue* a, TValue* r) { r->I = Folded(Str(a[0])).find(Folded(Str(a[1]))) != std::string::npos; }
void StartsText(TValue* a, TValue* r) { r->I = Folded(Str(a[1])).rfind(Folded(Str(a[0])), 0) == 0; }
void EndsText(TValue* a, TValue* r) {
  const std::string sub = Folded(Str(a[0]));
  const std::string s = Folded(Str(a[1]));
  r->I = s.size() >= sub.size() && s.compare(s.size() - sub.size(), sub.size(), sub) == 0;
}
void SameStr(TValue* a, TValue* r) { r->I = Str(a[0]) == Str(a[1]); }

void ReplaceStr(TValue* a, TValue* r) {
  // The copied cells borrow the caller's strings; StringReplace just reads them, so there is
  // nothing to release. Flag 1 means every occurrence, and the 3 in ReplaceText ignores case as
  // well.
  TValue args[4] = {a[0], a[1], a[2], TValue{{1}, nullptr}};
  StringReplace(args, r);
}
void ReplaceText(TValue* a, TValue* r) {
  TValue args[4] = {a[0], a[1], a[2], TValue{{3}, nullptr}};
  StringReplace(args, r);
}

void LastDelimiter(TValue* a, TValue* r) {
  // The first argument is a set of single characters, not a word: "./" in "a.b/c" gives 4.
  const size_t at = Str(a[1]).find_last_of(Str(a[0]));
  r->I = at == std::string::npos ? 0 : static_cast<int64_t>(at) + 1;
}
void IsDelimiter(TValue* a, TValue* r) {
  const std::string& s = Str(a[1]);
  const int64_t i = a[2].I;
  r->I = i >= 1 && i <= static_cast<int64_t>(s.size()) && Str(a[0]).find(s[static_cast<size_t>(i - 1)]) != std::string::npos;
}
void RPos(TValue* a, TValue* r) {
  const std::string& sub = Str(a[0]);
  // Without this test an empty Sub would be found at the end of the text.
  const size_t at = sub.empty() ? std::string::npos : Str(a[1]).rfind(sub);
  r->I = at == std::string::npos ? 0 : static_cast<int64_t>(at) + 1;
}
// NPos(Sub, S, N): where the N-th occurrence starts (occurrences may overlap), 0 when there are fewer.
void NPos(TValue* a, TValue* r) {
  const std::string& sub = Str(a[0]);
  const std::string& s = Str(a[1]);
  r->I = 0;
  if (sub.empty() || a[2].I < 1) return;
  size_t at = 0;
  // The step after a hit both moves the search on by one character and makes the position 1-based.
  // For "aa" in "aaaa" with N = 2, the hits are at 0 and 1, and at ends as 2.
  for (int64_t n = 0; n < a[2].I; ++n, ++at) {
    at = s.find(sub, at);
    if (at == std::string::npos) return;
  }
  r->I = static_cast<int64_t>(at);
}

// Pads to Width characters with Fill on the left or the right; a longer text stays as it is.
std::string Padded(const std::string& s, int64_t width, char fill, bool left) {
  // Refuses too large a width before the padding is allocated. A negative width falls into the
  // next test and returns the text unchanged.
  if (width > ScriptLimits::MaxStringLength) throw Exception("String too long");
  if (width <= static_cast<int64_t>(s.size())) return s;
  const std::string pad(static_cast<size_t>(width) - s.size(), fill);
  return left ? pad + s : s + pad;
}
void PadLeft(TValue* a, TValue* r) { SetStr(r, Padded(Str(a[0]), a[1].I, ' ', true)); }
void PadRight(TValue* a, TValue* r) { SetStr(r, Padded(Str(a[0]), a[1].I, ' ', false)); }
// The fill character comes first, as a character code, then the text and the width.
void AddChar(TValue* a, TValue* r) { SetStr(r, Padded(Str(a[1]), a[2].I, static_cast<char>(a[0].I), true)); }
void AddCharR(TValue* a, TValue* r) { SetStr(r, Padded(Str(a[1]), a[2].I, static_cast<char>(a[0].I), false)); }
void Space(TValue* a, TValue* r) { SetStr(r, Padded(std::string(), a[0].I, ' ', true)); }

void DelSpace(TValue* a, TValue* r) {
  std::string s = Str(a[0]);
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  SetStr(r, std::move(s));
}
void DelChars(TValue* a, TValue* r) {
  std::string s = Str(a[0]);
  s.erase(std::remove(s.begin(), s.end(), static_cast<char>(a[1].I)), s.end());
  SetStr(r, std::move(s));
}
// Runs of blanks become one.
void DelSpace1(TValue* a, TValue* r) {
  std::string out;
  // Looks at the last character written, so a run at the start also shrinks to one blank rather
  // than vanishing.
  for (char c : Str(a[0]))
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  SetStr(r, std::move(out));
}
// StuffString(S, Start, Length, Sub): the Length characters from Start replaced by Sub.
void StuffString(TValue* a, TValue* r) {
  const std::string& s = Str(a[0]);
  const int64_t size = static_cast<int64_t>(s.size());
  // Start is limited first and the count then to what is left, so start + count stays within the
  // text. Start 3 and length 2 in "abcdef" with "X" give "abXef"; a start past the end appends.
  const int64_t start = std::clamp<int64_t>(a[1].I - 1, 0, size);
  const int64_t count = std::clamp<int64_t>(a[2].I, 0, size - start);
  SetStr(r, s.substr(0, static_cast<size_t>(start)) + Str(a[3]) + s.substr(static_cast<size_t>(start + count)));
}
// IntToBin(Value, Digits): the lowest Digits bits, most significant first.
void IntToBin(TValue* a, TValue* r) {
  // More than 64 digits would need a shift wider than the value, which is undefined. 5 in 4 digits
  // gives 0101, and negative values show their two's complement bits.
  const int64_t digits = std::clamp<int64_t>(a[1].I, 0, 64);
  std::string out;
  for (int64_t k = digits - 1; k >= 0; --k) out += (static_cast<uint64_t>(a[0].I) >> k) & 1 ? '1' : '0';
  SetStr(r, std::move(out));
}

// AnsiQuotedStr(S, Quote): S between quotes, the quote doubled inside.
void AnsiQuotedStr(TValue* a, TValue* r) {
  const char q = static_cast<char>(a[1].I);
  std::string out(1, q);
  for (char c : Str(a[0])) {
    out += c;
    if (c == q) out += q;
  }
  SetStr(r, out + q);
}
// AnsiDequotedStr(S, Quote): the text between the quotes with doubled quotes made single; S itself when
// it does not start with the quote.
void AnsiDequotedStr(TValue* a, TValue* r) {
  const std::string& s = Str(a[0]);
  const char q = static_cast<char>(a[1].I);
  if (s.empty() || s[0] != q) return SetStr(r, s);
  std::string out;
  size_t i = 1;
  for (; i < s.size(); ++i) {
    if (s[i] != q) {
      out += s[i];
    } else if (i + 1 < s.size() && s[i + 1] == q) {
      out += q;
      ++i;
    } else {
      // A single quote closes the text, and whatever follows it is ignored.
      break;
    }
  }
  // When the loop ran to the end, no closing quote was found and S is returned unchanged.
  SetStr(r, i < s.size() ? out : s);
}

void Ceil(TValue* a, TValue* r) { IntegerResult(r, std::ceil(Real(a[0]))); }
void Floor(TValue* a, TValue* r) { IntegerResult(r, std::floor(Real(a[0]))); }
void Log10(TValue* a, TValue* r) { RealResult(r, std::log10(Real(a[0]))); }
void Log2(TValue* a, TValue* r) { RealResult(r, std::log2(Real(a[0]))); }
// The base is the first argument: LogN(2, 8) is ln 8 / ln 2, about 3.
void LogN(TValue* a, TValue* r) { RealResult(r, std::log(Real(a[1])) / std::log(Real(a[0]))); }
void IntPower(TValue* a, TValue* r) { RealResult(r, std::pow(Real(a[0]), static_cast<double>(a[1].I))); }
void Tan(TValue* a, TValue* r) { RealResult(r, std::tan(Real(a[0]))); }
void ArcSin(TValue* a, TValue* r) { RealResult(r, std::asin(Real(a[0]))); }
void ArcCos(TValue* a, TValue* r) { RealResult(r, std::acos(Real(a[0]))); }
void Hypot(TValue* a, TValue* r) { RealResult(r, std::hypot(Real(a[0]), Real(a[1]))); }
void Sign(TValue* a, TValue* r) { r->I = Real(a[0]) > 0 ? 1 : Real(a[0]) < 0 ? -1 : 0; }
void InRange(TValue* a, TValue* r) { r->I = a[0].I >= a[1].I && a[0].I <= a[2].I; }
// The lower bound is tested first, so it wins when the bounds are reversed: 5 with bounds 10 and 1
// gives 10.
void EnsureRange(TValue* a, TValue* r) { r->I = a[0].I < a[1].I ? a[1].I : a[0].I > a[2].I ? a[2].I : a[0].I; }

}  // namespace ScriptStdRoutines
