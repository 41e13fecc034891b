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

[[noreturn]] void FormatError(std::string_view format) {
  throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

struct Spec {
  bool LeftJustify = false;
  int Width = -1;
  int Precision = -1;
  char Type = 0;
};

std::string Pad(std::string text, const Spec& spec) {
  if (spec.Width > 0 && static_cast<int>(text.size()) < spec.Width) {
    const std::string fill(spec.Width - text.size(), ' ');
    text = spec.LeftJustify ? text + fill : fill + text;
  }
  return text;
}

// Delphi's %n: fixed with thousands separators between the groups of the integer digits.
std::string WithThousands(const std::string& fixed, char thousand) {
  const size_t start = (!fixed.empty() && fixed[0] == '-') ? 1 : 0;
  size_t end = start;
  while (end < fixed.size() && fixed[end] >= '0' && fixed[end] <= '9') ++end;
  std::string out = fixed.substr(0, start);
  for (size_t i = start; i < end; ++i) {
    out += fixed[i];
    const size_t left = end - i - 1;
    if (left > 0 && left % 3 == 0) out += thousand;
  }
  return out + fixed.substr(end);
}

std::string FormatOne(const Spec& spec, const FormatArg& arg, std::string_view format, FormatSeparators separators) {
  char buffer[512];
  switch (spec.Type) {
    case 'd':
    case 'u': {
      const auto* value = std::get_if<int64_t>(&arg.Value);
      if (!value) FormatError(format);
      int64_t v = *value;
      if (spec.Type == 'u' && v < 0) v = static_cast<uint32_t>(v);
      std::string digits = std::to_string(v < 0 ? -(v + 1) + uint64_t{1} : static_cast<uint64_t>(v));
      if (spec.Precision > static_cast<int>(digits.size()))
        digits.insert(0, spec.Precision - digits.size(), '0');
      return Pad((v < 0 ? "-" : "") + digits, spec);
    }
    case 'x': {
      const auto* value = std::get_if<int64_t>(&arg.Value);
      if (!value) FormatError(format);
      const uint64_t v = (*value < 0 && *value >= INT32_MIN) ? static_cast<uint32_t>(*value) : *value;
      std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(v));
      std::string digits = buffer;
      if (spec.Precision > static_cast<int>(digits.size()))
        digits.insert(0, spec.Precision - digits.size(), '0');
      return Pad(digits, spec);
    }
    case 's': {
      const auto* value = std::get_if<std::string>(&arg.Value);
      if (!value) FormatError(format);
      std::string text = *value;
      if (spec.Precision >= 0 && static_cast<int>(text.size()) > spec.Precision) text.resize(spec.Precision);
      return Pad(text, spec);
    }
    case 'f':
    case 'e':
    case 'g':
    case 'n':
    case 'm': {
      double v;
      if (const auto* d = std::get_if<double>(&arg.Value)) v = *d;
      else FormatError(format);
      if (!std::isfinite(v)) return Pad(std::isnan(v) ? "NAN" : (v < 0 ? "-INF" : "INF"), spec);
      const int precision = spec.Precision >= 0 ? std::min(spec.Precision, 18) : (spec.Type == 'g' ? 15 : 2);
      if (spec.Type == 'e') {
        std::snprintf(buffer, sizeof buffer, "%.*E", precision, v);
      } else if (spec.Type == 'g') {
        std::snprintf(buffer, sizeof buffer, "%.*G", precision, v);
      } else {
        const std::string fixed = FormatFixed(v, precision);
        std::snprintf(buffer, sizeof buffer, "%s", fixed.c_str());
      }
      std::string text = buffer;
      const size_t point = text.find('.');
      if (point != std::string::npos) text[point] = separators.Decimal;
      if (spec.Type == 'n' || spec.Type == 'm') text = WithThousands(text, separators.Thousand);
      return Pad(text, spec);
    }
  }
  FormatError(format);
}

}  // namespace

std::string FormatV(std::string_view format, std::span<const FormatArg> args, FormatSeparators separators) {
  std::string out;
  size_t next = 0;
  auto takeInt = [&]() -> int {
    if (next >= args.size()) FormatError(format);
    const auto* v = std::get_if<int64_t>(&args[next++].Value);
    if (!v) FormatError(format);
    return static_cast<int>(*v);
  };
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (++i >= format.size()) FormatError(format);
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
        value = std::min(value * 10 + (format[i] - '0'), 100000);
        ++i;
        any = true;
      }
      if (any) target = value;
      return any;
    };
    const size_t specStart = i;
    int number = -1;
    if (readNumber(number, false) && i < format.size() && format[i] == ':') {
      next = static_cast<size_t>(number);
      ++i;
    } else {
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
    if (i >= format.size()) FormatError(format);
    spec.Type = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
    if (next >= args.size()) FormatError(format);
    out += FormatOne(spec, args[next++], format, separators);
  }
  return out;
}

std::string FormatFixed(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
  std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 14);
  const int point = std::atoi(std::strchr(buf, 'e') + 1) + 1;  // digits before the decimal point
  const int keep = point + decimals;
  std::string kept;
  if (keep > 0) {
    kept = digits.substr(0, std::min<size_t>(static_cast<size_t>(keep), digits.size()));
    kept.resize(static_cast<size_t>(keep), '0');
    int shift = 0;
    if (keep < static_cast<int>(digits.size()) && digits[static_cast<size_t>(keep)] >= '5') {
      int i = keep - 1;
      while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
      if (i >= 0) ++kept[static_cast<size_t>(i)];
      else { kept.insert(0, "1"); shift = 1; }
    }
    const int intDigits = point + shift;
    std::string intPart = intDigits > 0 ? kept.substr(0, static_cast<size_t>(intDigits)) : "0";
    std::string fracPart = intDigits > 0 ? kept.substr(static_cast<size_t>(intDigits)) : std::string(static_cast<size_t>(-intDigits), '0') + kept;
    kept = intPart + (decimals > 0 ? "." + fracPart : "");
  } else {
    kept = "0" + (decimals > 0 ? "." + std::string(static_cast<size_t>(decimals), '0') : std::string());
  }
  const bool zero = kept.find_first_not_of("0.") == std::string::npos;
  return (value < 0 && !zero ? "-" : "") + kept;
}
