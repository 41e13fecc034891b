/*
 * Turns TGA bytes into a TRgbPicture and writes such a picture back as a 24-bit file. ReadTga
 * fetches a file within a size limit and hands the bytes to DecodeTga, which checks the header,
 * unpacks the pixels in stored order into a scratch vector and only then arranges them top row
 * first. Failures come back as false with the reason in error, apart from exceptions that ReadTga
 * does not catch. WriteTgaRowsTopFirst builds the whole file in memory before it opens the output.
 */
#include "Tga.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "SafeFileRead.h"

namespace {
// Little-endian, as TGA stores its numbers: the bytes 0x40, 0x01 give 320. The caller makes sure
// that at + 1 lies inside b.
uint16_t U16(std::span<const uint8_t> b, std::size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// Reads one pixel of BytesPerPixel bytes (B, G, R[, A]) into 0xRRGGBB.
uint32_t Pixel(const uint8_t* p) { return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }
}  // namespace

bool DecodeTga(std::span<const uint8_t> bytes, TRgbPicture& picture, std::string& error) {
  if (bytes.size() < 18) return error = "not a TGA file (too short)", false;
  const uint8_t idLength = bytes[0], colorMapType = bytes[1], imageType = bytes[2];
  const int width = U16(bytes, 12), height = U16(bytes, 14);
  const int bits = bytes[16], descriptor = bytes[17];
  if (colorMapType != 0 || (imageType != 2 && imageType != 10))
    return error = "only true-colour TGA files are supported", false;
  if (bits != 24 && bits != 32) return error = "only 24- and 32-bit TGA files are supported", false;
  if (width < 1 || height < 1) return error = "the picture is empty", false;
  if (width > MaxTgaSide || height > MaxTgaSide)
    return error = "the picture is larger than " + std::to_string(MaxTgaSide) + " pixels on a side", false;

  const std::size_t bpp = std::size_t(bits / 8);
  const std::size_t count = std::size_t(width) * std::size_t(height);
  std::size_t at = 18 + idLength;  // colour map is absent (type checked above)
  std::vector<uint32_t> stored(count);
  for (std::size_t n = 0; n < count;) {
    if (imageType == 2) {
      if (bytes.size() < at + bpp) return error = "the file is truncated", false;
      stored[n++] = Pixel(&bytes[at]);
      at += bpp;
      continue;
    }
    if (at >= bytes.size()) return error = "the file is truncated", false;
    const uint8_t packet = bytes[at++];
    // The low seven bits hold the run length less one: 0x83 repeats one pixel 4 times, 0x03 is
    // followed by 4 separate pixels. A run that would pass the picture's end is cut to the pixels
    // left, which keeps n within stored.
    const std::size_t run = std::min<std::size_t>((packet & 0x7F) + 1u, count - n);
    if (packet & 0x80) {
      if (bytes.size() < at + bpp) return error = "the file is truncated", false;
      const uint32_t value = Pixel(&bytes[at]);
      at += bpp;
      for (std::size_t i = 0; i < run; ++i) stored[n++] = value;
    } else {
      if (bytes.size() < at + run * bpp) return error = "the file is truncated", false;
      for (std::size_t i = 0; i < run; ++i, at += bpp) stored[n++] = Pixel(&bytes[at]);
    }
  }

  // Stored rows run bottom-up unless bit 5 is set; columns right-to-left when bit 4 is set.
  const bool topFirst = descriptor & 0x20, rightFirst = descriptor & 0x10;
  // The caller's picture is first touched here, so a failed decode leaves it as it was.
  picture.Width = width;
  picture.Height = height;
  picture.Pixels.assign(count, 0);
  for (int y = 0; y < height; ++y) {
    // With 3 rows stored bottom-up, row 0 of the picture comes from stored row 2.
    const int sy = topFirst ? y : height - 1 - y;
    for (int x = 0; x < width; ++x) {
      const int sx = rightFirst ? width - 1 - x : x;
      picture.Pixels[std::size_t(y) * width + x] = stored[std::size_t(sy) * width + sx];
    }
  }
  return true;
}

bool ReadTga(const std::string& fileName, TRgbPicture& picture, std::string& error) {
  // Bounded: the largest accepted picture, 32-bit and uncompressed, plus header and id field. Only a
  // regular file is read, so a FIFO or a device cannot block or flood the magnifier.
  constexpr std::size_t limit = 18 + 255 + std::size_t(MaxTgaSide) * MaxTgaSide * 4;
  std::string bytes;
  try {
    bytes = ReadRegularFile(fileName, limit);
  } catch (const EFOpenError& e) {
    return error = e.what(), false;
  }
  const std::vector<uint8_t> data(bytes.begin(), bytes.end());
  if (!DecodeTga(data, picture, error)) return error = fileName + ": " + error, false;
  return true;
}

bool WriteTgaRowsTopFirst(const std::string& fileName, const TRgbPicture& picture, std::string& error) {
  std::vector<uint8_t> out(18, 0);
  out[2] = 2;
  // Low byte first, the order U16 reads: a width of 1280 (0x500) is stored as 0, 5.
  out[12] = uint8_t(picture.Width), out[13] = uint8_t(picture.Width >> 8);
  out[14] = uint8_t(picture.Height), out[15] = uint8_t(picture.Height >> 8);
  out[16] = 24;
  out[17] = 0;  // bottom-left origin declared, see the header comment
  out.reserve(out.size() + picture.Pixels.size() * 3);
  for (uint32_t p : picture.Pixels) {
    out.push_back(uint8_t(p));
    out.push_back(uint8_t(p >> 8));
    out.push_back(uint8_t(p >> 16));
  }
  std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
  // The flush pushes buffered bytes out now, so that a failed write is reported here and not lost
  // when the destructor closes the file.
  if (!file || !file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size())) || !file.flush())
    return error = "cannot write " + fileName, false;
  return true;
}
