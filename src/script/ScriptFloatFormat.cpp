/*
 * Turns a double into text by a FormatFloat pattern. The pattern is split at its unquoted
 * semicolons, the sign of the value picks a section, and the section is read into placeholder
 * counts plus the text before and after them. Those counts drive the digit formatting, with or
 * without an exponent, which works on the absolute value; the minus sign is put in front at the
 * very end.
 */
#include "ScriptFloatFormat.h"

#include <cmath>
#include <vector>

#include "Format.h"

namespace {

// One section, read: the placeholders counted, the text around them kept.
struct TPattern {
  std::string Prefix, Suffix;
  int IntZeros = 0, IntDigits = 0;    // placeholders before the point ('0' ones, all)
  int FracZeros = 0, FracDigits = 0;  // after it
  bool Point = false, Group = false;
  bool Exponent = false, ExpPlus = false;
  char ExpLetter = 'E';
  int ExpDigits = 0;
};

// Works in one pass: text goes to Prefix until the first placeholder and to Suffix after it.
// "#,##0.00" ends with IntZeros 1, IntDigits 4, FracZeros 2, FracDigits 2 and Group set.
TPattern Read(const std::string& section) {
  TPattern p;
  bool seen = false, done = false;
  char quote = 0;
  for (size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    std::string& text = seen ? p.Suffix : p.Prefix;
    if (quote) {
      if (c == quote) quote = 0;
      else text += c;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      continue;
    }
    const bool placeholder = c == '0' || c == '#' || c == '.' || c == ',';
    if (!done && placeholder) {
      if (!p.Suffix.empty()) p.Suffix.clear();  // text between placeholders is not kept
      seen = true;
      if (c == '.') p.Point = true;
      else if (c == ',') p.Group = true;
      else if (p.Point) ++(c == '0' ? p.FracZeros : p.FracDigits);
      else ++(c == '0' ? p.IntZeros : p.IntDigits);
      continue;
    }
    // An E starts an exponent only with a sign right after it, so the one in "0 EUR" stays text.
    // Once the exponent is read, later placeholder characters are text too.
    if (!done && seen && (c == 'E' || c == 'e') && i + 1 < section.size() && (section[i + 1] == '+' || section[i + 1] == '-')) {
      p.Suffix.clear();
      p.Exponent = true;
      p.ExpLetter = c;
      p.ExpPlus = section[++i] == '+';
      while (i + 1 < section.size() && section[i + 1] == '0') {
        ++p.ExpDigits;
        ++i;
      }
      done = true;
      continue;
    }
    text += c;
  }
  p.IntDigits += p.IntZeros;
  p.FracDigits += p.FracZeros;
  return p;
}


// X (not negative) with the pattern's digits: the integer part padded to its '0's, the fraction cut to
// its placeholders and trailing zeros dropped down to its '0's.
std::string Digits(double x, const TPattern& p, char decimal, char thousand) {
  std::string num = FormatFixed(x, p.FracDigits);
  // A value below the last place rounds up from a half (0.5 with no decimals is 1).
  if (num.find_first_not_of("0.") == std::string::npos && x * std::pow(10.0, p.FracDigits) >= 0.5) {
    num.back() = '1';
  }
  const size_t point = num.find('.');
  std::string ip = num.substr(0, point);
  std::string fp = point == std::string::npos ? "" : num.substr(point + 1);
  while (static_cast<int>(fp.size()) > p.FracZeros && fp.back() == '0') fp.pop_back();
  // Without a '0' before the point a zero integer part vanishes: 0.5 by "#.##" is ".5".
  if (ip == "0" && p.IntZeros == 0) ip.clear();
  while (static_cast<int>(ip.size()) < p.IntZeros) ip.insert(0, "0");
  // Grouping follows the padding, so added zeros are grouped too: 12 by "0,000" is "0,012".
  if (p.Group) ip = GroupedThousands(ip, thousand);
  return fp.empty() ? ip : ip + decimal + fp;
}

std::string WithExponent(double x, const TPattern& p, char decimal, char thousand) {
  const int intDigits = std::max(p.IntDigits, 1);
  // Scales so that the mantissa has intDigits digits before the point: 12345 by "00.0E+0" gets
  // exponent 4 - 1 = 3 and mantissa 12.345. Zero is kept out of log10 and takes exponent 0.
  int exp = x == 0 ? 0 : static_cast<int>(std::floor(std::log10(x))) - (intDigits - 1);
  std::string mantissa = Digits(x / std::pow(10.0, exp), p, decimal, thousand);
  const size_t whole = mantissa.find(decimal);
  if (x != 0 && static_cast<int>(whole == std::string::npos ? mantissa.size() : whole) > intDigits) {
    ++exp;  // 9.999 rounded to 10.00
    mantissa = Digits(x / std::pow(10.0, exp), p, decimal, thousand);
  }
  std::string e = std::to_string(std::abs(exp));
  while (static_cast<int>(e.size()) < p.ExpDigits) e.insert(0, "0");
  return mantissa + p.ExpLetter + (exp < 0 ? "-" : p.ExpPlus ? "+" : "") + e;
}

}  // namespace

std::string GroupedThousands(const std::string& digits, char thousand) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // Counts the digits still to come, so groups form from the right; a sign in the input would
    // count as a digit.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += thousand;
    out += digits[i];
  }
  return out;
}

std::string FormatFloatPattern(const std::string& pattern, double value, char decimal, char thousand) {
  std::vector<std::string> sections(1);
  char quote = 0;
  for (char c : pattern) {
    if (quote && c == quote) quote = 0;
    else if (!quote && (c == '"' || c == '\'')) quote = c;
    else if (!quote && c == ';') {
      sections.emplace_back();
      continue;
    }
    // Quotes stay in the section, as Read needs them to tell text from placeholders.
    sections.back() += c;
  }
  auto general = [&] {
    std::string s = FormatGeneral(value, 15);
    const size_t point = s.find('.');
    if (point != std::string::npos) s[point] = decimal;
    return s;
  };
  if (pattern.empty() || !std::isfinite(value) || std::fabs(value) >= 1e18) return general();
  std::string section = sections[0];
  bool minus = value < 0;
  if (value < 0 && sections.size() > 1 && !sections[1].empty()) {
    section = sections[1];
    // A negative section brings its own sign: -5 by "0;(0)" is "(5)". An empty one falls back to
    // the first section and keeps the minus.
    minus = false;
  } else if (value == 0 && sections.size() > 2 && !sections[2].empty()) {
    section = sections[2];
  }
  const TPattern p = Read(section);
  // A section of text alone replaces the number: 0 by "0;0;none" is "none".
  if (p.IntDigits + p.FracDigits == 0 && !p.Point) return p.Prefix + p.Suffix;
  const double x = std::fabs(value);
  const std::string number = p.Exponent ? WithExponent(x, p, decimal, thousand) : Digits(x, p, decimal, thousand);
  return (minus ? "-" : "") + p.Prefix + number + p.Suffix;
}
