#pragma once
// An open picture file as the format plug-ins see it: bytes in memory with a position.
// Files are read whole before decoding and written whole after encoding, so a format's reader never
// touches the file system and a failed save never leaves half a file behind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TImageStream {
public:
  TImageStream() = default;  // empty, for writing
  explicit TImageStream(std::vector<uint8_t> data) : FData(std::move(data)) {}
  TImageStream(const uint8_t* data, size_t size) : FData(data, data + size) {}

  // Reads up to Count bytes at the position; returns how many were read.
  size_t Read(void* buffer, size_t count);
  // True when all Count bytes were read (the position moves by what was read either way).
  bool ReadExact(void* buffer, size_t count) { return Read(buffer, count) == count; }
  bool ReadU8(uint8_t& value) { return ReadExact(&value, 1); }
  bool ReadU16LE(uint16_t& value);
  bool ReadU32LE(uint32_t& value);
  bool ReadU32BE(uint32_t& value);
  // Writes at the position, growing the data as needed.
  void Write(const void* buffer, size_t count);
  void WriteU16LE(uint16_t value);
  void WriteU32LE(uint32_t value);

  // Positions are clamped to 0..Size.
  void Seek(int64_t position);
  int64_t Tell() const { return FPosition; }
  int64_t Size() const { return static_cast<int64_t>(FData.size()); }
  int64_t Remaining() const { return Size() - FPosition; }
  bool Eof() const { return FPosition >= Size(); }

  const std::vector<uint8_t>& Data() const { return FData; }

  // Whole-file helpers. Loading raises EImagingError when the file cannot be read; saving writes a
  // temporary file beside the target and renames it over the target.
  static TImageStream LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;

private:
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
};
