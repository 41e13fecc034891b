#include "Jng.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <QBuffer>
#include <QByteArray>

namespace {

uint32_t Crc32(const std::string& bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> result{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      result[n] = c;
    }
    return result;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void PutU32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  PutU32(out, Crc32(body));
}

}  // namespace

void SaveJng(const QImage& image, const std::string& fileName, int quality) {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", quality))
    throw std::runtime_error("cannot encode JPEG for " + fileName);

  std::string out = "\x8BJNG\r\n\x1A\n";
  std::string header;
  PutU32(header, static_cast<uint32_t>(image.width()));
  PutU32(header, static_cast<uint32_t>(image.height()));
  header += std::string{10, 8, 8, 0, 0, 0, 0, 0};  // colour, 8 bits, JPEG, sequential, no alpha
  PutChunk(out, "JHDR", header);
  constexpr qsizetype kChunk = 65536;  // several JDAT chunks, as big streams are usually split
  for (qsizetype at = 0; at < jpeg.size(); at += kChunk)
    PutChunk(out, "JDAT", std::string(jpeg.constData() + at, static_cast<size_t>(std::min(kChunk, jpeg.size() - at))));
  PutChunk(out, "IEND", {});

  std::filesystem::create_directories(std::filesystem::path(fileName).parent_path());
  std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!file) throw std::runtime_error("cannot write " + fileName);
}
