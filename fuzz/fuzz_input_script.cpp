// Feeds arbitrary bytes to the game's input-script reader, then plays what it accepted into an input.
#include <sstream>
#include <string>

#include "GameInputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(Data), Size));
  TInputScript script;
  try {
    script.Load(in, "fuzz");
  } catch (const std::exception&) {
    return 0;
  }
  TKitInput input;
  for (long long frame = 0; frame < script.EndFrame() && frame < 1000; ++frame) {
    script.Feed(frame, input);
    std::ostringstream out;
    TInputRecorder(out).Record(frame, input.TakeEvents());
  }
  return 0;
}
