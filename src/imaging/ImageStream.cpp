/*
 * Keeps a whole file as a byte vector with one position that reads and writes share. The position
 * stays within 0 to the size: reads stop at the end, writes extend the data, and Seek clamps.
 * Multi-byte values are assembled byte by byte, so the result does not depend on the machine's
 * byte order.
 */
#include "ImageStream.h"

#include <algorithm>
#include <cstring>
#include <fstream>


#include "Format.h"
#include "SafeFileWrite.h"
#include "ImageData.h"

namespace {
// Picture files beyond this are refused rather than read into memory.
constexpr int64_t MaxPictureFileSize = int64_t{1} << 30;
}  // namespace

size_t TImageStream::Read(void* buffer, size_t count) {
  const size_t n = std::min(count, static_cast<size_t>(Remaining()));
  if (n > 0) std::memcpy(buffer, FData.data() + FPosition, n);
  FPosition += static_cast<int64_t>(n);
  return n;
}

bool TImageStream::ReadU16LE(uint16_t& value) {
  uint8_t b[2];
  // On a short read value keeps its old content, but the position has still moved to the end.
  if (!ReadExact(b, 2)) return false;
  value = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool TImageStream::ReadU32LE(uint32_t& value) {
  uint8_t b[4];
  if (!ReadExact(b, 4)) return false;
  value = uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
  return true;
}

bool TImageStream::ReadU32BE(uint32_t& value) {
  uint8_t b[4];
  if (!ReadExact(b, 4)) return false;
  value = uint32_t{b[3]} | (uint32_t{b[2]} << 8) | (uint32_t{b[1]} << 16) | (uint32_t{b[0]} << 24);
  return true;
}

void TImageStream::Write(const void* buffer, size_t count) {
  const size_t end = static_cast<size_t>(FPosition) + count;
  // Only the part past the end grows the data: 4 bytes written at position 8 of 10 overwrite two
  // and append two.
  if (end > FData.size()) FData.resize(end);
  if (count > 0) std::memcpy(FData.data() + FPosition, buffer, count);
  FPosition = static_cast<int64_t>(end);
}

void TImageStream::WriteU16LE(uint16_t value) {
  const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  Write(b, 2);
}

void TImageStream::WriteU32LE(uint32_t value) {
  const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  Write(b, 4);
}

void TImageStream::Seek(int64_t position) { FPosition = std::clamp<int64_t>(position, 0, Size()); }

TImageStream TImageStream::LoadFromFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EImagingError(Format("Cannot open file \"%s\".", fileName));
  in.seekg(0, std::ios::end);
  const int64_t size = in.tellg();
  // tellg gives -1 on failure, which must be caught before size becomes an unsigned vector length.
  if (size < 0 || size > MaxPictureFileSize) {
    throw EImagingError(Format("File \"%s\" is too large to be a picture.", fileName));
  }
  in.seekg(0);
  std::vector<uint8_t> data(static_cast<size_t>(size));
  // A file that got shorter since it was measured fails here rather than yielding a tail of zeros.
  if (!in.read(reinterpret_cast<char*>(data.data()), size)) {
    throw EImagingError(Format("Cannot read file \"%s\".", fileName));
  }
  return TImageStream(std::move(data));
}

void TImageStream::SaveToFile(const std::string& fileName) const {
  try {
    WriteFileSafely(fileName, std::string_view(reinterpret_cast<const char*>(FData.data()), FData.size()));
  } catch (const EFCreateError& error) {
    // Rethrown as the type that loading raises too, so callers have one exception to catch.
    throw EImagingError(error.what());
  }
}
