#pragma once
// What Write, WriteLn and Str make of a value with Pascal's width and decimals ("X:W", "R:W:D"): the
// text right-aligned in Width (a negative or smaller width pads nothing). Reals without decimals are
// written in scientific form, with as many digits as the width leaves (17 significant without one).
#include <cstdint>
#include <string>

namespace ScriptWriteText {

constexpr int64_t NoWidth = -1;  // "X" alone (a real then takes its full scientific form)

std::string Padded(std::string text, int64_t width, bool onTheRight = false);
// The real type a value is written as: its digits and the width of its exponent.
enum TReal : uint8_t { rSingle, rDouble, rExtended, rCurrency, rComp };
std::string Real(double value, int64_t width, int64_t decimals, TReal kind = rDouble);  // decimals < 0: scientific

}  // namespace ScriptWriteText
