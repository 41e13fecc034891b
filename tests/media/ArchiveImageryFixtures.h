#pragma once
// Small byte builders for hand-made archive picture files.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "ArchiveImagery.h"

struct TBytes {
  std::vector<uint8_t> Data;

  TBytes& U8(int v) { Data.push_back(static_cast<uint8_t>(v)); return *this; }
  TBytes& U16(int v) { return U8(v).U8(v >> 8); }
  TBytes& U32(uint32_t v) { return U16(static_cast<int>(v & 0xFFFF)).U16(static_cast<int>(v >> 16)); }
  TBytes& U32BE(uint32_t v) { return U8(v >> 24).U8(v >> 16).U8(v >> 8).U8(v); }
  TBytes& Text(const std::string& s) { Data.insert(Data.end(), s.begin(), s.end()); return *this; }
  TBytes& Fill(size_t count, int v) { Data.resize(Data.size() + count, static_cast<uint8_t>(v)); return *this; }
  TBytes& Bytes(const std::vector<uint8_t>& b) { Data.insert(Data.end(), b.begin(), b.end()); return *this; }
  // Pads with zeros up to an absolute offset.
  TBytes& To(size_t offset) { Data.resize(std::max(Data.size(), offset), 0); return *this; }
  // An IMG/CIF record header.
  TBytes& Record(int w, int h, int compression, int dataSize) {
    return U16(0).U16(0).U16(w).U16(h).U16(compression).U16(dataSize);
  }
  size_t Size() const { return Data.size(); }
};

inline std::vector<uint8_t> Row(const TImageData& image, int y) {
  return std::vector<uint8_t>(image.ScanLine(y), image.ScanLine(y) + image.Width() * image.BytesPerPixel());
}

// Loads through the format object itself (no registry involved).
inline TImageDataList LoadWith(TImageFileFormat& format, const std::vector<uint8_t>& bytes) {
  TImageStream stream(bytes);
  TImageDataList images;
  EXPECT_TRUE(format.Load(stream, images));
  return images;
}

// A file and whether a format's content test should recognise it.
struct TContentCase {
  const char* Name;
  std::vector<uint8_t> File;
  bool Expected;
};

// The content test answers every case and leaves the stream where it was.
inline void ExpectContentTest(const TImageFileFormat& format, std::initializer_list<TContentCase> cases) {
  for (const TContentCase& c : cases) {
    TImageStream stream(c.File);
    EXPECT_EQ(format.TestFormat(stream), c.Expected) << c.Name;
    EXPECT_EQ(stream.Tell(), 0) << c.Name;
  }
}
