/*
 * Keeps one ordered registry of format objects and routes pictures between files and those
 * objects. A load goes from the file to an in-memory stream, then to the format whose content test
 * accepts it, or failing that to the one whose masks fit the name, and finally through that
 * format's Load, which undoes partial results. A save picks its format by name alone, encodes into
 * memory and only then writes the file. Registration order breaks ties in the lookups, and
 * warnings travel through a thread-local pointer rather than through the formats' parameters.
 */
#include "ImageFileFormat.h"

#include <algorithm>
#include <filesystem>

#include "AsciiText.h"
#include "Format.h"
#include "JngFormat.h"
#include "QtFileFormats.h"
#include "TargaFormat.h"

namespace {

bool SameLetter(char a, char b) {
  return FoldAscii(static_cast<unsigned char>(a)) == FoldAscii(static_cast<unsigned char>(b));
}

// Wildcard match of '*' and '?', ignoring ASCII letter case.
bool MatchMask(std::string_view mask, std::string_view name) {
  // Greedy matching with one point of return: on a mismatch the latest '*' swallows one more
  // character and matching resumes behind it. For "*.png" against "a.b.png" the first dot matches,
  // 'p' fails against 'b', and the star grows until the second dot lines up.
  size_t m = 0, n = 0, starM = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || SameLetter(mask[m], name[n]))) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (starM != std::string_view::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

std::string_view BaseName(std::string_view fileName) {
  const size_t slash = fileName.find_last_of("/\\");
  return slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
}

// Owned holds the objects and Formats the same objects as plain pointers in the same order; those
// pointers survive growth of Owned because the objects live on the heap.
struct TRegistry {
  std::vector<std::unique_ptr<TImageFileFormat>> Owned;
  std::vector<TImageFileFormat*> Formats;

  TRegistry() {
    for (auto& format : CreateQtFileFormats()) Add(std::move(format));
    Add(CreateTargaFileFormat());
    Add(CreateJngFileFormat());
  }
  TImageFileFormat* Add(std::unique_ptr<TImageFileFormat> format) {
    Formats.push_back(format.get());
    Owned.push_back(std::move(format));
    return Formats.back();
  }
};

TRegistry& Registry() {
  // Built on the first call, so a registration made during another file's static initialisation
  // still finds it ready, with the built-in formats ahead of it.
  static TRegistry registry;
  return registry;
}

// Restores a stream's position whatever a content test did with it.
class TPositionGuard {
public:
  explicit TPositionGuard(TImageStream& stream) : FStream(stream), FPosition(stream.Tell()) {}
  ~TPositionGuard() { FStream.Seek(FPosition); }

private:
  TImageStream& FStream;
  int64_t FPosition;
};

// Where the warnings of the load running on this thread go (none when the caller did not ask).
thread_local std::vector<std::string>* WarningSink = nullptr;

class TWarningScope {
public:
  // The previous sink is kept so that a nested load gives it back when it ends; a null sink also
  // silences the outer one meanwhile.
  explicit TWarningScope(std::vector<std::string>* sink) : FPrevious(WarningSink) { WarningSink = sink; }
  ~TWarningScope() { WarningSink = FPrevious; }

private:
  std::vector<std::string>* FPrevious;
};

std::string JoinMasks(const std::vector<std::string>& masks, const char* separator) {
  std::string out;
  for (const auto& mask : masks) out += (out.empty() ? "" : separator) + mask;
  return out;
}

}  // namespace

TImageFileFormat::TImageFileFormat(std::string name, std::vector<std::string> masks, bool canLoad, bool canSave,
                                   bool isMultiImage)
    : FName(std::move(name)), FMasks(std::move(masks)), FCanLoad(canLoad), FCanSave(canSave),
      FIsMultiImageFormat(isMultiImage) {}

std::vector<std::string> TImageFileFormat::Extensions() const {
  std::vector<std::string> out;
  for (const auto& mask : FMasks) {
    if (mask.size() > 2 && mask.compare(0, 2, "*.") == 0 && mask.find_first_of("*?", 2) == std::string::npos) {
      out.push_back(mask.substr(2));
    }
  }
  return out;
}

bool TImageFileFormat::TestFileName(const std::string& fileName) const {
  const std::string_view name = BaseName(fileName);
  return std::any_of(FMasks.begin(), FMasks.end(), [&](const std::string& m) { return MatchMask(m, name); });
}

void TImageFileFormat::SaveData(TImageStream&, const TImageDataList&, int, int) {
  throw EImagingError(Format("The %s format cannot be saved.", FName));
}

bool TImageFileFormat::Load(TImageStream& stream, TImageDataList& images, bool onlyFirst) {
  const size_t before = images.size();
  bool loaded = false;
  try {
    loaded = LoadData(stream, images, onlyFirst);
  } catch (...) {
    images.resize(before);
    throw;
  }
  if (!loaded) images.resize(before);
  // The subtraction is unsigned, so LoadData must only append. With 2 pictures before and 5000
  // loaded, the list is cut to 4098; after a failed load the difference is 0.
  if (images.size() - before > MaxImagesPerFile) {
    images.resize(before + MaxImagesPerFile);
    ReportImageWarning(Format("Only the first %d pictures of this %s file were read: it holds more.",
                              MaxImagesPerFile, FName));
  }
  return loaded;
}

void TImageFileFormat::Save(TImageStream& stream, const TImageDataList& images, int first, int last) {
  if (!FCanSave) throw EImagingError(Format("The %s format cannot be saved.", FName));
  if (last < 0) last = static_cast<int>(images.size()) - 1;
  // This comes before the range check, so a single-image format ignores the caller's last. An
  // empty list still fails: with first 0, last becomes 0 here, which is not below the size 0.
  if (!FIsMultiImageFormat) last = first;
  if (first < 0 || first > last || last >= static_cast<int>(images.size())) {
    throw EImagingError("No image to save.");
  }
  TImageDataList toSave;
  for (int i = first; i <= last; ++i) {
    if (images[i].Empty()) throw EImagingError("Cannot save an empty image.");
    // Conversion works on the copy, so the caller's pictures keep their format.
    toSave.push_back(images[i]);
    if (!IsSupported(toSave.back())) ConvertToSupported(toSave.back());
  }
  // The copies are renumbered from 0: pictures 2 to 4 of the caller reach SaveData as 0 to 2.
  SaveData(stream, toSave, 0, static_cast<int>(toSave.size()) - 1);
}

TImageFileFormat* RegisterImageFileFormat(std::unique_ptr<TImageFileFormat> format) {
  return Registry().Add(std::move(format));
}

const std::vector<TImageFileFormat*>& ImageFileFormats() { return Registry().Formats; }

TImageFileFormat* FindImageFileFormatByName(const std::string& formatName) {
  for (auto* format : ImageFileFormats()) {
    if (format->Name() == formatName) return format;
  }
  return nullptr;
}

TImageFileFormat* FindImageFileFormatByFileName(const std::string& fileName, bool forSaving) {
  for (auto* format : ImageFileFormats()) {
    if ((forSaving ? format->CanSave() : format->CanLoad()) && format->TestFileName(fileName)) return format;
  }
  return nullptr;
}

TImageFileFormat* DetermineStreamFormat(TImageStream& stream, const std::string& fileName) {
  // Signatures before plausibility tests; within each, the formats the name matches first.
  std::vector<TImageFileFormat*> candidates;
  // Four passes build the order: signature and name, signature only, name only, neither. Without a
  // file name the two named passes add nothing.
  for (const bool signature : {true, false}) {
    for (const bool named : {true, false}) {
      for (auto* format : ImageFileFormats()) {
        const bool matchesName = !fileName.empty() && format->TestFileName(fileName);
        if (format->CanLoad() && format->HasSignature() == signature && matchesName == named) {
          candidates.push_back(format);
        }
      }
    }
  }
  for (auto* format : candidates) {
    // The guard lives for one test, so each candidate starts at the same position, and the
    // accepted format's Load later does too.
    TPositionGuard guard(stream);
    if (format->TestFormat(stream)) return format;
  }
  return nullptr;
}

void ReportImageWarning(std::string warning) {
  if (WarningSink) WarningSink->push_back(std::move(warning));
}

TImageFileFormat* LoadImagesFromStream(TImageStream& stream, TImageDataList& images, bool onlyFirst,
                                       const std::string& fileName, std::vector<std::string>* warnings) {
  // The scope must have a name to last until the function returns, covering both the recognised
  // load and the fallback by name.
  const TWarningScope scope(warnings);
  if (TImageFileFormat* format = DetermineStreamFormat(stream, fileName)) {
    if (!format->Load(stream, images, onlyFirst)) {
      throw EImagingError(Format("Error while loading images from \"%s\" (file format: %s).", fileName,
                                 format->Name()));
    }
    return format;
  }
  // No content test accepted it: the name may still say what it is. A file that this does not
  // decode counts as unrecognised.
  TImageFileFormat* format = fileName.empty() ? nullptr : FindImageFileFormatByFileName(fileName);
  if (!format) return nullptr;
  try {
    // Load has already removed what it added when it fails or throws, so a null result leaves
    // images as they were. Other exception types pass through.
    return format->Load(stream, images, onlyFirst) ? format : nullptr;
  } catch (const EImagingError&) {
    return nullptr;
  }
}

TImageFileFormat* LoadImagesFromFile(const std::string& fileName, TImageDataList& images, bool onlyFirst,
                                     std::vector<std::string>* warnings) {
  std::error_code error;
  // The error_code overload reports trouble as false instead of throwing, so a missing path or a
  // folder ends here too.
  if (fileName.empty() || !std::filesystem::is_regular_file(fileName, error)) return nullptr;
  TImageStream stream = TImageStream::LoadFromFile(fileName);
  return LoadImagesFromStream(stream, images, onlyFirst, fileName, warnings);
}

void SaveImagesToFile(const std::string& fileName, const TImageDataList& images, int first, int last) {
  TImageFileFormat* format = FindImageFileFormatByFileName(fileName, true);
  if (!format) throw EImagingError(Format("No image file format can save \"%s\".", fileName));
  TImageStream stream;
  format->Save(stream, images, first, last);
  stream.SaveToFile(fileName);
}

std::string GetImageFileFormatsFilter(bool openFileFilter) {
  std::vector<std::string> entries;
  std::vector<std::string> allMasks;
  for (auto* format : ImageFileFormats()) {
    if (!(openFileFilter ? format->CanLoad() : format->CanSave())) continue;
    entries.push_back(format->Name() + " (" + JoinMasks(format->Masks(), " ") + ")");
    allMasks.insert(allMasks.end(), format->Masks().begin(), format->Masks().end());
  }
  if (openFileFilter && !entries.empty()) {
    entries.insert(entries.begin(), "All image files (" + JoinMasks(allMasks, " ") + ")");
  }
  return JoinMasks(entries, ";;");
}
