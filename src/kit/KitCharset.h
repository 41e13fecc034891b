#pragma once
// The 8-bit character set of kit fonts: Windows-1250, the code page the game's names are written in.
// Text is UTF-8 in memory; fonts index their glyphs by the code page's bytes.
#include <cstdint>
#include <string>
#include <string_view>

// The code of every character that the code page lacks; no font has a glyph for it.
constexpr uint8_t AbsentCharacter = 255;

// The Unicode code point of a byte of the character set, 0 where the byte has no character
// (0x7F and the five unassigned bytes of the high half).
char32_t CharsetToUnicode(uint8_t code);

// The text in the character set, one byte per character. Characters the code page lacks, and each
// malformed UTF-8 sequence (a stray continuation byte, a truncated, overlong or surrogate
// sequence), become AbsentCharacter.
std::string Utf8ToCharset(std::string_view text);
