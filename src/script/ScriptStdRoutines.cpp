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
  if (static_cast<int64_t>(s.size()) > ScriptLimits::MaxStringLength) throw Exception("String too long");
  ReleaseStr(out->S);
  out->S = NewStr(std::move(s));
}
// The part of S from 0-based From, at most Count characters; nothing outside S.
std::string Part(const std::string& s, int64_t from, int64_t count) {
  if (from < 0) {
    count += from;
    from = 0;
  }
  if (count <= 0 || from >= static_cast<int64_t>(s.size())) return std::string();
  return s.substr(static_cast<size_t>(from), static_cast<size_t>(std::min<int64_t>(count, s.size())));
}
std::string Folded(std::string s) {
  for (char& c : s) c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
  return s;
}
double Real(const TValue& v) { return v.F; }
void RealResult(TValue* r, double v) {
  if (std::isnan(v)) throw Exception("Invalid floating point operation");
  r->F = v;
}
// Ceil and Floor give an Integer: a value beyond its range is an error, as in Delphi.
void IntegerResult(TValue* r, double v) {
  if (!(v >= INT32_MIN && v <= INT32_MAX)) throw Exception("Invalid floating point operation");
  r->I = static_cast<int64_t>(v);
}

}  // namespace

void StringReplace(TValue* a, TValue* r) {
  const std::string& s = Str(a[0]);
  const std::string& from = Str(a[1]);
  const std::string& to = Str(a[2]);
  const bool all = a[3].I & 1, ignoreCase = a[3].I & 2;
  if (from.empty()) return SetStr(r, s);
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
  const int64_t n = std::clamp<int64_t>(a[1].I, 0, static_cast<int64_t>(s.size()));
  SetStr(r, s.substr(s.size() - static_cast<size_t>(n)));
}
void MidStr(TValue* a, TValue* r) { SetStr(r, Part(Str(a[0]), a[1].I - 1, a[2].I)); }

void PosEx(TValue* a, TValue* r) {
  const std::string& sub = Str(a[0]);
  const std::string& s = Str(a[1]);
  const int64_t from = a[2].I;
  r->I = 0;
  if (sub.empty() || from < 1 || from > static_cast<int64_t>(s.size())) return;
  const size_t p = s.find(sub, static_cast<size_t>(from - 1));
  r->I = p == std::string::npos ? 0 : static_cast<int64_t>(p) + 1;
}
void ContainsStr(TValue* a, TValue* r) { r->I = Str(a[0]).find(Str(a[1])) != std::string::npos; }
void StartsStr(TValue* a, TValue* r) { r->I = Str(a[1]).rfind(Str(a[0]), 0) == 0; }
void EndsStr(TValue* a, TValue* r) {
  const std::string& sub = Str(a[0]);
  const std::string& s = Str(a[1]);
  r->I = s.size() >= sub.size() && s.compare(s.size() - sub.size(), sub.size(), sub) == 0;
}

void Ceil(TValue* a, TValue* r) { IntegerResult(r, std::ceil(Real(a[0]))); }
void Floor(TValue* a, TValue* r) { IntegerResult(r, std::floor(Real(a[0]))); }
void Log10(TValue* a, TValue* r) { RealResult(r, std::log10(Real(a[0]))); }
void Log2(TValue* a, TValue* r) { RealResult(r, std::log2(Real(a[0]))); }
void LogN(TValue* a, TValue* r) { RealResult(r, std::log(Real(a[1])) / std::log(Real(a[0]))); }
void IntPower(TValue* a, TValue* r) { RealResult(r, std::pow(Real(a[0]), static_cast<double>(a[1].I))); }
void Tan(TValue* a, TValue* r) { RealResult(r, std::tan(Real(a[0]))); }
void ArcSin(TValue* a, TValue* r) { RealResult(r, std::asin(Real(a[0]))); }
void ArcCos(TValue* a, TValue* r) { RealResult(r, std::acos(Real(a[0]))); }
void Hypot(TValue* a, TValue* r) { RealResult(r, std::hypot(Real(a[0]), Real(a[1]))); }
void Sign(TValue* a, TValue* r) { r->I = Real(a[0]) > 0 ? 1 : Real(a[0]) < 0 ? -1 : 0; }
void InRange(TValue* a, TValue* r) { r->I = a[0].I >= a[1].I && a[0].I <= a[2].I; }
void EnsureRange(TValue* a, TValue* r) { r->I = a[0].I < a[1].I ? a[1].I : a[0].I > a[2].I ? a[2].I : a[0].I; }

}  // namespace ScriptStdRoutines
