#pragma once
// The kit's way into the image library: pictures for textures, as ARGB32.
#include <cstdint>
#include <span>
#include <string>

#include <QImage>

// A whole picture file held in memory, format found by content; a null image when not recognised.
QImage DecodeKitPicture(std::span<const uint8_t> bytes);
// A picture file; a null image when it is missing or not recognised.
QImage ReadKitPicture(const std::string& fileName);
