#pragma once
// Bounded little-endian reader over a file's bytes: every read checks what is left, so no field of a
// broken file can make a reader run past its end or allocate more than the file holds.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TKitStream {
public:
  explicit TKitStream(std::vector<uint8_t> bytes) : FBytes(std::move(bytes)) {}
  // Reads the whole file; EFOpenError when it cannot be opened, is not a regular file or is too large.
  static TKitStream FromFile(const std::string& fileName);

  int64_t Size() const { return static_cast<int64_t>(FBytes.size()); }
  int64_t Position() const { return FPosition; }
  int64_t Remaining() const { return Size() - FPosition; }

  // Each raises EStreamError "Stream read error" when the stream ends first.
  uint8_t ReadU8();
  uint16_t ReadU16();
  int32_t ReadI32();
  int64_t ReadI64();
  std::span<const uint8_t> ReadBytes(int64_t count);
  // The rest of the stream.
  std::span<const uint8_t> ReadRest();
  // 16-bit length, then that many bytes; a length past the end raises
  // EStreamError "Stream read errror: String length larger then stream length".
  std::string ReadKitString();

private:
  std::vector<uint8_t> FBytes;
  int64_t FPosition = 0;
};
