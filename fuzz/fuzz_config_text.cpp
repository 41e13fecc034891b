// Feeds arbitrary bytes to the text configuration reader. Whatever loads and can be written as text
// must read back to the same text after one round.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "Configs.h"
#include "Errors.h"

namespace {

std::string RoundTrip(const std::string& Text) {
  TConfig config;
  std::istringstream in(Text);
  config.LoadFromStream(in);
  config.ReadInteger("Info.Width", 0);
  config.WriteString("Fuzz.Probe", "");
  return config.SaveToString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string first;
  try {
    first = RoundTrip(std::string(reinterpret_cast<const char*>(Data), Size));
  } catch (const Exception&) {
    return 0;  // a clean error (bad include, too deep, a line text cannot hold) is the right answer
  }
  const std::string second = RoundTrip(first);
  if (RoundTrip(second) != second) std::abort();
  return 0;
}
