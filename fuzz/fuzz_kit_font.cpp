// Kit font files (phfnt): the reader, and the text measures over its table and over arbitrary bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "Errors.h"
#include "KitFont.h"
#include "KitRecording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TKitRecordingContext context;
  SetKitContext(&context);
  std::vector<uint8_t> bytes(data, data + size);
  // Keep the texture embedded: an external one would have the fuzzer open files named by the input.
  std::size_t at = 10;
  for (int s = 0; s < 2 && at + 2 <= bytes.size(); ++s) at += 2 + (bytes[at] | bytes[at + 1] << 8);
  if (at < bytes.size()) bytes[at] = 0;

  TKitFont font;
  TKitStream stream(std::move(bytes));
  try {
    font.LoadFromStream(stream);
  } catch (const Exception&) {
    return 0;
  }
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(char(c));
  font.TextWidth(all);
  font.TextOut(0, 0, all);
  // The input itself as text: whatever its bytes, the UTF-8 conversion must cope.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  font.TextWidth(text);
  font.TextOut(0, 0, text);
  return 0;
}
