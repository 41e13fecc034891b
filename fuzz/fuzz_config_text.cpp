// Feeds arbitrary bytes to the text configuration reader.
#include "fuzz_config_roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  return FuzzConfigRoundTrip<TConfig>(Data, Size, [](TConfig& Config) {
    Config.ReadInteger("Info.Width", 0);
    Config.WriteString("Fuzz.Probe", "");
  });
}
