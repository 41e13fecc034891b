/*
 * Loads and saves files that hold several 8-bit pictures. LoadData first settles the layout, from
 * the file size alone or by probing the first header and what follows it, then returns to the
 * start and reads record after record in that layout. The layout can change once on the way, when
 * a leading picture is followed by weapon groups. Saving writes plain records back to back, with
 * no count or end mark.
 */
#include <vector>

#include "ArchiveImagery.h"
#include "Format.h"

namespace {

// The header is 12 bytes, then 31 two-byte frame offsets, then the group size at byte 74: 12 + 62
// + 2 = 76.
constexpr int WeaponGroupHeaderSize = 76;
constexpr int WeaponFrameSlots = 31;

// Plain is headed records, headerless is equal-sized raw pictures, weapons is groups of run-coded
// frames, and the last is one headed raw picture before such groups.
enum TCIFLayout { clPlain, clHeaderless, clWeapons, clPictureThenWeapons };

uint16_t U16At(const uint8_t* bytes, int offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

}  // namespace

TCIFFileFormat::TCIFFileFormat()
    : TArchiveFileFormat("Legacy MultiImage", {"*.cif", "*.rci"}, true, true, LegacyPalette()) {}

bool TCIFFileFormat::LoadData(TImageStream& stream, TImageDataList& images, bool onlyFirst) {
  int64_t budget = ImagePixelBudget(stream.Size());
  const size_t before = images.size();
  const int64_t size = stream.Size();
  int tableWidth = 0, tableHeight = 0;
  TCIFLayout layout = clPlain;
  if (HeaderlessSize(scCIF, size, tableWidth, tableHeight)) {
    layout = clHeaderless;
  } else {
    const int64_t start = stream.Tell();
    TArchiveRecordHeader first;
    if (!TArchiveRecordHeader::Read(stream, first)) Refuse("the first header runs past the end of the file");
    if (first.Compression == 21) {
      layout = clWeapons;
    } else if (stream.Tell() + first.DataSize < size) {
      stream.Seek(stream.Tell() + first.DataSize);
      uint8_t group[WeaponGroupHeaderSize];
      // The first frame directly follows the group header, so its offset must be 76. If the bytes
      // run out or differ, the layout stays plain.
      if (stream.ReadExact(group, sizeof group) && U16At(group, 12) == WeaponGroupHeaderSize) {
        layout = clPictureThenWeapons;
      }
    }
    // The probe has moved the stream; the loop below has to see the first record again.
    stream.Seek(start);
  }

  // The result tells the caller whether to stop loading.
  const auto add = [&](TImageData picture) {
    images.push_back(std::move(picture));
    return onlyFirst;
  };
  while (!stream.Eof()) {
    if (layout == clHeaderless) {
      const size_t count = static_cast<size_t>(tableWidth) * tableHeight;
      if (stream.Tell() + static_cast<int64_t>(count) > size) break;
      TImageData picture = NewPicture(tableWidth, tableHeight, budget);
      std::vector<uint8_t> pixels(count);
      ReadOrRefuse(stream, pixels.data(), count, "a picture");
      SetPixels(picture, pixels);
      if (add(std::move(picture))) break;
    } else if (layout == clPlain || layout == clPictureThenWeapons) {
      TArchiveRecordHeader header;
      // A few stray bytes after the last record are not a record.
      if (!TArchiveRecordHeader::Read(stream, header)) break;
      const bool raw = layout == clPictureThenWeapons;
      const size_t count = static_cast<size_t>(header.Width) * header.Height;
      // Checked before the buffer is made, because two 16-bit sides can ask for about 4 GB.
      if (raw && static_cast<int64_t>(count) > stream.Remaining()) Refuse("a picture runs past the end of the file");
      std::vector<uint8_t> data(raw ? count : header.DataSize);
      ReadOrRefuse(stream, data.data(), data.size(), "a picture");
      // This must come before the skip of empty pictures, or the next group header would be read
      // as a picture header.
      if (raw) layout = clWeapons;
      if (count == 0) continue;
      TImageData picture = NewPicture(header.Width, header.Height, budget);
      if (!raw && header.Compression == 2) {
        std::vector<uint8_t> pixels(count);
        DecodeRLE(data, pixels);
        SetPixels(picture, pixels);
      } else {
        SetPixels(picture, data);
      }
      if (add(std::move(picture))) break;
    } else {
      const int64_t groupStart = stream.Tell();
      uint8_t group[WeaponGroupHeaderSize];
      ReadOrRefuse(stream, group, sizeof group, "a weapon group header");
      const int width = U16At(group, 0);
      const int height = U16At(group, 2);
      const int totalSize = U16At(group, 74);
      // This also guarantees that the seek at the end of the group moves forward.
      if (totalSize < WeaponGroupHeaderSize) Refuse("a weapon group is smaller than its header");
      if (groupStart + totalSize > size) Refuse("a weapon group runs past the end of the file");
      const uint8_t* base = stream.Data().data() + groupStart;
      bool stop = false;
      for (int frame = 0; frame < WeaponFrameSlots && !stop; ++frame) {
        const int offset = U16At(group, 12 + 2 * frame);
        if (offset == 0) break;
        // The last frame (next slot empty, or no slot left) runs to the group's end.
        const int next = frame + 1 < WeaponFrameSlots ? U16At(group, 14 + 2 * frame) : 0;
        // With offsets 76, 300, 0 and a group size of 500, the frames span bytes 76 to 299 and 300
        // to 499.
        const int end = next != 0 ? next : totalSize;
        if (offset > end || end > totalSize) {
          Refuse("a weapon frame lies outside its group");
        }
        if (width == 0 || height == 0) continue;
        TImageData picture = NewPicture(width, height, budget);
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
        DecodeRLE(std::span<const uint8_t>(base + offset, static_cast<size_t>(end - offset)), pixels);
        SetPixels(picture, pixels);
        stop = add(std::move(picture));
      }
      if (stop) break;
      // Frames are decoded straight from memory, so the stream still stands after the group header
      // and must be moved on.
      stream.Seek(groupStart + totalSize);
    }
  }
  // The list may already hold pictures from the caller, so only growth counts as success.
  return images.size() > before;
}

void TCIFFileFormat::SaveData(TImageStream& stream, const TImageDataList& images, int first, int last) {
  for (int i = first; i <= last; ++i) {
    WriteRecord(stream, images[i], "Size of image in IMG/CIF format cannot exceed 65535 bytes. %s");
  }
}
