#pragma once
// JNG pictures (JPEG colour with an optional PNG- or JPEG-compressed alpha channel). Qt's MNG
// plug-in does not read them, so the chunks are taken apart here and the JPEG and PNG streams inside
// are decoded by Qt's readers.
#include <memory>

#include "ImageFileFormat.h"

std::unique_ptr<TImageFileFormat> CreateJngFileFormat();
