#pragma once
// Windows bitmaps: Qt's reader and writer with two mends. Channels narrower than 8 bits (16-bit
// RGB565, RGB555 and ARGB1555 files) are scaled to the full 0..255 range instead of shifted, so white
// stays white; and a picture with transparency is written as a 32-bit bitmap with an alpha mask
// instead of losing its alpha.
#include <memory>

#include "ImageFileFormat.h"

std::unique_ptr<TImageFileFormat> CreateBmpFileFormat(std::string name, std::vector<std::string> masks,
                                                      bool canSave);
