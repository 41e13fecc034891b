// hq2x / hq4x: magnifies a true-colour TGA picture by the scale this program was built with.
//   hq2x IN.tga OUT.tga
#include <cstdio>
#include <string>

#include "EdgeScaler.h"
#include "Tga.h"

#ifndef MAGNIFY_SCALE
#error "MAGNIFY_SCALE must name the magnification"
#endif

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: hq%dx IN.tga OUT.tga\n", MAGNIFY_SCALE);
    return 2;
  }
  TRgbPicture source;
  std::string error;
  if (!ReadTga(argv[1], source, error)) {
    std::fprintf(stderr, "hq%dx: %s\n", MAGNIFY_SCALE, error.c_str());
    return 1;
  }
  if (!WriteTgaRowsTopFirst(argv[2], MagnifyPicture(source, MAGNIFY_SCALE), error)) {
    std::fprintf(stderr, "hq%dx: %s\n", MAGNIFY_SCALE, error.c_str());
    return 1;
  }
  return 0;
}
