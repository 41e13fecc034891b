/*
 * Reads the picture size that encoded bytes claim and throws when it exceeds a pixel budget,
 * before the bytes go to a decoder. CheckPictureHeader picks one walk by format name, and each
 * walk passes the sizes it finds to Extent, which raises the error through Refuse. Nothing is
 * decoded or returned: coming back normally means that no size found was over the budget, which
 * includes data too short to hold one.
 */
#include "PictureHeaders.h"

#include <cstring>

#include "Format.h"
#include "ImageData.h"

namespace {

uint32_t U16BE(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }
uint32_t U16LE(const uint8_t* p) { return uint32_t{p[0]} | (uint32_t{p[1]} << 8); }
uint32_t U32BE(const uint8_t* p) { return (U16BE(p) << 16) | U16BE(p + 2); }
uint32_t U32LE(const uint8_t* p) { return U16LE(p) | (U16LE(p + 2) << 16); }

class THeaderCheck {
public:
  THeaderCheck(std::span<const uint8_t> bytes, int64_t budget, const std::string& name)
      : FBytes(bytes), FBudget(budget), FName(name) {}

  // PNG and MNG share the chunk layout: length, type, data, CRC.
  void Chunks(const char* headerType) const {
    for (size_t at = 8; at + 8 <= FBytes.size();) {
      const uint32_t length = U32BE(&FBytes[at]);
      const uint8_t* type = &FBytes[at + 4];
      // The first test keeps the second subtraction from wrapping below zero; the 4 is the CRC.
      if (length > FBytes.size() - at - 8 || FBytes.size() - at - 8 - length < 4) {
        Refuse("a chunk runs past the end of the file");
      }
      if (std::memcmp(type, headerType, 4) == 0 && length >= 8) {
        Extent(U32BE(type + 4), U32BE(type + 8));
      }
      if (std::memcmp(type + 1, "END", 3) == 0) break;  // IEND, MEND
      // 12 covers length, type and CRC: an IHDR of 13 bytes at 8 puts the next chunk at 33.
      at += 12 + size_t{length};
    }
  }

  // The frame header (SOFn) comes before the first scan; nothing after it is looked at.
  void Jpeg() const {
    size_t at = 2;
    while (at + 4 <= FBytes.size() && FBytes[at] == 0xFF) {
      const uint8_t marker = FBytes[at + 1];
      if (marker == 0xFF) {  // fill byte
        ++at;
        continue;
      }
      if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length follows
        at += 2;
        continue;
      }
      if (marker == 0xD9 || marker == 0xDA) return;
      const uint32_t length = U16BE(&FBytes[at + 2]);
      if (length < 2 || length > FBytes.size() - at - 2) Refuse("a header segment runs past the end of the file");
      // The three excluded codes lie in the SOF range but mark tables or a reserved segment, not
      // frames.
      const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      // The length counts its own two bytes, so 7 reaches up to at + 8, the end of the width.
      // Height is stored before width.
      if (frame && length >= 7) Extent(U16BE(&FBytes[at + 7]), U16BE(&FBytes[at + 5]));
      at += 2 + length;
    }
  }

  // The logical screen, then every frame's extent within it; a file cut short ends the walk.
  void Gif() const {
    if (FBytes.size() < 13) return;
    Extent(U16LE(&FBytes[6]), U16LE(&FBytes[8]));
    size_t at = 13 + ColourTable(FBytes[10]);
    while (at < FBytes.size()) {
      const uint8_t block = FBytes[at];
      if (block == 0x21) {
        at = SkipSubBlocks(at + 2);
      } else if (block == 0x2C && at + 10 <= FBytes.size()) {
        const uint8_t* d = &FBytes[at + 1];
        // Offset plus size, so a frame 300 wide at left 10 is measured as 310.
        Extent(U16LE(d) + U16LE(d + 4), U16LE(d + 2) + U16LE(d + 6));
        at = SkipSubBlocks(at + 10 + ColourTable(d[8]) + 1);  // the byte after the table is the LZW code size
      } else {
        return;  // trailer, or a block the decoder will reject
      }
    }
  }

  void Bmp() const {
    if (FBytes.size() < 26) return;
    if (U32LE(&FBytes[14]) == 12) {  // OS/2 core header: 16-bit sizes
      Extent(U16LE(&FBytes[18]), U16LE(&FBytes[20]));
    } else {
      const auto width = static_cast<int32_t>(U32LE(&FBytes[18]));
      const auto height = static_cast<int32_t>(U32LE(&FBytes[22]));  // negative: rows top-down
      // Widened before negating, as the lowest 32-bit value has no positive counterpart in 32
      // bits.
      Extent(width < 0 ? -int64_t{width} : width, height < 0 ? -int64_t{height} : height);
    }
  }

private:
  // Three bytes per entry and 2^(n+1) entries: low bits of 7 give 3 << 8 = 768 bytes for 256
  // colours.
  static size_t ColourTable(uint8_t flags) { return (flags & 0x80) ? 3u << ((flags & 7) + 1) : 0; }

  size_t SkipSubBlocks(size_t at) const {
    while (at < FBytes.size() && FBytes[at] != 0) at += 1 + size_t{FBytes[at]};
    // Steps over the zero terminator; with cut data the result is past the end, which stops Gif's
    // loop.
    return at + 1;
  }

  void Extent(int64_t width, int64_t height) const {
    if (width > FBudget || height > FBudget || width * height > FBudget) {
      Refuse(Format("a %d x %d picture is more than the file can hold", width, height));
    }
  }

  [[noreturn]] void Refuse(const std::string& reason) const {
    throw EImagingError(Format("Cannot read %s: %s.", FName, reason));
  }

  std::span<const uint8_t> FBytes;
  int64_t FBudget;
  // A reference, so the name must outlive the checker, as it does within CheckPictureHeader.
  const std::string& FName;
};

}  // namespace

void CheckPictureHeader(std::span<const uint8_t> bytes, std::string_view qtFormat, int64_t budget,
                        const std::string& name) {
  const THeaderCheck check(bytes, budget, name);
  if (qtFormat == "png") check.Chunks("IHDR");
  if (qtFormat == "mng") check.Chunks("MHDR");
  if (qtFormat == "jpeg") check.Jpeg();
  if (qtFormat == "gif") check.Gif();
  if (qtFormat == "bmp") check.Bmp();
}
