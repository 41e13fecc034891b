// tarnvale sheet compose: the piece picture sheet from a small source picture, as the tools page makes it.
#include <iostream>

#include <CLI/CLI.hpp>

#include "ArchiveImagery.h"
#include "Commands.h"
#include "Images.h"
#include "SheetComposer.h"

namespace {
int ComposeCommand(const std::vector<std::string>& args) {
  CLI::App app("Compose a piece picture sheet");
  std::vector<std::string> files(2);
  bool opaque = false;
  app.add_option("SRC", files[0], "the source picture, at most 1024 x 1024")->required();
  app.add_option("OUT", files[1], "the sheet to write, in the format of its extension")->required();
  app.add_flag("--opaque", opaque, "keep the source's top-left colour instead of making it transparent");
  if (const auto end = ParseCommandLine(app, args, "sheet compose", "SRC OUT [--opaque]")) return *end;
  TSheetOptions options;
  options.Transparent = !opaque;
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
