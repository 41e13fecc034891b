#pragma once
// PNG: Qt's reader; true-colour pictures are written by our own encoder, which deflates on all cores
// (a map drawn at full size is tens of megapixels), palette pictures by Qt's writer.
#include <memory>

#include "ImageFileFormat.h"

std::unique_ptr<TImageFileFormat> CreatePngFileFormat(std::string name, std::vector<std::string> masks,
                                                      bool canSave);

// True when saving a file of this name writes a PNG (its extension selects the PNG format).
bool IsPngFileName(const std::string& fileName);
