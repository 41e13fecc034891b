#pragma once
// FormatFloat's patterns: up to three sections (positive;negative;zero) of digit placeholders ('0'
// always written, '#' only when significant), one '.', ',' for groups of thousands, an exponent
// ("E+00", "e-0") and literal text, quoted ('...', "...") or plain, as Free Pascal writes them.
#include <string>

std::string FormatFloatPattern(const std::string& pattern, double value, char decimal, char thousand);

// Digits with Thousand between the groups of three ("1,234,567").
std::string GroupedThousands(const std::string& digits, char thousand);
