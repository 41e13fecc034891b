#pragma once
// Writing the chunks that PNG, MNG and JNG files are made of: length, type, data, then the CRC-32
// of type and data. Header-only over zlib, so the data generators can write such files without the
// image library.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <zlib.h>

inline uint32_t ChunkCrc32(std::span<const uint8_t> bytes) {
  return static_cast<uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
}

inline void AppendU32BE(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Type is the four letters of the chunk type.
inline void AppendChunk(std::vector<uint8_t>& out, std::string_view type, std::span<const uint8_t> data) {
  AppendU32BE(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  AppendU32BE(out, ChunkCrc32(std::span<const uint8_t>(out.data() + start, out.size() - start)));
}
