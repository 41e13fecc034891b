/*
 * Supplies what a family of 8-bit picture formats shares: two built-in palettes, run-length
 * decoding, recognition, and helpers for reading and writing. TestFormat looks the file size up in
 * fixed tables first and tries a record header only when no size matches. A format keeps its
 * palette both as raw RGB bytes and as ARGB with index 0 transparent; new pictures get the ARGB
 * form, and an image is supported only if it carries exactly that one. While reading, NewPicture
 * charges each picture's area to a budget, and bad data leaves through Refuse as an EImagingError.
 */
#include "ArchiveImagery.h"

#include <algorithm>
#include <cstring>

#include "Format.h"

namespace {

struct TRGB {
  uint8_t R, G, B;
};

void Put(TRawPalette& palette, int index, TRGB c) {
  palette[3 * index] = c.R;
  palette[3 * index + 1] = c.G;
  palette[3 * index + 2] = c.B;
}

// Entries First..First+Count-1 run evenly from Light to Dark.
void Ramp(TRawPalette& palette, int first, int count, TRGB light, TRGB dark) {
  // Count must be at least 2, since the steps are divided by count - 1. Adding half the divisor
  // rounds to nearest: from 236 to 16 in 16 steps, entry 1 is (236 * 14 + 16 + 7) / 15 = 221. Both
  // end colours come out exact.
  for (int i = 0; i < count; ++i) {
    const auto mix = [&](uint8_t a, uint8_t b) {
      return static_cast<uint8_t>((a * (count - 1 - i) + b * i + (count - 1) / 2) / (count - 1));
    };
    Put(palette, first + i, {mix(light.R, dark.R), mix(light.G, dark.G), mix(light.B, dark.B)});
  }
}

// The palettes open with black and a block of magenta (the key colour), then ramps of sixteen
// shades from light to dark; the first shades of some ramps are the game's own.
TRawPalette MakeLegacyPalette() {
  TRawPalette p{};
  for (int i = 1; i <= 31; ++i) Put(p, i, {255, 0, 255});
  Put(p, 32, {244, 202, 167});
  Ramp(p, 33, 15, {227, 180, 144}, {44, 28, 18});    // skin
  Ramp(p, 48, 16, {232, 196, 196}, {48, 26, 26});    // rose
  Ramp(p, 64, 16, {245, 212, 172}, {56, 38, 20});    // sand
  Ramp(p, 80, 16, {205, 205, 224}, {22, 22, 38});    // steel blue
  const TRGB ramps[][2] = {
      {{236, 236, 236}, {16, 16, 16}},  // grey
      {{196, 232, 150}, {14, 40, 8}},   // grass
      {{170, 200, 246}, {8, 18, 60}},   // sky
      {{246, 150, 130}, {60, 6, 4}},    // blood
      {{216, 176, 128}, {40, 24, 10}},  // leather
      {{250, 240, 140}, {70, 50, 0}},   // gold
      {{214, 170, 226}, {36, 10, 44}},  // violet
      {{150, 226, 214}, {4, 44, 40}},   // teal
      {{252, 196, 110}, {76, 30, 0}},   // flame
      {{180, 170, 150}, {26, 24, 20}},  // stone
  };
  // Ten ramps of sixteen from 96 fill the palette to its end: the last starts at 240 and stops at
  // 255.
  for (int r = 0; r < 10; ++r) Ramp(p, 96 + 16 * r, 16, ramps[r][0], ramps[r][1]);
  return p;
}

TRawPalette MakeBSIPalette() {
  TRawPalette p{};
  // The key colour ends at 15 here, not 31; three single shades and a ramp of 13 fill 16 to 31, so
  // the even ramps can start at 32.
  for (int i = 1; i <= 15; ++i) Put(p, i, {255, 0, 255});
  Put(p, 16, {133, 196, 183});
  Put(p, 17, {100, 181, 153});
  Put(p, 18, {66, 165, 124});
  Ramp(p, 19, 13, {33, 150, 94}, {4, 30, 16});  // moss
  const TRGB ramps[][2] = {
      {{240, 240, 236}, {14, 14, 12}},  // grey
      {{226, 196, 150}, {42, 26, 10}},  // earth
      {{200, 226, 120}, {26, 44, 6}},   // leaf
      {{160, 196, 240}, {6, 16, 52}},   // water
      {{244, 164, 140}, {58, 8, 6}},    // brick
      {{250, 232, 150}, {64, 46, 4}},   // straw
      {{220, 190, 170}, {40, 28, 22}},  // skin
      {{190, 170, 220}, {26, 14, 44}},  // dusk
      {{180, 200, 200}, {18, 26, 28}},  // slate
      {{250, 200, 120}, {72, 30, 2}},   // torch
      {{150, 120, 90}, {20, 14, 8}},    // bark
      {{200, 230, 220}, {10, 40, 36}},  // ice
      {{230, 150, 190}, {50, 6, 26}},   // rose
      {{170, 180, 140}, {22, 26, 14}},  // lichen
  };
  for (int r = 0; r < 14; ++r) Ramp(p, 32 + 16 * r, 16, ramps[r][0], ramps[r][1]);
  return p;
}

struct TSizeEntry {
  int64_t FileSize;
  int Width, Height;
};

// Whole-file sizes that stand for fixed dimensions. The size is not always Width * Height: 64768
// also means 320 x 200, which is 64000 pixels, so the dimensions have to be looked up rather than
// computed.
constexpr TSizeEntry IMGSizes[] = {
    {64, 8, 8},        {90, 9, 10},       {128, 8, 16},       {720, 9, 80},       {990, 45, 22},
    {1720, 43, 40},    {2140, 107, 20},   {2916, 81, 36},     {3200, 40, 80},     {3938, 179, 22},
    {4096, 64, 64},    {4280, 107, 40},   {4508, 322, 14},    {20480, 320, 64},   {26496, 184, 144},
    {64000, 320, 200}, {64768, 320, 200}, {68800, 320, 215},  {112128, 512, 219},
};
// A file here can be far larger than one Width x Height area: 3168 is eight times 44 x 9.
constexpr TSizeEntry CIFSizes[] = {
    {2601, 17, 17},   {3168, 44, 9},    {4356, 22, 22},     {10752, 32, 16},
    {49152, 64, 64},  {249856, 64, 64}, {2060295, 64, 64},
};

template <size_t N>
const TSizeEntry* FindSizeEntry(int64_t size, const TSizeEntry (&table)[N]) {
  for (const auto& entry : table) {
    if (entry.FileSize == size) return &entry;
  }
  return nullptr;
}

}  // namespace

// Built on the first call and then kept, so the reference stays good for the rest of the run.
const TRawPalette& LegacyPalette() {
  static const TRawPalette palette = MakeLegacyPalette();
  return palette;
}

const TRawPalette& BSIPalette() {
  static const TRawPalette palette = MakeBSIPalette();
  return palette;
}

TPalette ConvertRawPalette(std::span<const uint8_t> raw) {
  TPalette palette(PaletteEntries, 0xFF000000u);
  // Only whole triples are taken. Entries past the end of a short palette stay opaque black.
  for (size_t i = 0; i < palette.size() && 3 * i + 2 < raw.size(); ++i) {
    palette[i] = 0xFF000000u | (TColor32{raw[3 * i]} << 16) | (TColor32{raw[3 * i + 1]} << 8) | raw[3 * i + 2];
  }
  palette[0] &= 0x00FFFFFFu;  // index 0 is transparent
  return palette;
}

// The header is assigned only after all six words are read, so a short stream leaves it as it was.
// The stream may still have moved, and TestFormat seeks back for that reason.
bool TArchiveRecordHeader::Read(TImageStream& stream, TArchiveRecordHeader& header) {
  uint16_t v[6];
  for (auto& value : v) {
    if (!stream.ReadU16LE(value)) return false;
  }
  // The first two words are taken as signed, so 0xFFFF becomes -1; the others stay unsigned.
  header = {static_cast<int16_t>(v[0]), static_cast<int16_t>(v[1]), v[2], v[3], v[4], v[5]};
  return true;
}

// A control byte below 128 copies the next control + 1 bytes; any other repeats the next byte
// control - 127 times. So 2 is followed by three literal bytes, and 131 by one byte to be written
// four times. The result is the number of bytes written; when the source ends early it is less
// than the target's size and the rest of the target is untouched.
size_t DecodeRLE(std::span<const uint8_t> source, std::span<uint8_t> target) {
  size_t in = 0, out = 0;
  while (out < target.size() && in < source.size()) {
    const uint8_t control = source[in++];
    if (control < 128) {
      // The copy is cut to what the source still holds and the target can still take. The input
      // moves on by the full length even then, which is harmless because a cut run always ends the
      // loop.
      const size_t count = std::min<size_t>({size_t{control} + 1u, source.size() - in, target.size() - out});
      std::memcpy(target.data() + out, source.data() + in, count);
      in += size_t{control} + 1u;
      out += count;
    } else {
      // A repeat control as the very last byte has no value to repeat.
      if (in >= source.size()) break;
      const size_t count = std::min<size_t>(control - 127u, target.size() - out);
      std::memset(target.data() + out, source[in++], count);
      out += count;
    }
  }
  return out;
}

TArchiveFileFormat::TArchiveFileFormat(std::string name, std::vector<std::string> masks, bool canSave,
                                       bool isMultiImage, const TRawPalette& palette)
    : TImageFileFormat(std::move(name), std::move(masks), true, canSave, isMultiImage) {
  SetPalette(palette);
}

// Both forms must change together, or pictures would be matched against a palette other than the
// raw one.
void TArchiveFileFormat::SetPalette(const TRawPalette& palette) {
  FPalette = palette;
  FARGBPalette = ConvertRawPalette(FPalette);
}

// The two tables share no size; one added to both would count as scIMG.
TArchiveFileFormat::TSizeClass TArchiveFileFormat::ClassBySize(const TImageStream& stream) {
  if (FindSizeEntry(stream.Size(), IMGSizes)) return scIMG;
  if (FindSizeEntry(stream.Size(), CIFSizes)) return scCIF;
  return scNone;
}

bool TArchiveFileFormat::HeaderlessSize(TSizeClass table, int64_t fileSize, int& width, int& height) {
  const TSizeEntry* entry = table == scIMG   ? FindSizeEntry(fileSize, IMGSizes)
                            : table == scCIF ? FindSizeEntry(fileSize, CIFSizes)
                                             : nullptr;
  if (!entry) return false;
  width = entry->Width;
  height = entry->Height;
  return true;
}

bool TArchiveFileFormat::TestFormat(TImageStream& stream) const {
  const TSizeClass sizeClass = ClassBySize(stream);
  // A listed size settles the matter: only the format with that size class accepts the file, even
  // if its first bytes would pass for a header.
  if (sizeClass != scNone) return sizeClass == OwnSizeClass();
  const int64_t start = stream.Tell();
  TArchiveRecordHeader h;
  const bool read = TArchiveRecordHeader::Read(stream, h);
  // Goes back whether or not the header could be read, leaving the stream where the caller had it.
  stream.Seek(start);
  const int64_t pixels = int64_t{h.Width} * h.Height;
  // DataSize may be smaller than the picture's area but not larger, and the area must fit in 16
  // bits. Beyond that, a single-picture file has to end exactly with its record, while a
  // multi-image file must go on after the first.
  const bool plausible = read && pixels >= h.DataSize && pixels <= 65535 && h.DataSize != 0 && h.Width != 0 &&
                         h.Height != 0;
  const int64_t recordEnd = int64_t{h.DataSize} + ArchiveRecordHeaderSize;
  return plausible && (FIsMultiImageFormat ? recordEnd < stream.Size() : recordEnd == stream.Size());
}

bool TArchiveFileFormat::IsSupported(const TImageData& image) const {
  // The palette is compared too, because the same indices under another palette would show other
  // colours.
  return image.Format() == ifIndex8 && image.Palette() == FARGBPalette;
}

void TArchiveFileFormat::ConvertToSupported(TImageData& image) const {
  const int64_t w = image.Width();
  const int64_t h = image.Height();
  // Shrinks to fit a 320 x 200 box, upright for tall or square pictures, keeping the proportions.
  // For 640 x 480 the width gives 320 x 240, which is too high, so the height decides: 200, and
  // 640 * 200 / 480 = 266. The box holds 64000 pixels, so the result stays within the limit.
  if (w * h > 65535) {
    const int64_t boxW = w > h ? 320 : 200;
    const int64_t boxH = w > h ? 200 : 320;
    int64_t newW = boxW, newH = h * boxW / w;
    if (newH > boxH) {
      newH = boxH;
      newW = w * boxH / h;
    }
    // A very thin picture can divide down to 0: 100000 x 1 would get height 320 / 100000 = 0, so
    // each side is kept at 1 or more.
    image.Resize(static_cast<int>(std::max<int64_t>(newW, 1)), static_cast<int>(std::max<int64_t>(newH, 1)),
                 rfBilinear);
  }
  image.MapToPalette(FARGBPalette);
}

TImageData TArchiveFileFormat::NewPicture(int width, int height, int64_t& budget, TImageFormat format) const {
  const int64_t pixels = int64_t{width} * height;
  if (width <= 0 || height <= 0) Refuse(Format("a picture of %d x %d pixels", width, height));
  // Checked before anything is allocated. The budget is the caller's and shrinks with each
  // picture, so sizes claimed in a file cannot add up to more than it allows.
  if (pixels > budget) Refuse(Format("a %d x %d picture is more than the file can hold", width, height));
  budget -= pixels;
  return TImageData(width, height, format, FARGBPalette);
}

// Always throws; callers carry on after it without a check of their own.
void TArchiveFileFormat::Refuse(const std::string& reason) const {
  throw EImagingError(Format("Cannot read %s: %s.", FName, reason));
}

void TArchiveFileFormat::ReadOrRefuse(TImageStream& stream, void* buffer, size_t count, const char* what) const {
  if (!stream.ReadExact(buffer, count)) Refuse(Format("%s runs past the end of the file", what));
}

// Short data is accepted: 10 bytes for a picture 4 wide fill two rows and half of the third, and
// the remaining pixels keep what they held.
void TArchiveFileFormat::SetPixels(TImageData& picture, std::span<const uint8_t> pixels) {
  const size_t width = static_cast<size_t>(picture.Width());
  for (int y = 0; y < picture.Height(); ++y) {
    const size_t offset = static_cast<size_t>(y) * width;
    if (offset >= pixels.size()) break;
    std::memcpy(picture.ScanLine(y), pixels.data() + offset, std::min(width, pixels.size() - offset));
  }
}

void TArchiveFileFormat::WriteRecord(TImageStream& stream, const TImageData& image, const char* tooLargeMessage) {
  const int64_t pixels = int64_t{image.Width()} * image.Height();
  // The pixel count is stored in a 16-bit word: 320 x 200 = 64000 fits, 320 x 215 = 68800 does
  // not. tooLargeMessage is a format string that receives the image's description.
  if (pixels > 65535) throw EImagingError(Format(tooLargeMessage, image.Description()));
  for (uint16_t value : {uint16_t{0}, uint16_t{0}, static_cast<uint16_t>(image.Width()),
                         static_cast<uint16_t>(image.Height()), uint16_t{0}, static_cast<uint16_t>(pixels)}) {
    stream.WriteU16LE(value);
  }
  // Pixels go out uncompressed at one byte each, so the image must already be 8-bit indexed.
  for (int y = 0; y < image.Height(); ++y) stream.Write(image.ScanLine(y), static_cast<size_t>(image.Width()));
}

void RegisterArchiveFormats() {
  // The static's initialiser runs once, so calling this again does not register the formats twice.
  static const bool registered = [] {
    RegisterImageFileFormat(std::make_unique<TBSIFileFormat>());
    RegisterImageFileFormat(std::make_unique<TCIFFileFormat>());
    RegisterImageFileFormat(std::make_unique<TIMGFileFormat>());
    RegisterImageFileFormat(std::make_unique<TTextureFileFormat>());
    return true;
  }();
  (void)registered;
}
