/*
 * Expands a Delphi-style format string against a list of typed arguments. FormatV copies literal
 * text, parses each specifier into a Spec and passes it with the next argument to FormatOne, which
 * converts the value by its letter. Precision applies first, then the decimal point, thousands and
 * currency, and the width padding comes last. FormatFixed and FormatGeneral turn a double into
 * decimal digits for it and can also be called directly. An argument of the wrong kind raises
 * EConvertError.
 */
#include "Format.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Errors.h"

namespace {

// An argument missing or of the wrong kind.
[[noreturn]] void FormatError(std::string_view format, const FormatOptions& options) {
  if (options.FreePascalMessages) throw EConvertError("Invalid argument index in format \"" + std::string(format) + "\"");
  throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}
// A specifier that ends before its letter.
[[noreturn]] void SpecifierError(std::string_view format, const FormatOptions& options) {
  if (options.FreePascalMessages) throw EConvertError("Invalid format specifier : \"" + std::string(format) + "\"");
  FormatError(format, options);
}

struct Spec {
  bool LeftJustify = false;
  int Width = -1;
  // -1 means not given, which keeps the 0 of "%.0f" distinct from the default number of decimals.
  int Precision = -1;
  char Type = 0;
};

// Width is a minimum counted in bytes: longer text passes unchanged, and a negative width taken
// through "*" pads nothing.
std::string Pad(std::string text, const Spec& spec) {
  if (spec.Width > 0 && static_cast<int>(text.size()) < spec.Width) {
    const std::string fill(spec.Width - text.size(), ' ');
    text = spec.LeftJustify ? text + fill : fill + text;
  }
  return text;
}

// Delphi's %n: fixed with thousands separators between the groups of the integer digits.
std::string WithThousands(const std::string& fixed, char thousand) {
  // A leading minus stays outside the digit run, so no separator can follow it directly: "-123456"
  // becomes "-123,456".
  const size_t start = (!fixed.empty() && fixed[0] == '-') ? 1 : 0;
  size_t end = start;
  while (end < fixed.size() && fixed[end] >= '0' && fixed[end] <= '9') ++end;
  std::string out = fixed.substr(0, start);
  for (size_t i = start; i < end; ++i) {
    out += fixed[i];
    // Counts the integer digits still to come. In "1234567.89" separators follow the digits with 6
    // and 3 left, giving "1,234,567.89".
    const size_t left = end - i - 1;
    if (left > 0 && left % 3 == 0) out += thousand;
  }
  return out + fixed.substr(end);
}

// %e: Digits significant digits, an exponent of at least three digits with its sign ("1.23E+003").
std::string Exponent(double v, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*E", digits - 1, v);
  std::string text = buffer;
  // For 1.23 with three digits the text is "1.23E+00": the cut at e + 2 keeps the sign, and "00"
  // is filled to "000".
  const size_t e = text.find('E');
  std::string exp = text.substr(e + 2);
  while (exp.size() < 3) exp.insert(0, "0");
  return text.substr(0, e + 2) + exp;
}

// %m: the amount with the currency string where the settings put it.
std::string WithCurrency(const std::string& amount, const FormatOptions& o) {
  const std::string& c = o.Currency;
  if (amount.empty() || amount[0] != '-') {
    switch (o.CurrencyFormat) {
      case 0: return c + amount;
      case 2: return c + " " + amount;
      case 3: return amount + " " + c;
      default: return amount + c;
    }
  }
  // The minus is stripped because each layout below places its own sign or parentheses. Code 5,
  // like any code not listed, takes the default "-1$".
  const std::string a = amount.substr(1);
  switch (o.NegCurrFormat) {
    case 0: return "(" + c + a + ")";
    case 1: return "-" + c + a;
    case 2: return c + "-" + a;
    case 3: return c + a + "-";
    case 4: return "(" + a + c + ")";
    case 6: return a + "-" + c;
    case 7: return a + c + "-";
    case 8: return "-" + a + " " + c;
    case 9: return "-" + c + " " + a;
    case 10: return a + " " + c + "-";
    case 11: return c + " " + a + "-";
    case 12: return c + " -" + a;
    case 13: return a + "- " + c;
    case 14: return "(" + c + " " + a + ")";
    case 15: return "(" + a + " " + c + ")";
    default: return "-" + a + c;
  }
}

std::string FormatOne(const Spec& spec, const FormatArg& arg, std::string_view format, const FormatOptions& options) {
  char buffer[512];
  switch (spec.Type) {
    case 'd':
    case 'u': {
      const auto* value = std::get_if<int64_t>(&arg.Value);
      if (!value) FormatError(format, options);
      int64_t v = *value;
      // A negative value under %u keeps its low 32 bits, so -1 prints as 4294967295.
      if (spec.Type == 'u' && v < 0) v = static_cast<uint32_t>(v);
      // The magnitude is built from v + 1, since negating the lowest int64_t directly would
      // overflow. For -5 this is 4 + 1 = 5. The sign is added after the zero fill, so "%.3d" gives
      // "-005".
      std::string digits = std::to_string(v < 0 ? -(v + 1) + uint64_t{1} : static_cast<uint64_t>(v));
      if (spec.Precision > static_cast<int>(digits.size()))
        digits.insert(0, spec.Precision - digits.size(), '0');
      return Pad((v < 0 ? "-" : "") + digits, spec);
    }
    case 'x': {
      const auto* value = std::get_if<int64_t>(&arg.Value);
      if (!value) FormatError(format, options);
      // Negative values that fit 32 bits print as 32-bit patterns, -1 as FFFFFFFF; lower ones keep
      // all 16 digits.
      const uint64_t v = (*value < 0 && *value >= INT32_MIN) ? static_cast<uint32_t>(*value) : *value;
      std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(v));
      std::string digits = buffer;
      if (spec.Precision > static_cast<int>(digits.size()))
        digits.insert(0, spec.Precision - digits.size(), '0');
      return Pad(digits, spec);
    }
    case 's': {
      const auto* value = std::get_if<std::string>(&arg.Value);
      if (!value) FormatError(format, options);
      std::string text = *value;
      // Precision is a maximum length here, counted in bytes: "%.2s" cuts "abc" to "ab".
      if (spec.Precision >= 0 && static_cast<int>(text.size()) > spec.Precision) text.resize(spec.Precision);
      return Pad(text, spec);
    }
    case 'f':
    case 'e':
    case 'g':
    case 'n':
    case 'm': {
      double v;
      // Only a floating-point argument is accepted; an integer passed to %f raises the error
      // instead of being converted.
      if (const auto* d = std::get_if<double>(&arg.Value)) v = *d;
      else FormatError(format, options);
      // Infinities and NaN leave here because FormatFixed reads digits and an exponent from the
      // printed number, which these do not have.
      if (!std::isfinite(v)) return Pad(std::isnan(v) ? "NAN" : (v < 0 ? "-INF" : "INF"), spec);
      // %e and %g count significant digits (17 by default: all a Double has), the others decimals.
      std::string text;
      if (spec.Type == 'e') text = Exponent(v, spec.Precision >= 0 ? std::clamp(spec.Precision, 2, 17) : 17);
      else if (spec.Type == 'g') text = FormatGeneral(v, spec.Precision > 0 ? std::min(spec.Precision, 17) : 17);
      else {
        const int fallback = spec.Type == 'm' ? options.CurrencyDecimals : 2;
        text = FormatFixed(v, std::min(spec.Precision >= 0 ? spec.Precision : fallback, 18));
      }
      const size_t point = text.find('.');
      // This must come before the grouping: with '.' as the thousands separator, a later search
      // would find a separator instead of the decimal point.
      if (point != std::string::npos) text[point] = options.Decimal;
      if (spec.Type == 'n' || spec.Type == 'm') text = WithThousands(text, options.Thousand);
      if (spec.Type == 'm' && !options.Currency.empty()) text = WithCurrency(text, options);
      return Pad(text, spec);
    }
  }
  // Reached only by a letter that no case handles.
  FormatError(format, options);
}

}  // namespace

std::string FormatV(std::string_view format, std::span<const FormatArg> args, const FormatOptions& options) {
  std::string out;
  size_t next = 0;
  // Serves "*": it consumes an argument, so "%*.*f" takes the width, the precision and then the
  // value, in that order.
  auto takeInt = [&]() -> int {
    if (next >= args.size()) FormatError(format, options);
    const auto* v = std::get_if<int64_t>(&args[next++].Value);
    if (!v) FormatError(format, options);
    return static_cast<int>(*v);
  };
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (++i >= format.size()) FormatError(format, options);
    if (format[i] == '%') {
      out += '%';
      continue;
    }
    Spec spec;
    // Optional "index:" or "*:" selects the argument.
    auto readNumber = [&](int& target, bool allowStar) {
      if (allowStar && i < format.size() && format[i] == '*') {
        target = takeInt();
        ++i;
        return true;
      }
      bool any = false;
      int value = 0;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        // The cap keeps a long run of digits from overflowing int. A capped index still fails the
        // argument count check unless that many arguments exist.
        value = std::min(value * 10 + (format[i] - '0'), 100000);
        ++i;
        any = true;
      }
      // Without digits the target keeps its value, so a missing width stays -1 and a bare "."
      // leaves precision 0.
      if (any) target = value;
      return any;
    };
    const size_t specStart = i;
    int number = -1;
    if (readNumber(number, false) && i < format.size() && format[i] == ':') {
      // The index moves the shared position, so later specifiers continue from there: after
      // "%0:s", a plain "%s" takes argument 1.
      next = static_cast<size_t>(number);
      ++i;
    } else {
      // The digits were not an index, so they are read again as the width: "%5d" has width 5.
      i = specStart;
    }
    if (i < format.size() && format[i] == '-') {
      spec.LeftJustify = true;
      ++i;
    }
    readNumber(spec.Width, true);
    if (i < format.size() && format[i] == '.') {
      ++i;
      spec.Precision = 0;
      readNumber(spec.Precision, true);
    }
    if (i >= format.size()) SpecifierError(format, options);
    spec.Type = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
    if (next >= args.size()) FormatError(format, options);
    out += FormatOne(spec, args[next++], format, options);
  }
  return out;
}

std::string FormatFixed(double value, int decimals) {
  char buf[64];
  // Fourteen decimals in exponent form give 15 significant digits, which hides binary noise: 2.675
  // becomes 2.67500000000000e+00 and can round up to 2.68.
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
  std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 14);
  const int point = std::atoi(std::strchr(buf, 'e') + 1) + 1;  // digits before the decimal point
  // How many leading digits survive. For 2.675 at 2 decimals, point is 1 and keep is 3, so "267"
  // is kept and the next digit, 5, rounds it to "268".
  const int keep = point + decimals;
  std::string kept;
  if (keep > 0) {
    kept = digits.substr(0, std::min<size_t>(static_cast<size_t>(keep), digits.size()));
    kept.resize(static_cast<size_t>(keep), '0');
    int shift = 0;
    if (keep < static_cast<int>(digits.size()) && digits[static_cast<size_t>(keep)] >= '5') {
      int i = keep - 1;
      while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
      // When every kept digit was 9 the carry adds a digit in front, and shift moves the point:
      // 9.995 at 2 decimals goes from "999" to "1000", then "10.00".
      if (i >= 0) ++kept[static_cast<size_t>(i)];
      else { kept.insert(0, "1"); shift = 1; }
    }
    const int intDigits = point + shift;
    std::string intPart = intDigits > 0 ? kept.substr(0, static_cast<size_t>(intDigits)) : "0";
    // A value below 0.1 needs zeros between the point and its first digit: 0.05 has point -1, so
    // one zero precedes "5".
    std::string fracPart = intDigits > 0 ? kept.substr(static_cast<size_t>(intDigits)) : std::string(static_cast<size_t>(-intDigits), '0') + kept;
    kept = intPart + (decimals > 0 ? "." + fracPart : "");
  } else {
    kept = "0" + (decimals > 0 ? "." + std::string(static_cast<size_t>(decimals), '0') : std::string());
  }
  // A result of only zeros loses its sign, so -0.001 at 2 decimals gives "0.00".
  const bool zero = kept.find_first_not_of("0.") == std::string::npos;
  return (value < 0 && !zero ? "-" : "") + kept;
}

std::string FormatGeneral(double value, int precision) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  precision = std::clamp(precision, 1, 17);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
  std::string text = buf;
  const size_t e = text.find('e');
  // The exponent is read after rounding, so 9.99 at 2 digits counts as 1.0e+01 and gives "10".
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string mantissa = text.substr(0, e);
  auto trimmed = [](std::string s) {  // no trailing zeros after the point, nor a bare point
    // Without a point, trailing zeros belong to the integer and must stay.
    if (s.find('.') == std::string::npos) return s;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
  };
  if (exponent < -5 || exponent >= precision)
    return trimmed(mantissa) + "E" + (exponent < 0 ? "-" : "") + std::to_string(std::abs(exponent));
  // The same rounded digits, with the point moved to its place.
  const bool negative = mantissa[0] == '-';
  std::string digits;
  for (char c : mantissa)
    if (c >= '0' && c <= '9') digits += c;
  std::string fixed;
  // The exponent is below precision here, so there are enough digits for the integer part: 1.5e+02
  // at 3 digits is "150" and becomes "150." before trimming.
  if (exponent >= 0) fixed = digits.substr(0, static_cast<size_t>(exponent) + 1) + "." + digits.substr(static_cast<size_t>(exponent) + 1);
  else fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  return (negative ? "-" : "") + trimmed(fixed);
}
