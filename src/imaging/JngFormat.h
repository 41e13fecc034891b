#pragma once
// JNG pictures (JPEG colour with an optional PNG- or JPEG-compressed alpha channel). Qt's MNG
// plug-in does not read them, so the chunks are taken apart here and the JPEG and PNG streams inside
// are decoded by Qt's readers.
#include <cstdint>
#include <memory>
#include <span>

#include "ImageFileFormat.h"

std::unique_ptr<TImageFileFormat> CreateJngFileFormat();

// The CRC-32 of PNG-style chunks (over chunk type and data).
uint32_t ChunkCrc32(std::span<const uint8_t> bytes);
