#pragma once
// The registry of picture file formats. Each format is a plug-in object with a name, file-name masks,
// capability flags, a content test, a loader and a saver. The common formats (PNG, BMP, JPEG, GIF,
// TGA, and JNG/MNG when Qt offers them) are registered on first use; other modules add their own
// formats with RegisterImageFileFormat.
#include <memory>
#include <string>
#include <vector>

#include "ImageData.h"
#include "ImageStream.h"

using TImageDataList = std::vector<TImageData>;

// The most pictures one file yields (the kit's limit on patterns too); the rest are left out with a
// warning.
constexpr int MaxImagesPerFile = 4096;

class TImageFileFormat {
public:
  virtual ~TImageFileFormat() = default;

  const std::string& Name() const { return FName; }
  // Masks such as "*.png" or "texture.*" (a mask may name whole files).
  const std::vector<std::string>& Masks() const { return FMasks; }
  // The extensions of the "*.ext" masks, without the dot, in mask order ("png").
  std::vector<std::string> Extensions() const;
  bool CanLoad() const { return FCanLoad; }
  bool CanSave() const { return FCanSave; }
  bool IsMultiImageFormat() const { return FIsMultiImageFormat; }

  // True when the file name (folder ignored, letter case ignored) matches one of the masks.
  bool TestFileName(const std::string& fileName) const;

  // Whether the stream's contents at its position are of this format; the position is left unchanged.
  virtual bool TestFormat(TImageStream& stream) const = 0;
  // False for formats without a signature, whose content test only finds the contents plausible: every
  // format with a signature is asked first, so a real PNG, BMP or icon is never read as such a format.
  virtual bool HasSignature() const { return true; }
  // Appends the file's pictures to Images (only the first when OnlyFirst). False when the file cannot
  // be decoded; Images then holds nothing new. May raise EImagingError with a reason.
  virtual bool LoadData(TImageStream& stream, TImageDataList& images, bool onlyFirst) = 0;
  // Writes Images[First..Last] (a single-image format writes Images[First]); every one of them
  // already passes IsSupported. Raises EImagingError on failure.
  virtual void SaveData(TImageStream& stream, const TImageDataList& images, int first, int last);
  // Whether the format saves the picture without conversion.
  virtual bool IsSupported(const TImageData& image) const = 0;
  // Makes the picture savable by this format (called only when it can save).
  virtual void ConvertToSupported(TImageData& image) const = 0;

  // Loads with LoadData, removing anything a failed load left behind, and keeps at most
  // MaxImagesPerFile pictures.
  bool Load(TImageStream& stream, TImageDataList& images, bool onlyFirst = false);
  // Converts copies of the unsupported pictures, then SaveData. Last = -1 means the last picture.
  void Save(TImageStream& stream, const TImageDataList& images, int first = 0, int last = -1);

protected:
  TImageFileFormat(std::string name, std::vector<std::string> masks, bool canLoad, bool canSave,
                   bool isMultiImage);
  std::string FName;
  std::vector<std::string> FMasks;
  bool FCanLoad;
  bool FCanSave;
  bool FIsMultiImageFormat;
};

// Adds a format after the registered ones; the registry owns it.
TImageFileFormat* RegisterImageFileFormat(std::unique_ptr<TImageFileFormat> format);
// Every registered format in registration order (the common formats first).
const std::vector<TImageFileFormat*>& ImageFileFormats();
TImageFileFormat* FindImageFileFormatByName(const std::string& formatName);
// The first format whose masks match the file name (saving picks its format this way).
TImageFileFormat* FindImageFileFormatByFileName(const std::string& fileName, bool forSaving = false);
// The first loadable format whose content test accepts the stream; formats whose masks match
// FileName (when given) are asked first, so weak content tests do not shadow the named format.
TImageFileFormat* DetermineStreamFormat(TImageStream& stream, const std::string& fileName = {});

// Loads the pictures of a file: by content, falling back to the file name. Returns the format that
// read it, or nullptr (Images unchanged) when the file does not exist or no format recognises it.
// A file that a format recognises but cannot decode raises EImagingError. Warnings (a file cut short
// by a limit) are appended to Warnings when given.
TImageFileFormat* LoadImagesFromFile(const std::string& fileName, TImageDataList& images,
                                     bool onlyFirst = false, std::vector<std::string>* warnings = nullptr);
TImageFileFormat* LoadImagesFromStream(TImageStream& stream, TImageDataList& images,
                                       bool onlyFirst = false, const std::string& fileName = {},
                                       std::vector<std::string>* warnings = nullptr);
// For formats while they load: a warning for the caller of the load running on this thread, if it
// asked for them.
void ReportImageWarning(std::string warning);
// Saves in the format that the file name's extension selects. Raises EImagingError when no format
// can save that name, or when the format fails.
void SaveImagesToFile(const std::string& fileName, const TImageDataList& images, int first = 0,
                      int last = -1);

// File dialog filters in Qt's syntax ("Name (*.a *.b);;Other (*.c)"). The open filter starts with an
// entry of all loadable masks, then one entry per loadable format; the save filter has one entry per
// savable format.
std::string GetImageFileFormatsFilter(bool openFileFilter);
