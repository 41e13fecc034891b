// datagen: draws the generated pictures of the Data folder. Every output is a pure function of the
// inputs, so a rebuild writes the same bytes.
//   datagen common COMMONDIR SANS.ttf SANSBOLD.ttf CALLIGRAPHIC.otf
//   datagen sprite SOURCE.sprite OUT.png      a 32 x 32 piece picture source
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "CommonPictures.h"
#include "PixelArt.h"
#include "Sprites.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: datagen common COMMONDIR SANS SANSBOLD CALLIGRAPHIC\n"
               "       datagen sprite SOURCE.sprite OUT.png\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 5 && args[0] == "common") {
      // Only the screens' text needs the font machinery of an application; the offscreen platform
      // needs no display.
      if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
      QGuiApplication app(argc, argv);
      WriteCommonGraphics(args[1]);
      WriteScreens(args[1], {args[2], args[3], args[4]});
      return 0;
    }
    if (args.size() == 3 && args[0] == "sprite") {
      SavePicture(RenderSprite(args[1]), args[2]);
      return 0;
    }
    return Usage();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "datagen: %s\n", error.what());
    return 1;
  }
}
