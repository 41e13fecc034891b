#pragma once
// Delphi-style formatting: "%s", "%d", "%.3d", "%x", "%f", "%.2f", "%e", "%g", "%n", "%u", "%%",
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

// The characters a formatted number uses for its decimal point and between groups of thousands.
struct FormatSeparators {
  char Decimal = '.';
  char Thousand = ',';
};

std::string FormatV(std::string_view format, std::span<const FormatArg> args, FormatSeparators separators = {});

// A finite value with Decimals digits after the point, rounded as Delphi does: from the value's 15
// significant decimal digits, halves away from zero (2.675 gives "2.68" at 2 decimals).
std::string FormatFixed(double value, int decimals);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg(int64_t{0})};
  return FormatV(format, std::span<const FormatArg>(list, sizeof...(Args)));
}
