#pragma once
// Delphi-style formatting: "%s", "%d", "%.3d", "%x", "%f", "%.2f", "%e", "%g", "%n", "%m", "%u", "%%",
// with optional "index:", "-" (left-justify), width and ".precision" (also "*" taken from the arguments).
// A spec that does not match its argument raises EConvertError, as the original does.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

struct FormatArg {
  std::variant<int64_t, double, std::string> Value;

  FormatArg(const char* s) : Value(std::string(s ? s : "")) {}
  FormatArg(std::string s) : Value(std::move(s)) {}
  FormatArg(std::string_view s) : Value(std::string(s)) {}
  template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  FormatArg(T v) : Value(static_cast<int64_t>(v)) {}
  template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
  FormatArg(T v) : Value(static_cast<double>(v)) {}
};

// How numbers are written: the decimal point, the separator between groups of thousands, the currency
// of %m (its string, where it stands, its decimals) and whose texts a bad format raises.
struct FormatOptions {
  char Decimal = '.';
  char Thousand = ',';
  std::string Currency;    // %m writes none when empty
  int CurrencyFormat = 1;  // Delphi's codes: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  int NegCurrFormat = 5;   // 0..15, "($1)" to "(1 $)"
  int CurrencyDecimals = 2;
  bool FreePascalMessages = false;  // 'Invalid argument index in format "%d"' instead of Delphi's text
};

std::string FormatV(std::string_view format, std::span<const FormatArg> args, const FormatOptions& options = {});

// A finite value with Decimals digits after the point, rounded as Delphi does: from the value's 15
// significant decimal digits, halves away from zero (2.675 gives "2.68" at 2 decimals).
std::string FormatFixed(double value, int decimals);

// Delphi's general format with Precision significant digits (FloatToStr, %g): plain digits while the
// decimal exponent is from -5 to Precision - 1, else "1.5E-7" and "1E20".
std::string FormatGeneral(double value, int precision);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg(int64_t{0})};
  return FormatV(format, std::span<const FormatArg>(list, sizeof...(Args)));
}
