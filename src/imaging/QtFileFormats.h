#pragma once
// The common picture formats, read (and mostly written) by Qt's image readers and writers.
#include <memory>
#include <vector>

#include "ImageFileFormat.h"

// Every common format whose Qt plug-in is present, in the order they are offered.
std::vector<std::unique_ptr<TImageFileFormat>> CreateQtFileFormats();

// Uncompressed true-colour TGA: 24-bit for R8G8B8 pictures, 32-bit with 8 alpha bits for A8R8G8B8,
// rows stored bottom row first with the origin flag saying so.
std::vector<uint8_t> EncodeTarga(const TImageData& image);
