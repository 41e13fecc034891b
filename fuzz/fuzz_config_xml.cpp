// Feeds arbitrary bytes to the XML configuration reader.
#include "fuzz_config_roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  return FuzzConfigRoundTrip<TXMLConfig>(Data, Size, [](TXMLConfig& Config) {
    Config.ReadInteger("Info.Width", 0);
    Config.ReadString("Count");
  });
}
