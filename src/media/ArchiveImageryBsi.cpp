/*
 * Loads pictures from chunked image files: either one bare image, or a run of images that each sit
 * behind a 13-byte record header. LoadData decides between the two at the stream's starting
 * position, gathers an image's chunks into a TBSIChunks and only then builds its frames, so the
 * gathered chunks may come in any order. Frames become 32-bit pictures when a HICL chunk is
 * present and 8-bit palette pictures otherwise. One pixel budget covers the whole load.
 */
#include <cstring>
#include <optional>
#include <vector>

#include "ArchiveImagery.h"
#include "Format.h"

namespace {

constexpr int TexbsiRecordHeaderSize = 13;
constexpr int HighColourTableEntries = 4096;
constexpr int HighColourTableBase = 3840;

// Compares bytes at an absolute offset without moving the stream; an offset too near the end gives
// false.
bool IdAt(const TImageStream& stream, int64_t offset, const char* id) {
  return offset >= 0 && offset + 4 <= stream.Size() && std::memcmp(stream.Data().data() + offset, id, 4) == 0;
}

bool IsTexbsi(const TImageStream& stream) {
  return IdAt(stream, stream.Tell() + TexbsiRecordHeaderSize, "IFHD") ||
         IdAt(stream, stream.Tell() + TexbsiRecordHeaderSize, "BSIF");
}

// There is no bounds check here: callers must first make sure that offset + 3 lies inside the
// vector.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset) {
  return uint32_t{bytes[offset]} | (uint32_t{bytes[offset + 1]} << 8) | (uint32_t{bytes[offset + 2]} << 16) |
         (uint32_t{bytes[offset + 3]} << 24);
}

uint16_t U16At(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// The chunks of one image that make its pictures.
struct TBSIChunks {
  // These are optional because their presence matters: BHDR is required, CMAP replaces the default
  // palette and HICL selects 32-bit output. A missing HTBL or DATA is simply an empty vector.
  std::optional<std::vector<uint8_t>> Header, Palette, HighColourIndex;
  std::vector<uint8_t> HighColourTable, Data;
};

// Reading past the end gives 0, so pixel data that is cut short yields index 0 instead of an
// error.
uint8_t ByteAt(const std::vector<uint8_t>& bytes, size_t offset) { return offset < bytes.size() ? bytes[offset] : 0; }

}  // namespace

TBSIFileFormat::TBSIFileFormat()
    : TArchiveFileFormat("Legacy BSI Image", {"*.bsi", "texbsi.*"}, false, true, BSIPalette()) {}

bool TBSIFileFormat::TestFormat(TImageStream& stream) const {
  return IsTexbsi(stream) || IdAt(stream, stream.Tell(), "IFHD");
}

bool TBSIFileFormat::LoadData(TImageStream& stream, TImageDataList& images, bool onlyFirst) {
  int64_t budget = ImagePixelBudget(stream.Size());
  // Must be settled before the first read, since the test looks ahead from the current position.
  const bool texbsi = IsTexbsi(stream);
  bool more = true;
  while (more) {
    if (texbsi) {
      uint8_t record[TexbsiRecordHeaderSize];
      if (!stream.ReadExact(record, sizeof record)) break;
      const uint32_t size = uint32_t{record[9]} | (uint32_t{record[10]} << 8) | (uint32_t{record[11]} << 16) |
                            (uint32_t{record[12]} << 24);
      if (size == 0) break;
    } else {
      more = false;
    }
    // The first chunk (the image's own header) is skipped by its size.
    uint8_t id[4];
    uint32_t size = 0;
    if (!stream.ReadExact(id, 4) || !stream.ReadU32BE(size)) Refuse("the image has no chunks");
    stream.Seek(stream.Tell() + size);

    TBSIChunks chunks;
    // The size of END is read before the name is compared, so the stream then stands just after
    // those 8 bytes, where the next record header is read.
    while (stream.ReadExact(id, 4) && stream.ReadU32BE(size) && std::memcmp(id, "END ", 4) != 0) {
      const std::string name(reinterpret_cast<const char*>(id), 4);
      if (name != "BHDR" && name != "CMAP" && name != "HICL" && name != "HTBL" && name != "DATA") {
        stream.Seek(stream.Tell() + size);
        continue;
      }
      // Checked before the resize, so a wrong size cannot cause a huge allocation. A repeated
      // chunk replaces the earlier one.
      if (size > stream.Remaining()) throw EImagingError(Format("Error when reading %s chunk data.", name));
      std::vector<uint8_t>& target = name == "BHDR"   ? chunks.Header.emplace()
                                     : name == "CMAP" ? chunks.Palette.emplace()
                                     : name == "HICL" ? chunks.HighColourIndex.emplace()
                                     : name == "HTBL" ? chunks.HighColourTable
                                                      : chunks.Data;
      target.resize(size);
      stream.ReadExact(target.data(), size);
    }
    if (!chunks.Header) Refuse("an image has no BHDR chunk");
    if (chunks.Header->size() < 16) Refuse("the BHDR chunk is too short");
    const int width = static_cast<int16_t>(U16At(*chunks.Header, 4));
    const int height = static_cast<int16_t>(U16At(*chunks.Header, 6));
    const int frames = std::max<int>(1, U16At(*chunks.Header, 14));
    const std::vector<uint8_t>& data = chunks.Data;
    // Several frames: DATA opens with a row-offset table, frame by frame, row by row.
    const size_t rows = static_cast<size_t>(std::max(height, 0)) * frames;
    if (frames > 1 && rows * 4 > data.size()) Refuse("the row table runs past the DATA chunk");
    const auto rowStart = [&](int frame, int row, bool lowBitsOnly) {
      // With height 64, row 5 of frame 2 has its entry at byte 4 * (2 * 64 + 5) = 532. The offsets
      // count from the start of DATA, table included.
      const uint32_t offset = U32At(data, 4 * (static_cast<size_t>(frame) * height + row));
      return static_cast<size_t>(lowBitsOnly ? offset & 0xFFFF : offset);
    };

    if (chunks.HighColourIndex) {
      // An index is at most 255, so the last entry used is 3840 + 255 = 4095, at bytes 8190 and
      // 8191.
      if (frames > 1 && chunks.HighColourTable.size() < 2 * HighColourTableEntries) {
        Refuse("the HTBL chunk is too short");
      }
      for (int frame = 0; frame < frames; ++frame) {
        TImageData picture = NewPicture(width, height, budget, ifA8R8G8B8);
        for (int y = 0; y < height; ++y) {
          auto* line = reinterpret_cast<TColor32*>(picture.ScanLine(y));
          const size_t start = frames > 1 ? rowStart(frame, y, true) : static_cast<size_t>(y) * width;
          for (int x = 0; x < width; ++x) {
            const uint8_t p = ByteAt(data, start + x);
            uint32_t r, g, b;
            if (frames > 1) {
              const uint16_t c = U16At(chunks.HighColourTable, 2 * (p + HighColourTableBase));
              // Five bits per channel are stretched to 0..255: 31 gives 255 and 16 gives 131.
              r = ((c >> 10) & 31) * 255 / 31;
              g = ((c >> 5) & 31) * 255 / 31;
              b = (c & 31) * 255 / 31;
            } else {
              // A single frame comes out grey: the low six bits of the HICL byte are stretched, so
              // 63 gives 255 and 32 gives 129.
              r = g = b = (ByteAt(*chunks.HighColourIndex, p) & 63) * 255 / 63;
            }
            line[x] = (p == 0 ? 0u : 0xFF000000u) | (r << 16) | (g << 8) | b;
          }
        }
        images.push_back(std::move(picture));
        if (onlyFirst) return true;
      }
    } else {
      const TPalette palette = chunks.Palette ? ConvertRawPalette(*chunks.Palette) : FARGBPalette;
      for (int frame = 0; frame < frames; ++frame) {
        TImageData picture = NewPicture(width, height, budget);
        picture.SetPalette(palette);
        if (frames == 1) {
          SetPixels(picture, data);
        } else {
          for (int y = 0; y < height; ++y) {
            const size_t start = rowStart(frame, y, false);
            uint8_t* line = picture.ScanLine(y);
            for (int x = 0; x < width; ++x) line[x] = ByteAt(data, start + x);
          }
        }
        images.push_back(std::move(picture));
        if (onlyFirst) return true;
      }
    }
  }
  return true;
}
