// fontmaker FONT PIXELSIZE OUT.phfnt: makes a kit font file from a TrueType or OpenType font.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "FontAtlas.h"
#include "FontRasterizer.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: fontmaker FONT PIXELSIZE OUT.phfnt\n");
    return 2;
  }
  try {
    // used counts the characters stoi took. It stays 0 when stoi throws, be the text no number or
    // one too big for an int, since both exceptions derive from std::logic_error.
    size_t used = 0;
    int pixelSize = 0;
    try {
      pixelSize = std::stoi(argv[2], &used);
    } catch (const std::logic_error&) {
    }
    // The whole argument must be the number: "16px" leaves used at 2, where 'p' stands instead of
    // the terminating zero.
    if (used == 0 || argv[2][used] != '\0') throw std::runtime_error(std::string("not a pixel size: ") + argv[2]);
    const TRasterFont font = RasterizeFont(argv[1], pixelSize);
    const TFontAtlas atlas = PackAtlas(font);
    const std::filesystem::path out(argv[3]);
    // Only the stem goes into the texture's file name: "fonts/a.phfnt" gives "a.png", without the
    // folder.
    WriteKitFont(out.string(), font, atlas, out.stem().string() + ".png");
    std::printf("%s: %s, %zu characters, line height %d, texture %dx%d\n", argv[3], font.Name.c_str(),
                atlas.Entries.size(), font.LineHeight, atlas.Texture.width(), atlas.Texture.height());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "fontmaker: %s\n", error.what());
    return 1;
  }
}
