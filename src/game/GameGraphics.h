#pragma once
// Piece pictures and the image cache: a piece image pairs a file's pixels with the shared drawable
// kit image cut into the strip's three patterns; the manager loads each file once.
#include <cstdint>
#include <memory>
#include <string>

#include "GameUtility.h"
#include "Images.h"
#include "KitImage.h"
#include "KitTypes.h"

// A piece picture strip: the piece at 32, 64 and 128 pixels side by side, tops at y = 0.
constexpr int PieceStripWidth = 224;
constexpr int PieceStripHeight = 128;
// Pattern I of a piece image (I = map zoom - 1).
TKitRect PieceStripPattern(int index);

class TPieceImage : public TNamedObject {
public:
  explicit TPieceImage(const std::string& AName);
  ~TPieceImage() override;

  // The pixels, owned; empty when the file could not be read.
  TMultiImage& Image() { return *FImage; }
  const TMultiImage& Image() const { return *FImage; }
  // The drawable image; owned by the image manager, nullptr until linked.
  TKitImage* KitImage() const { return FKitImage; }
  void SetKitImage(TKitImage* Value) { FKitImage = Value; }
  // Replaces the pixels with a copy of Source's.
  void AssignImage(const TMultiImage& Source) { *FImage = Source; }
  void AssignImage(const TImageData& Source);

private:
  std::unique_ptr<TMultiImage> FImage;
  TKitImage* FKitImage = nullptr;
};

// The picture cache: piece images by file name (sorted, letter case ignored) and the drawable kit
// images they share (looked up exactly).
class TImageManager : public TNamedObjectListOf<TPieceImage> {
public:
  TImageManager(bool AUniqueObjects, bool AOwnsObjects);
  ~TImageManager() override;

  // Frees the piece images (when owning), then every kit image; kit image pointers held elsewhere
  // are invalid afterwards.
  void Clear();

  // The cached entry of that name (case-insensitive), else LoadImage.
  TPieceImage* GetImage(const std::string& AName);
  // The kit image of exactly that name, else LoadKitImage.
  TKitImage* GetKitImage(const std::string& AName);
  // Cuts the kit image into AWidth x AHeight cells, row by row; nothing when the sizes are not positive.
  void MakeGridPatterns(const std::string& AName, int AWidth, int AHeight);

  // A new entry with its pixels, linked to the kit image of that name (loaded when missing) and given
  // the strip's three patterns. A missing or unrecognised file gives an empty entry, not an error;
  // when loading raises, the entry is taken out again so a later request retries.
  TPieceImage* LoadImage(const std::string& AName);
  // A new kit image named AName: "phximg" files through the kit's reader, other pictures with one
  // pattern covering the whole picture. Needs no drawing context: textures upload when first drawn.
  TKitImage* LoadKitImage(const std::string& AName);

  TKitImageList& KitImages() { return FKitImages; }

private:
  TKitImageList FKitImages;
};

// The file an image name stands for: the project's look-up when a project exists, else the name.
std::string FindImageFile(const std::string& AName);

// Packed 0xAARRGGBB to the kit's colour and back (each channel rounded to nearest, halves to even).
void ARGBToColor(uint32_t Value, TKitColor& Color);
uint32_t ColorToARGB(const TKitColor& Color);
