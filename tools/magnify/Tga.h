#pragma once
// Minimal TGA reading and writing for the magnifiers: true-colour pictures, plain or run-length coded.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Pixels top row first, 0xRRGGBB each.
struct TRgbPicture {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
  uint32_t At(int x, int y) const { return Pixels[std::size_t(y) * std::size_t(Width) + std::size_t(x)]; }
};

// Inputs larger than this on either side are refused (4x of it still fits in memory comfortably).
constexpr int MaxTgaSide = 1024;

// Decodes a 24- or 32-bit true-colour TGA (types 2 and 10), honouring its origin bits; alpha is
// dropped. Returns false with a reason for anything else, including truncated data.
bool DecodeTga(std::span<const uint8_t> bytes, TRgbPicture& picture, std::string& error);
bool ReadTga(const std::string& fileName, TRgbPicture& picture, std::string& error);

// Writes a 24-bit uncompressed TGA. The header declares the bottom-left origin while the rows are
// stored top row first, as the sheet composition expects: a reader that honours the header sees
// the picture upside down and the composition flips it back.
bool WriteTgaRowsTopFirst(const std::string& fileName, const TRgbPicture& picture, std::string& error);
