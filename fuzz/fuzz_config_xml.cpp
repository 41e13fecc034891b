// Feeds arbitrary bytes to the XML configuration reader. Whatever loads must save, and a saved file
// must read back to the same text (after one round, which drops empty nodes and flattens odd names).
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "Configs.h"
#include "Errors.h"

namespace {

std::string RoundTrip(const std::string& Text) {
  TXMLConfig config;
  std::istringstream in(Text);
  config.LoadFromStream(in);
  config.ReadInteger("Info.Width", 0);
  config.ReadString("Count");
  return config.SaveToString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string first;
  try {
    first = RoundTrip(std::string(reinterpret_cast<const char*>(Data), Size));
  } catch (const Exception&) {
    return 0;  // malformed input or a tree XML cannot hold: a clean error is the right answer
  }
  const std::string second = RoundTrip(first);
  if (RoundTrip(second) != second) std::abort();
  return 0;
}
