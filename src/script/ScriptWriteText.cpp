#include "ScriptWriteText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ScriptWriteText {

namespace {

constexpr int MaxWidth = 1 << 16;  // a script's width cannot ask for more padding than this

// Count significant digits of |Value| and the power of ten of the first one. Up to 15 digits are
// rounded from the value's 15-digit form, halves up, as Pascal's Write does (2.675 gives 2.68 at two
// decimals); more come from its 17-digit form (an Extended's from up to 20 exact digits of its Double),
// zeros after that.
std::string Digits(double value, int count, int& exponent, TReal kind) {
  char buf[64];
  int source = count <= 15 ? 15 : kind == rExtended ? std::min(count, 20) : 17;
  std::string digits;
  const double unit = kind == rCurrency ? 10000.0 : 1.0;
  if ((kind == rCurrency || kind == rComp) && std::fabs(value * unit) < 9.2e18 && value != 0) {
    // A whole number of units: its exact digits.
    const int scale = kind == rCurrency ? 4 : 0;
    const long long units = std::llabs(std::llround(value * unit));
    digits = std::to_string(units);
    exponent = static_cast<int>(digits.size()) - 1 - scale;
    source = static_cast<int>(digits.size());
  } else {
    std::snprintf(buf, sizeof buf, "%.*e", source - 1, std::fabs(value));
    digits = std::string(1, buf[0]) + std::string(buf + 2, static_cast<size_t>(source - 1));
    exponent = std::atoi(std::strchr(buf, 'e') + 1);
  }
  if (count <= 0) {
    // Nothing kept: the value rounds to one unit of the next power when its first digit is 5 or more.
    if (count == 0 && digits[0] >= '5') {
      ++exponent;
      return "1";
    }
    return std::string();
  }
  if (count < source) {
    const bool up = digits[static_cast<size_t>(count)] >= '5';
    digits.resize(static_cast<size_t>(count));
    if (up) {
      int i = count - 1;
      while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
      if (i >= 0) {
        ++digits[static_cast<size_t>(i)];
      } else {
        digits.insert(0, "1");
        digits.pop_back();
        ++exponent;
      }
    }
  } else {
    digits.resize(static_cast<size_t>(count), '0');
  }
  return digits;
}

std::string Fixed(double value, int decimals, TReal kind) {
  int exponent = 0;
  char probe[32];
  std::snprintf(probe, sizeof probe, "%.14e", std::fabs(value));
  const int first = value == 0 ? 0 : std::atoi(std::strchr(probe, 'e') + 1);
  std::string digits = value == 0 ? std::string() : Digits(value, first + 1 + decimals, exponent, kind);
  if (digits.empty()) exponent = first;
  // Digits hold the figures from 10^Exponent down to 10^-Decimals.
  std::string intPart, fracPart;
  if (exponent >= 0) {
    intPart = digits.substr(0, std::min(digits.size(), static_cast<size_t>(exponent + 1)));
    intPart.resize(static_cast<size_t>(exponent + 1), '0');
    fracPart = digits.size() > intPart.size() ? digits.substr(intPart.size()) : std::string();
  } else {
    intPart = "0";
    fracPart = std::string(static_cast<size_t>(std::min(-exponent - 1, decimals)), '0') + digits;
  }
  if (digits.empty()) intPart = "0";
  fracPart.resize(static_cast<size_t>(decimals), '0');
  return (value < 0 ? "-" : "") + intPart + (decimals > 0 ? "." + fracPart : "");
}

std::string Scientific(double value, int decimals, int exponentDigits, TReal kind) {
  int exponent = 0;
  std::string digits = value == 0 ? std::string(static_cast<size_t>(decimals + 1), '0')
                                  : Digits(value, decimals + 1, exponent, kind);
  char exp[16];
  std::snprintf(exp, sizeof exp, "E%c%0*d", exponent < 0 ? '-' : '+', exponentDigits, std::abs(exponent));
  return std::string(std::signbit(value) ? "-" : " ") + digits.substr(0, 1) + "." + digits.substr(1) + exp;
}

}  // namespace

std::string Padded(std::string text, int64_t width, bool onTheRight) {
  width = std::min<int64_t>(width, MaxWidth);
  if (width <= static_cast<int64_t>(text.size())) return text;
  const size_t fill = static_cast<size_t>(width) - text.size();
  if (onTheRight) text.append(fill, ' ');
  else text.insert(0, fill, ' ');
  return text;
}

std::string Real(double value, int64_t width, int64_t decimals, TReal kind) {
  if (std::isnan(value)) return Padded("Nan", width);
  if (std::isinf(value)) return Padded(value > 0 ? "+Inf" : "-Inf", width);
  if (decimals >= 0 && width != NoWidth) return Padded(Fixed(value, static_cast<int>(std::min<int64_t>(decimals, 300)), kind), width);
  // Sign, one digit, the point, the decimals and "E+00": what the width leaves, at least one decimal.
  // Single: 9 decimals, a 2-digit exponent; Double: 16 and 3; Extended: 20 and 4; Currency 18 and 2;
  // Comp 18 and 4.
  const int most = kind == rSingle ? 9 : kind == rDouble ? 16 : kind == rExtended ? 20 : 18;
  const int exponentDigits = kind == rSingle || kind == rCurrency ? 2 : kind == rDouble ? 3 : 4;
  const int64_t room = width == NoWidth ? most : std::clamp<int64_t>(width - 5 - exponentDigits, 1, most);
  return Padded(Scientific(value, static_cast<int>(room), exponentDigits, kind), width);
}

}  // namespace ScriptWriteText
