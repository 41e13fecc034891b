/*
 * Loads texture files: a header with a record count and a name, a directory of record offsets, and
 * records that hold one or more frames. LoadData keeps the cleaned name, deals with a few special
 * file sizes, then picks one of three pixel decoders per record by its frame count and
 * compression. The decoders mix stream reads with direct access to the file bytes, so positions go
 * through seekInside before the bytes there are touched.
 */
#include <cstring>
#include <vector>

#include "ArchiveImagery.h"

namespace {

// Two bytes of record count and 24 bytes of name make up the 26.
constexpr int FileHeaderSize = 26;
constexpr int NameLength = 24;
constexpr int DirectoryEntrySize = 20;
constexpr int RecordHeaderSize = 28;
constexpr int MaxRecords = 2048;
constexpr int SolidTextureFileSize = 2586;
constexpr int SolidTextureSide = 16;
constexpr int RowPitch = 256;

// The format has no signature, so TestFormat relies on this character set to tell a texture name
// from other data. Zero bytes pass because they can pad the name.
bool NameCharacter(uint8_t c) {
  return c == 0 || c == '\t' || c == ' ' || c == '"' || c == '\'' || c == '(' || c == ')' || c == '+' ||
         c == ',' || c == '-' || c == '.' || c == '/' || c == '\\' || c == '_' || (c >= '0' && c <= '9') ||
         (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

uint16_t U16At(const uint8_t* bytes, int offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Neither reader checks bounds; the range has to be verified before the call.
uint32_t U32At(const uint8_t* bytes, int offset) {
  return uint32_t{bytes[offset]} | (uint32_t{bytes[offset + 1]} << 8) | (uint32_t{bytes[offset + 2]} << 16) |
         (uint32_t{bytes[offset + 3]} << 24);
}

// Writes into a picture's pixels taken as one run of Width x Height bytes; writes past the end
// are dropped.
class TPixelWriter {
public:
  explicit TPixelWriter(TImageData& picture) : FPicture(picture) {}
  // With a width of 16, index 35 lands in row 2, column 3. A picture without pixels returns at the
  // first test, so the division by the width never meets 0.
  void Put(int64_t index, uint8_t value) {
    if (index < 0 || index >= int64_t{FPicture.Width()} * FPicture.Height()) return;
    FPicture.ScanLine(static_cast<int>(index / FPicture.Width()))[index % FPicture.Width()] = value;
  }

private:
  TImageData& FPicture;
};

}  // namespace

TTextureFileFormat::TTextureFileFormat()
    : TArchiveFileFormat("Legacy Texture", {"texture.*", "*.dagtexture"}, false, true, LegacyPalette()) {}

bool TTextureFileFormat::TestFormat(TImageStream& stream) const {
  if (stream.Remaining() < FileHeaderSize) return false;
  // Looks at the bytes in place, so the stream position stays as it was.
  const uint8_t* header = stream.Data().data() + stream.Tell();
  const int count = U16At(header, 0);
  if (count < 1 || count > MaxRecords) return false;
  for (int i = 0; i < NameLength; ++i) {
    if (!NameCharacter(header[2 + i])) return false;
  }
  return true;
}

bool TTextureFileFormat::LoadData(TImageStream& stream, TImageDataList& images, bool onlyFirst) {
  int64_t budget = ImagePixelBudget(stream.Size());
  uint8_t header[FileHeaderSize];
  ReadOrRefuse(stream, header, sizeof header, "the file header");
  const int recordCount = U16At(header, 0);
  FTextureName.clear();
  for (int i = 0; i < NameLength; ++i) {
    const char c = static_cast<char>(header[2 + i]);
    // Control bytes are dropped wherever they stand, and spaces only before the first kept
    // character.
    if (static_cast<uint8_t>(c) >= 32 && !(c == ' ' && FTextureName.empty())) FTextureName += c;
  }

  const int64_t size = stream.Size();
  // These sizes yield no picture, but the texture name has already been set.
  if (size == 46 || size == 126 || size == 266) return false;
  if (size == SolidTextureFileSize) {
    // One flat colour per record, from the upper half of the palette for names with a B.
    const int base = FTextureName.find('B') != std::string::npos ? 128 : 0;
    for (int i = 0; i < recordCount; ++i) {
      TImageData picture = NewPicture(SolidTextureSide, SolidTextureSide, budget);
      for (int y = 0; y < SolidTextureSide; ++y) {
        // Record 3 is filled with index 3, or with 131 when the name has a B.
        std::memset(picture.ScanLine(y), (i + base) % 256, SolidTextureSide);
      }
      images.push_back(std::move(picture));
      if (onlyFirst) break;
    }
    return true;
  }

  std::vector<uint8_t> directory(static_cast<size_t>(recordCount) * DirectoryEntrySize);
  ReadOrRefuse(stream, directory.data(), directory.size(), "the directory");
  const uint8_t* file = stream.Data().data();
  // Checks that need bytes from position on lie inside the file, then moves the stream there. The
  // raw pointer reads below depend on this having been called first.
  const auto seekInside = [&](int64_t position, int64_t need, const char* what) {
    if (position < 0 || position + need > size) Refuse(std::string(what) + " lies outside the file");
    stream.Seek(position);
  };
  for (int record = 0; record < recordCount; ++record) {
    // The offset sits at byte 2 of the 20-byte entry and counts from the start of the file.
    const int64_t recordStart = U32At(directory.data(), record * DirectoryEntrySize + 2);
    seekInside(recordStart, RecordHeaderSize, "a record header");
    const uint8_t* rh = file + recordStart;
    const int width = U16At(rh, 4);
    const int height = U16At(rh, 6);
    const int compression = U16At(rh, 8);
    const int64_t dataStart = recordStart + U32At(rh, 14);
    const int frames = U16At(rh, 20);
    if (frames == 0) continue;
    // Only the start is checked here; each decoder checks the extent it needs.
    seekInside(dataStart, 0, "a record's data");

    // 0x1108 counts as row-encoded only with a single frame; with several frames it goes to the
    // sparse decoder.
    const bool rowEncoded = (frames == 1 && (compression == 0x1108 || compression == 0x0108)) ||
                            (frames > 1 && compression == 0x0108);
    if (rowEncoded) {
      // Each frame has a table of (row offset from the record start, row encoding) pairs.
      for (int frame = 0; frame < frames; ++frame) {
        TImageData picture = NewPicture(width, height, budget);
        // The tables of all frames lie one after another: with height 64, that of frame 2 starts 2
        // * 64 * 4 = 512 bytes into the data.
        const int64_t table = dataStart + int64_t{frame} * height * 4;
        seekInside(table, int64_t{height} * 4, "a row table");
        for (int y = 0; y < height; ++y) {
          const uint8_t* entry = file + table + 4 * y;
          const int64_t rowStart = recordStart + U16At(entry, 0);
          uint8_t* line = picture.ScanLine(y);
          // Only 0x8000 marks an encoded row; any other value means width plain bytes.
          if (U16At(entry, 2) != 0x8000) {
            seekInside(rowStart, width, "a texture row");
            std::memcpy(line, file + rowStart, width);
            continue;
          }
          seekInside(rowStart, 2, "a texture row");
          uint16_t rowLength = 0;
          stream.ReadU16LE(rowLength);
          // Pairs of a signed count and bytes; a count of 0 would make no progress and ends the row.
          int covered = 0;
          // rowLength counts pixels, not stored bytes. Pixels that no run covers keep index 0.
          while (covered < rowLength && covered < width) {
            uint16_t word = 0;
            if (!stream.ReadU16LE(word)) Refuse("a texture row runs past the end of the file");
            // The sign picks the kind of run: 0xFFFB is -5 and repeats the next byte five times,
            // while 3 copies the next three bytes.
            const int n = static_cast<int16_t>(word);
            if (n == 0) break;
            if (n < 0) {
              uint8_t value = 0;
              ReadOrRefuse(stream, &value, 1, "a texture row");
              const int count = std::min(-n, width - covered);
              std::memset(line + covered, value, count);
              covered += count;
            } else {
              seekInside(stream.Tell(), n, "a texture row");
              const int count = std::min(n, width - covered);
              std::memcpy(line + covered, file + stream.Tell(), count);
              // Steps over all n bytes even when the copy was clipped, so that the next count is
              // read from the right place.
              stream.Seek(stream.Tell() + n);
              covered += count;
            }
          }
        }
        images.push_back(std::move(picture));
        if (onlyFirst) return true;
      }
    } else if (frames == 1) {
      // Rows are stored 256 bytes apart.
      if (width > RowPitch) Refuse("a texture row is wider than 256 pixels");
      TImageData picture = NewPicture(width, height, budget);
      for (int y = 0; y < height; ++y) {
        const int64_t rowStart = dataStart + int64_t{y} * RowPitch;
        // Asks for width bytes rather than the full 256, so the last row may end the file without
        // padding.
        seekInside(rowStart, width, "a texture row");
        std::memcpy(picture.ScanLine(y), file + rowStart, width);
      }
      images.push_back(std::move(picture));
      if (onlyFirst) return true;
    } else {
      // Sparse frames: runs of skipped pixels and pixel bytes, rows FrameWidth pixels apart.
      const int64_t tableStart = dataStart;
      seekInside(tableStart, int64_t{frames} * 4, "a frame table");
      for (int frame = 0; frame < frames; ++frame) {
        TImageData picture = NewPicture(width, height, budget);
        // Frame offsets count from the start of the frame table, not from the record.
        const int64_t frameStart = tableStart + U32At(file + tableStart, 4 * frame);
        seekInside(frameStart, 4, "a frame");
        // A frame carries its own size, separate from the record's. The picture takes the record's
        // size, and the loops below stop at its pixel count.
        const int frameWidth = U16At(file + frameStart, 0);
        const int frameHeight = U16At(file + frameStart, 2);
        stream.Seek(frameStart + 4);
        TPixelWriter writer(picture);
        const int64_t pixels = int64_t{width} * height;
        for (int y = 0; frameWidth > 0 && y < frameHeight && int64_t{y} * frameWidth < pixels; ++y) {
          int covered = 0;
          while (covered < frameWidth && int64_t{y} * frameWidth + covered < pixels) {
            uint8_t skip = 0, count = 0;
            ReadOrRefuse(stream, &skip, 1, "a sparse frame");
            ReadOrRefuse(stream, &count, 1, "a sparse frame");
            // Ends only this row; the next one goes on with the bytes that follow the pair.
            if (skip == 0 && count == 0) break;  // would make no progress
            // A pair of skip 5 and count 3 at the start of a row leaves pixels 0 to 4 at index 0
            // and fills 5 to 7; the next pair starts at 8.
            covered += skip;
            seekInside(stream.Tell(), count, "a sparse frame");
            for (int i = 0; i < count && covered + i < frameWidth; ++i) {
              writer.Put(int64_t{y} * frameWidth + covered + i, file[stream.Tell() + i]);
            }
            // The stream stood still while the pixels were copied. It now passes all count bytes,
            // including those clipped at the frame's edge.
            stream.Seek(stream.Tell() + count);
            covered += count;
          }
        }
        images.push_back(std::move(picture));
        if (onlyFirst) return true;
      }
    }
  }
  return true;
}
