/*
 * Finds, loads and caches piece pictures by name. A miss in the cache resolves the name to a file,
 * adds an entry, links it to a shared drawable kit image, reads the entry's own pixels and cuts
 * the kit image into the three zoom sizes. Entries only point to kit images, which the manager
 * keeps in a second list, so clearing that list leaves the pointers stale. Packed colours are
 * converted at the end.
 */
#include "GameGraphics.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "Format.h"
#include "GameHost.h"
#include "GameProjects.h"

namespace {
// Where the three sizes of a piece sit in its strip, by pattern (= zoom - 1).
constexpr TKitRect StripPatterns[3] = {{0, 0, 32, 32}, {32, 0, 64, 64}, {96, 0, 128, 128}};

bool IsKitImageFile(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  return AsciiSameText(ext, "phximg");
}

bool IsFile(const std::string& path) {
  // The error_code overload makes a failed file query answer false instead of raising.
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

void SetPattern(TKitPattern& pattern, const TKitRect& rect) {
  pattern.X = rect.X;
  pattern.Y = rect.Y;
  pattern.Width = rect.Width;
  pattern.Height = rect.Height;
}

// Channel value to its byte: rounded to nearest (halves to even), keeping the low 8 bits of the result.
uint32_t ChannelByte(float value) {
  // Casting NaN to an integer is undefined, and fmod of infinity gives NaN, so both become 0
  // first.
  if (!std::isfinite(value)) return 0;
  // 1.5 gives 382.5, which rounds to 382 and wraps to 126; -0.1 rounds to -26, which the next line
  // lifts to 230.
  double rounded = std::fmod(std::nearbyint(double(value) * 255.0), 256.0);
  if (rounded < 0) rounded += 256.0;
  return uint32_t(rounded);
}
}  // namespace

TKitRect PieceStripPattern(int index) { return StripPatterns[std::clamp(index, 0, 2)]; }

TPieceImage::TPieceImage(const std::string& AName) : TNamedObject(AName), FImage(std::make_unique<TMultiImage>()) {}

TPieceImage::~TPieceImage() = default;

void TPieceImage::AssignImage(const TImageData& Source) {
  FImage->Clear();
  if (!Source.Empty()) FImage->AddImage(Source);
}

TImageManager::TImageManager(bool AUniqueObjects, bool AOwnsObjects)
    : TNamedObjectListOf<TPieceImage>(AUniqueObjects, AOwnsObjects, true) {}

TImageManager::~TImageManager() { FKitImages.Clear(); }

void TImageManager::Clear() {
  TNamedObjectList::Clear();
  FKitImages.Clear();
}

TPieceImage* TImageManager::GetImage(const std::string& AName) {
  if (TPieceImage* entry = Objects(AName)) return entry;
  return LoadImage(AName);
}

TKitImage* TImageManager::GetKitImage(const std::string& AName) {
  if (TKitImage* image = FKitImages.Find(AName)) return image;
  return LoadKitImage(AName);
}

TKitImage* TImageManager::LoadKitImage(const std::string& AName) {
  const std::string path = FindImageFile(AName);
  auto image = std::make_unique<TKitImage>();
  // Without a file the image stays empty but is still added below, so later requests find it and
  // skip the file search.
  if (IsFile(path)) {
    if (IsKitImageFile(path))
      image->LoadFromFile(path);
    else
      image->LoadFromPicture(path);
  }
  image->SetName(AName);
  return FKitImages.Add(std::move(image));
}

TPieceImage* TImageManager::LoadImage(const std::string& AName) {
  const std::string path = FindImageFile(AName);
  auto owned = std::make_unique<TPieceImage>(AName);
  TPieceImage* entry = owned.get();
  AddObject(entry);
  // From here the list holds it (a manager made not owning leaves freeing to its user).
  owned.release();
  try {
    TKitImage* kit = FKitImages.Find(AName);
    if (!kit) kit = LoadKitImage(AName);
    entry->SetKitImage(kit);
    if (IsFile(path)) entry->Image().LoadFromFile(path);
    // An image without a picture keeps no patterns: nothing could be drawn from them.
    if (kit->Texture()) {
      // The kit image is shared by name, so a grid cut earlier by MakeGridPatterns is replaced
      // here.
      kit->SetPatternCount(3);
      for (int i = 0; i < 3; ++i) SetPattern(kit->Patterns(i), StripPatterns[i]);
      kit->Build();
    }
  } catch (...) {
    // Extract takes the entry out without freeing it, so the delete frees it once whether or not
    // the list owns its entries. A kit image already loaded stays cached for the retry.
    Extract(entry);
    delete entry;
    throw;
  }
  return entry;
}

void TImageManager::MakeGridPatterns(const std::string& AName, int AWidth, int AHeight) {
  TKitImage* image = GetKitImage(AName);
  if (!image || AWidth <= 0 || AHeight <= 0) return;
  // Only whole cells count: 100 pixels at width 32 give 3 columns, and the last 4 pixels belong to
  // no pattern.
  const int columns = image->Width() / AWidth;
  const int rows = image->Height() / AHeight;
  // Multiplied in 64 bits and capped before narrowing. If columns or rows is 0 there are no
  // patterns, so the loop never divides by zero.
  image->SetPatternCount(int(std::min<int64_t>(int64_t(columns) * rows, TKitImage::MaxSetPatternCount)));
  for (int index = 0; index < image->PatternCount(); ++index) {
    const int r = index / columns, c = index % columns;
    SetPattern(image->Patterns(index), {c * AWidth, r * AHeight, AWidth, AHeight});
  }
  image->Build();
}

std::string FindImageFile(const std::string& AName) {
  if (AName.empty()) return {};
  const TGameProject* project = GameHost().Project;
  return project ? project->FindFile(AName) : AName;
}

void ARGBToColor(uint32_t Value, TKitColor& Color) {
  Color.A = float(Value >> 24 & 0xFF) / 255.0f;
  Color.R = float(Value >> 16 & 0xFF) / 255.0f;
  Color.G = float(Value >> 8 & 0xFF) / 255.0f;
  Color.B = float(Value & 0xFF) / 255.0f;
}

// A byte taken apart by ARGBToColor comes back unchanged: 128 becomes about 0.502, and rounding
// returns 128.
uint32_t ColorToARGB(const TKitColor& Color) {
  return ChannelByte(Color.A) << 24 | ChannelByte(Color.R) << 16 | ChannelByte(Color.G) << 8 | ChannelByte(Color.B);
}
