// The magnifiers' TGA reader, and the magnifier itself on what it accepts (small pictures only).
#include <cstdint>
#include <span>
#include <string>

#include "../tools/magnify/EdgeScaler.cpp"
#include "../tools/magnify/Tga.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TRgbPicture picture;
  std::string error;
  if (DecodeTga(std::span<const uint8_t>(data, size), picture, error) && picture.Width * picture.Height <= 4096)
    MagnifyPicture(picture, 4);
  return 0;
}
