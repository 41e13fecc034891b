/*
 * Converts between code points and UTF-8, where a lead byte is followed by continuation bytes of
 * six bits each.
 */
#include "KitUtf8.h"

void AppendUtf8(std::string& Text, char32_t C) {
  if (C < 0x80) {
    Text += char(C);
  } else if (C < 0x800) {
    // U+00E9 becomes C3 A9: the bits above the low six go into the lead byte, the low six into the
    // second.
    Text += char(0xC0 | (C >> 6));
    Text += char(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    Text += char(0xE0 | (C >> 12));
    Text += char(0x80 | ((C >> 6) & 0x3F));
    Text += char(0x80 | (C & 0x3F));
  } else {
    Text += char(0xF0 | (C >> 18));
    Text += char(0x80 | ((C >> 12) & 0x3F));
    Text += char(0x80 | ((C >> 6) & 0x3F));
    Text += char(0x80 | (C & 0x3F));
  }
}

void PopUtf8(std::string& Text) {
  while (!Text.empty()) {
    const unsigned char last = static_cast<unsigned char>(Text.back());
    Text.pop_back();
    // Continuation bytes look like 10xxxxxx; the first byte that does not is the character's
    // start, and removing it ends the loop.
    if ((last & 0xC0) != 0x80) break;
  }
}

bool DecodeUtf8(std::string_view S, std::vector<char32_t>& Out) {
  for (size_t i = 0; i < S.size();) {
    const unsigned char c = static_cast<unsigned char>(S[i]);
    const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + size_t(length) > S.size()) return false;
    // Strips the length marker from the lead byte: the mask is 0x1F for two bytes, 0x0F for three
    // and 0x07 for four.
    char32_t code = length == 1 ? c : c & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(S[i + size_t(k)]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    Out.push_back(code);
    i += size_t(length);
  }
  return true;
}
