/*
 * Converts single code page bytes to Unicode, and whole UTF-8 texts into such bytes. In a text,
 * characters below 0x80 keep their value; the rest go through one table, read directly by byte and
 * through a sorted copy by code point. The text loop decodes one sequence at a time, checks it
 * against the limits its lead byte sets, and emits exactly one byte for it.
 */
#include "KitCharset.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Bytes 0x80..0xFF.
constexpr char32_t HighHalf[128] = {
    0x20AC, 0, 0x201A, 0, 0x201E, 0x2026, 0x2020, 0x2021,
    0, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// (code point, byte) for the high half, sorted by code point for look-ups.
using TReverseTable = std::array<std::pair<char32_t, uint8_t>, 128>;
// Built on the first call and kept. The unassigned bytes sort to the front under code point 0,
// which no look-up asks for since those start at 0x80.
const TReverseTable& ReverseTable() {
  static const TReverseTable table = [] {
    TReverseTable t{};
    for (int i = 0; i < 128; ++i) t[std::size_t(i)] = {HighHalf[i], uint8_t(0x80 + i)};
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

uint8_t UnicodeToCharset(char32_t point) {
  if (point < 0x80) return uint8_t(point);
  const TReverseTable& table = ReverseTable();
  // Byte 0 sorts before any stored byte, so the search lands on the pair for this code point
  // itself, if there is one.
  const auto it = std::lower_bound(table.begin(), table.end(), std::pair<char32_t, uint8_t>{point, 0});
  return it != table.end() && it->first == point ? it->second : AbsentCharacter;
}

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// A sequence's length and the range of its second byte, which keeps it shortest-form, off the
// surrogates and within U+10FFFF; length 0 for bytes that never start a sequence.
struct TLead {
  int Length;
  uint8_t Low, High;
};
TLead LeadOf(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  // Must come before the E1..EF range, which includes it.
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

char32_t CharsetToUnicode(uint8_t code) {
  if (code < 0x80) return code == 0x7F ? 0 : code;
  return HighHalf[code - 0x80];
}

std::string Utf8ToCharset(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = uint8_t(text[at++]);
    if (lead < 0x80) {
      out.push_back(char(lead));
      continue;
    }
    // A malformed sequence swallows only the bytes that could still have belonged to it.
    const TLead sequence = LeadOf(lead);
    // Strips the length marker: for E2 82 AC the mask is 0x0F, leaving 2, then 0x82, then 0x20AC,
    // which becomes byte 0x80. For length 0 the value goes unused.
    char32_t point = lead & (0x7F >> sequence.Length);
    int taken = 1;
    while (taken < sequence.Length && at < text.size()) {
      const auto next = uint8_t(text[at]);
      // The offending byte isn't consumed, so it is read again as a lead: E0 41 gives 255 and then
      // 'A'.
      if (taken == 1 ? (next < sequence.Low || next > sequence.High) : !IsContinuation(next)) break;
      point = (point << 6) | (next & 0x3F);
      ++at;
      ++taken;
    }
    out.push_back(char(sequence.Length > 0 && taken == sequence.Length ? UnicodeToCharset(point) : AbsentCharacter));
  }
  return out;
}
