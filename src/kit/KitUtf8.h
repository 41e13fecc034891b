#pragma once
// UTF-8 text one code point at a time, for what is typed and what scripts type.
#include <string>
#include <string_view>
#include <vector>

// Appends the code point's UTF-8 bytes.
void AppendUtf8(std::string& Text, char32_t Code);
// Drops the last character (all its bytes); nothing on an empty text.
void PopUtf8(std::string& Text);
// The code points of the text; false for malformed UTF-8 (Out then holds those before the fault).
bool DecodeUtf8(std::string_view Text, std::vector<char32_t>& Out);
