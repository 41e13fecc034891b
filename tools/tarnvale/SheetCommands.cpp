// tarnvale sheet compose: the piece picture sheet from a small source picture, as the tools page makes it.
#include <iostream>

#include "ArchiveImagery.h"
#include "Commands.h"
#include "Images.h"
#include "SheetComposer.h"

namespace {
int ComposeCommand(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  TSheetOptions options;
  for (const auto& a : args) {
    if (a == "--opaque")
      options.Transparent = false;
    else
      files.push_back(a);
  }
  if (files.size() != 2) {
    std::cerr << "usage: tarnvale sheet compose SRC OUT [--opaque]\n";
    return 2;
  }
  // The legacy archive pictures are sources too, as for image info and convert.
  RegisterArchiveFormats();
  TSingleImage source;
  if (!source.LoadFromFile(files[0])) {
    std::cerr << "tarnvale: " << files[0] << ": not a picture this program can read\n";
    return 1;
  }
  const TImageData sheet = ComposeSheet(source, options);
  const std::string saved = SaveSheet(sheet, files[1]);
  std::cout << saved << ": " << sheet.Description() << "\n";
  return 0;
}

const TCommandRegistration Compose({"sheet compose", "SRC OUT [--opaque]",
                                    "Magnify SRC 2x and 4x with hq2x and hq4x and save the three sizes as one sheet "
                                    "(the source's top-left colour transparent unless --opaque).",
                                    ComposeCommand});
}  // namespace
