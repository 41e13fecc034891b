// Kit font files read by path, with their external texture: the input is the font file and a second
// file beside it ("texture.png") that an external texture name may point at. Any error must be a
// clean exception; crashes, hangs and unbounded allocations are findings.
#include "Errors.h"
#include "KitFont.h"
#include "KitRecording.h"
#include "fuzz_scratch_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TKitRecordingContext context;
  SetKitContext(&context);
  const std::vector<std::string> parts = SplitInput(Data, Size, 2);
  const std::string font = PutScratchFile("fonts/font.phfnt", parts[0]);
  PutScratchFile("fonts/texture.png", parts.size() > 1 ? parts[1] : std::string());
  TKitFont kitFont;
  try {
    kitFont.LoadFont(font);
    kitFont.TextWidth("Tarnvale");
  } catch (const Exception&) {
  }
  return 0;
}
