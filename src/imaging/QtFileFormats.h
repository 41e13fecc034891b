#pragma once
// The common picture formats that Qt's image readers and writers handle well: PNG, BMP, JPEG, GIF, MNG.
#include <memory>
#include <vector>

#include "ImageFileFormat.h"

// Every common format whose Qt plug-in is present, in the order they are offered.
std::vector<std::unique_ptr<TImageFileFormat>> CreateQtFileFormats();
