// The compiler on arbitrary source text: it must never crash, and whatever it accepts must pass the
// loader's verification and run safely.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_script_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TFuzzScriptHost host;
  const std::string source(reinterpret_cast<const char*>(data), size);
  if (!host.Compiler.Compile(source)) {
    if (host.Compiler.Messages().empty()) std::abort();  // a failed compile always says why
    return 0;
  }
  if (!host.Exec.LoadData(host.Compiler.Output())) std::abort();  // the compiler's output always verifies
  host.Exec.RunMain();
  host.Exec.Clear();  // what the run left in globals goes now, not at exit
  return 0;
}
