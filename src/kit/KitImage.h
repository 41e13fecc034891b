#pragma once
// Kit images: a texture cut into named rectangular patterns, read from "phximg" files or made from
// any picture the image library reads.
//
// phximg layout (little-endian; a kit string is a uint16 length N and N bytes, no terminator):
//   "PHXIMG"              6 bytes
//   Version               int32, must be 1
//   Name                  kit string
//   Width, Height         int32 each (superseded by the embedded picture's real size)
//   PatternCount          int32, 0..4096 (more is refused: the image stays empty, the log says why)
//   PatternCount times:   Name (kit string), X, Y, Width, Height (int32 each, from the top-left)
//   TextureName           kit string (e.g. the file the picture came from)
//   TextureSize           int64, bytes that follow
//   Texture               TextureSize bytes: a whole picture file (PNG, TGA, ... found by content)
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "KitNamedList.h"

#include "KitContext.h"
#include "KitStream.h"
#include "KitTypes.h"

struct TKitPattern {
  std::string Name;
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  // The point of the pattern placed at the drawing position; files do not store it.
  int32_t PivotX = 0, PivotY = 0;
};

class TKitImage {
public:
  static constexpr int MaxPatterns = 4096;
  // SetPatternCount keeps one entry below the table's size.
  static constexpr int MaxSetPatternCount = MaxPatterns - 1;

  TKitImage() = default;
  virtual ~TKitImage() = default;
  TKitImage(const TKitImage&) = delete;
  TKitImage& operator=(const TKitImage&) = delete;

  const std::string& Name() const { return FName; }
  void SetName(const std::string& name) { FName = name; }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }

  int PatternCount() const { return static_cast<int>(FPatterns.size()); }
  // Clamped to 0..MaxSetPatternCount; new patterns are empty with pivot (0, 0).
  void SetPatternCount(int count);
  // EListError "List index out of bounds (%d)" outside 0..PatternCount-1.
  TKitPattern& Patterns(int index);
  const TKitPattern& Patterns(int index) const;

  // nullptr until a picture is loaded.
  TKitTexture* Texture() const { return FTexture.get(); }

  // Reads a phximg file, taking the stored name. Signature and version faults go to the kit log and leave the image empty;
  // truncated data raises EStreamError and also leaves it empty.
  void LoadFromStream(TKitStream& stream);
  void LoadFromFile(const std::string& fileName);
  // Any picture the image library reads by content: the texture, and one pattern covering it.
  // An unreadable or unrecognised file leaves the image empty.
  void LoadFromPicture(const std::string& fileName);
  // Takes the pixels as texture (with one whole-picture pattern); a null image empties the image.
  void AssignPicture(const QImage& picture);
  // The kit has no image writer: raises Exception with the kit's fixed text.
  virtual void SaveToStream() const;
  // Back to no texture, no patterns, size 0 x 0 (the name stays).
  void Clear();

  // Recomputes the quads from the patterns; call after changing patterns.
  void Build();
  // One per pattern, relative to the drawing position, after the last Build.
  const std::vector<TKitQuad>& Quads() const { return FQuads; }

  // Pattern drawn with its pivot at (x, y); stretched to width x height; tinted by the colour.
  void Draw(int pattern, float x, float y, const TKitColor& tint = {}) const;
  void DrawStretched(int pattern, float x, float y, float width, float height,
                     const TKitColor& tint = {}) const;
  // What Draw and DrawStretched would draw, for callers that batch sprites; false when nothing
  // (no texture, no such pattern).
  bool PatternSprite(int pattern, float x, float y, const TKitColor& tint, TKitSprite& sprite) const;
  bool StretchedSprite(int pattern, float x, float y, float width, float height, const TKitColor& tint,
                       TKitSprite& sprite) const;

private:
  void SetTexture(const QImage& picture);

  std::string FName;
  int32_t FWidth = 0, FHeight = 0;
  std::vector<TKitPattern> FPatterns;
  std::vector<TKitQuad> FQuads;
  std::unique_ptr<TKitTexture> FTexture;
};

// Owns its images; names are looked up exactly (case-sensitive) and linearly.
class TKitImageList : public TKitNamedList<TKitImage> {
public:
  TKitImage* Add(std::unique_ptr<TKitImage> image) { return Append(std::move(image)); }
  TKitImage* Images(int index) const { return At(index); }
  // nullptr when absent; a miss is noted in the kit log ("Image %s not found.").
  TKitImage* Find(const std::string& name) const;
};
