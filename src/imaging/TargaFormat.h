#pragma once
// TGA pictures, read and written by this library (Qt's reader accepts only files with the
// version 2 footer).
#include <cstdint>
#include <memory>
#include <vector>

#include "ImageFileFormat.h"

// Reads colour-mapped, true-colour and grey pictures, uncompressed or run-length encoded, at 8, 15,
// 16, 24 and 32 bits per pixel, in either row order. Writes uncompressed true colour.
std::unique_ptr<TImageFileFormat> CreateTargaFileFormat();

// Uncompressed true colour: 24-bit for R8G8B8 pictures, 32-bit with 8 alpha bits for A8R8G8B8;
// rows are stored bottom row first and the origin flag says so.
std::vector<uint8_t> EncodeTarga(const TImageData& image);
