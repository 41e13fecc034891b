// The loader on arbitrary byte strings: a corrupt or truncated one fails the load; one that loads
// runs without reading outside its cells.
#include <cstdint>
#include <string>

#include "fuzz_script_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TFuzzScriptHost host;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (host.Exec.LoadData(bytes)) {
    host.Exec.RunMain();
    for (int p = 0; p < 4; ++p) host.Exec.CallProc(p, {});
    host.Exec.Clear();
  }
  return 0;
}
