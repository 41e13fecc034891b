#pragma once
// Windows icons and cursors, read by Qt's plug-in. Their header is only six bytes of small numbers (an
// uncompressed TGA can look like a cursor), so the content test also checks the picture directory.
#include <memory>

#include "ImageFileFormat.h"

// QtFormat is "ico" or "cur".
std::unique_ptr<TImageFileFormat> CreateIconFileFormat(std::string name, std::vector<std::string> masks,
                                                       const char* qtFormat, bool canSave);
