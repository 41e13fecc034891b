/*
 * Compresses the picture to JPEG in memory, wraps that stream in PNG-style chunks in a second
 * buffer, and writes the buffer to disk in one go. Because encoding comes first, a failed JPEG
 * save raises before the output file is touched.
 */
#include "Jng.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <QBuffer>
#include <QByteArray>

#include "PngChunks.h"

void SaveJng(const QImage& image, const std::string& fileName, int quality) {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  // The format without alpha matches the header below, which declares an opaque colour image.
  if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", quality))
    throw std::runtime_error("cannot encode JPEG for " + fileName);

  std::vector<uint8_t> out = {0x8B, 'J', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  AppendU32BE(header, static_cast<uint32_t>(image.width()));
  AppendU32BE(header, static_cast<uint32_t>(image.height()));
  header.insert(header.end(), {10, 8, 8, 0, 0, 0, 0, 0});  // colour, 8 bits, JPEG, sequential, no alpha
  AppendChunk(out, "JHDR", header);
  constexpr qsizetype kChunk = 65536;  // several JDAT chunks, as big streams are usually split
  // A stream of 150000 bytes becomes chunks of 65536, 65536 and 18928 bytes; readers join them in
  // file order.
  for (qsizetype at = 0; at < jpeg.size(); at += kChunk)
    AppendChunk(out, "JDAT", std::span(reinterpret_cast<const uint8_t*>(jpeg.constData()) + at,
                                       static_cast<size_t>(std::min(kChunk, jpeg.size() - at))));
  AppendChunk(out, "IEND", {});

  std::filesystem::create_directories(std::filesystem::path(fileName).parent_path());
  std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!file) throw std::runtime_error("cannot write " + fileName);
}
