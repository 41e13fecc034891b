#pragma once
// Picture formats of an older role-playing game's archives, as plug-ins of the image library:
// IMG single pictures, CIF/RCI multi-pictures, BSI pictures and TEXTURE files. All of them hold
// 8-bit palette pictures, except high-colour BSI, which gives 32-bit pictures.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "ImageFileFormat.h"

using TRawPalette = std::array<uint8_t, 768>;  // 256 x (red, green, blue)

// The palettes the legacy game ships with.
const TRawPalette& LegacyPalette();
const TRawPalette& BSIPalette();
// 768-byte palette to 256 ARGB entries: alpha 255, except entry 0 (transparent).
TPalette ConvertRawPalette(std::span<const uint8_t> raw);

// The 12-byte header of IMG files and CIF records (little-endian).
struct TArchiveRecordHeader {
  static bool Read(TImageStream& stream, TArchiveRecordHeader& header);
  int16_t XOffset = 0;
  int16_t YOffset = 0;
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint16_t Compression = 0;
  uint16_t DataSize = 0;
};
constexpr int ArchiveRecordHeaderSize = 12;

// Byte-run decoding: a control byte C < 128 copies the next C + 1 bytes, C >= 128 repeats the next
// byte C - 127 times. Runs are clipped at the end of Target; decoding stops when Target is full or
// Source is used up. Returns the number of bytes written.
size_t DecodeRLE(std::span<const uint8_t> source, std::span<uint8_t> target);

class TArchiveFileFormat : public TImageFileFormat {
public:
  void SetPalette(const TRawPalette& palette);
  const TRawPalette& RawPalette() const { return FPalette; }
  const TPalette& ARGBPalette() const { return FARGBPalette; }

  // IMG and CIF: the headerless size tables, then a plausible record header.
  bool TestFormat(TImageStream& stream) const override;
  // Only BSI files carry a signature.
  bool HasSignature() const override { return false; }
  // 8-bit indexed with exactly the format's palette.
  bool IsSupported(const TImageData& image) const override;
  // Scales pictures above 65535 pixels to fit 320 x 200 (wide) or 200 x 320 (otherwise), bilinear,
  // keeping the aspect ratio; then maps them to the format's palette.
  void ConvertToSupported(TImageData& image) const override;

  // Which headerless table (IMG first, then CIF) lists the stream's size.
  enum TSizeClass { scNone, scIMG, scCIF };
  static TSizeClass ClassBySize(const TImageStream& stream);
  // The picture size that a headerless file of FileSize bytes has in that table; false when not listed.
  static bool HeaderlessSize(TSizeClass table, int64_t fileSize, int& width, int& height);

protected:
  TArchiveFileFormat(std::string name, std::vector<std::string> masks, bool canSave,
                     bool isMultiImage, const TRawPalette& palette);
  // The headerless table this format belongs to (scNone for BSI and TEXTURE).
  virtual TSizeClass OwnSizeClass() const { return scNone; }
  // A new picture (Index8: with the format's palette); refuses sizes beyond the load's pixel budget.
  TImageData NewPicture(int width, int height, int64_t& budget, TImageFormat format = ifIndex8) const;
  // Writes one record: header with offsets 0, compression 0, then the raw pixels.
  static void WriteRecord(TImageStream& stream, const TImageData& image, const char* tooLargeMessage);
  // Raises EImagingError "Cannot read <format name>: <reason>": malformed files are refused.
  [[noreturn]] void Refuse(const std::string& reason) const;
  // Reads exactly Count bytes or refuses the file.
  void ReadOrRefuse(TImageStream& stream, void* buffer, size_t count, const char* what) const;
  // Fills a picture's pixels row by row from tightly packed bytes (missing bytes stay 0).
  static void SetPixels(TImageData& picture, std::span<const uint8_t> pixels);

  TRawPalette FPalette{};
  TPalette FARGBPalette;
};

class TBSIFileFormat : public TArchiveFileFormat {
public:
  TBSIFileFormat();
  bool TestFormat(TImageStream& stream) const override;
  bool HasSignature() const override { return true; }
  bool LoadData(TImageStream& stream, TImageDataList& images, bool onlyFirst) override;
};

class TCIFFileFormat : public TArchiveFileFormat {
public:
  TCIFFileFormat();
  bool LoadData(TImageStream& stream, TImageDataList& images, bool onlyFirst) override;
  void SaveData(TImageStream& stream, const TImageDataList& images, int first, int last) override;

protected:
  TSizeClass OwnSizeClass() const override { return scCIF; }
};

class TIMGFileFormat : public TArchiveFileFormat {
public:
  TIMGFileFormat();
  bool LoadData(TImageStream& stream, TImageDataList& images, bool onlyFirst) override;
  void SaveData(TImageStream& stream, const TImageDataList& images, int first, int last) override;

protected:
  TSizeClass OwnSizeClass() const override { return scIMG; }
};

class TTextureFileFormat : public TArchiveFileFormat {
public:
  TTextureFileFormat();
  bool TestFormat(TImageStream& stream) const override;
  bool LoadData(TImageStream& stream, TImageDataList& images, bool onlyFirst) override;
  // The cleaned name of the last texture file loaded.
  const std::string& TextureName() const { return FTextureName; }

private:
  std::string FTextureName;
};

// Registers the four formats with the image library, in the order BSI, CIF, IMG, TEXTURE.
// Programs call it once at start-up; later calls do nothing.
void RegisterArchiveFormats();
