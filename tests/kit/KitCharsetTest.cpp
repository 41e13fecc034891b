/*
 * Checks the conversion between UTF-8 text and the kit's one-byte character codes in both
 * directions. A table covers valid, unmappable and malformed input, and a loop then takes each
 * mapped code to Unicode and back.
 */
#include <gtest/gtest.h>

#include "KitCharset.h"

namespace {

// Encodes in one to three bytes, so the point must lie below 0x10000. U+0159 gives C5 99.
std::string Utf8(char32_t point) {
  if (point < 0x80) return std::string(1, char(point));
  if (point < 0x800) return {char(0xC0 | (point >> 6)), char(0x80 | (point & 0x3F))};
  return {char(0xE0 | (point >> 12)), char(0x80 | ((point >> 6) & 0x3F)), char(0x80 | (point & 0x3F))};
}

TEST(KitCharset, Utf8TextBecomesOneCodeACharacter) {
  const std::string absent(1, char(AbsentCharacter));
  // A sequence cut short yields one absent code for the bytes it has (E2 82 before A), while
  // overlong, surrogate and out-of-range forms yield one for each byte (ED A0 80 gives three).
  const struct {
    const char* What;
    std::string Text, Codes;
  } cases[] = {
      {"empty", "", ""},
      {"ASCII", "Knight 7, ~!", "Knight 7, ~!"},
      {"NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"Czech name", "Zv\xC3\xAD\xC5\x99ka", "Zv\xED\xF8ka"},
      {"three-byte character in the code page", "\xE2\x82\xAC" "5", "\x80" "5"},
      {"character outside the code page", "x\xE4\xB8\xADy", "x" + absent + "y"},
      {"C1 control", "\xC2\x80", absent},
      {"four-byte sequence", "a\xF0\x9F\x98\x80" "b", "a" + absent + "b"},
      {"byte that never starts a sequence", "a\xFF" "b", "a" + absent + "b"},
      {"stray continuation", "\x80\xBF", absent + absent},
      {"truncated at the end", "ok\xC3", "ok" + absent},
      {"truncated before ASCII", "\xE2\x82" "A", absent + "A"},
      {"truncated four-byte", "\xF0\x9F\x98x", absent + "x"},
      {"overlong", "\xC0\xAF\xE0\x80\xAF", absent + absent + absent + absent + absent},
      {"surrogate", "\xED\xA0\x80", absent + absent + absent},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", absent + absent + absent + absent},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCharset(c.Text), c.Codes) << c.What;
}

TEST(KitCharset, EveryCharacterOfTheCodePageMapsBackToItsByte) {
  for (int code = 1; code < 256; ++code) {
    const char32_t point = CharsetToUnicode(uint8_t(code));
    // Zero marks a code without a character, such as 0x81, so there is nothing to map back.
    if (point == 0) continue;
    EXPECT_EQ(Utf8ToCharset(Utf8(point)), std::string(1, char(code))) << code;
  }
  EXPECT_EQ(CharsetToUnicode(0xF8), U'\u0159');
  EXPECT_EQ(CharsetToUnicode(0x81), 0u);
}

}  // namespace
