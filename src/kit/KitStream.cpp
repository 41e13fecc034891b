/*
 * Reads numbers, byte runs and strings from a file's bytes in memory, moving one position forward.
 * Every read ends in ReadBytes, whose bounds check serves them all.
 */
#include "KitStream.h"

#include "Errors.h"
#include "SafeFileRead.h"

TKitStream TKitStream::FromFile(const std::string& fileName) {
  // Only plain files: a folder, device or pipe named by a data file must not block or stream forever.
  const std::string bytes = ReadRegularFile(fileName);
  return TKitStream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

std::span<const uint8_t> TKitStream::ReadBytes(int64_t count) {
  // Comparing with what is left avoids adding a huge count to the position, which could overflow.
  // A failed read throws before the position moves.
  if (count < 0 || count > Remaining()) throw EStreamError("Stream read error");
  // The span points into FBytes, so it must not outlive the stream.
  std::span<const uint8_t> result(FBytes.data() + FPosition, static_cast<std::size_t>(count));
  FPosition += count;
  return result;
}

std::span<const uint8_t> TKitStream::ReadRest() { return ReadBytes(Remaining()); }

uint8_t TKitStream::ReadU8() { return ReadBytes(1)[0]; }

uint16_t TKitStream::ReadU16() {
  auto b = ReadBytes(2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

int32_t TKitStream::ReadI32() {
  auto b = ReadBytes(4);
  return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

int64_t TKitStream::ReadI64() {
  // Going through uint32_t keeps a negative low half from spreading its sign over the high half:
  // FF FF FF FF 00 00 00 00 reads as 4294967295, not -1.
  const uint64_t low = static_cast<uint32_t>(ReadI32());
  const uint64_t high = static_cast<uint32_t>(ReadI32());
  return static_cast<int64_t>(low | high << 32);
}

std::string TKitStream::ReadKitString() {
  const uint16_t length = ReadU16();
  if (length > Remaining()) throw EStreamError("Stream read errror: String length larger then stream length");
  auto b = ReadBytes(length);
  return std::string(b.begin(), b.end());
}
