/*
 * Turns a phximg stream or a plain picture into a texture and a table of pattern quads, then makes
 * or draws sprites from them. Both ways in end alike: the old content is cleared, the texture is
 * set, the patterns are filled in and Build runs last, because it needs the texture's size.
 * Drawing takes its texture coordinates from the built quads, so a changed pattern rectangle shows
 * only after another Build.
 */
#include "KitImage.h"

#include <algorithm>

#include "Errors.h"
#include "Format.h"
#include "KitLog.h"
#include "KitPicture.h"

namespace {
const char* const ReaderSource = "TKitImage.LoadFromStream";
}  // namespace

void TKitImage::SetPatternCount(int count) {
  FPatterns.resize(static_cast<std::size_t>(std::clamp(count, 0, MaxSetPatternCount)));
}

TKitPattern& TKitImage::Patterns(int index) {
  if (index < 0 || index >= PatternCount()) throw EListError(Format("List index out of bounds (%d)", index));
  return FPatterns[static_cast<std::size_t>(index)];
}

// Borrows the range check of the other overload, which changes nothing itself, so the cast is
// harmless.
const TKitPattern& TKitImage::Patterns(int index) const { return const_cast<TKitImage*>(this)->Patterns(index); }

void TKitImage::Clear() {
  FWidth = FHeight = 0;
  FPatterns.clear();
  FQuads.clear();
  FTexture.reset();
}

// The old texture and size go first, so a null picture ends as no texture and 0 x 0.
void TKitImage::SetTexture(const QImage& picture) {
  FTexture.reset();
  FWidth = FHeight = 0;
  if (picture.isNull()) return;
  FTexture = std::make_unique<TKitTexture>(picture);
  FWidth = FTexture->Width();
  FHeight = FTexture->Height();
}

void TKitImage::LoadFromStream(TKitStream& stream) {
  Clear();
  try {
    const auto signature = stream.ReadBytes(6);
    if (std::string(signature.begin(), signature.end()) != "PHXIMG") {
      KitLog().Log(llCritical, ReaderSource, "Not a valid kit image.");
      return;
    }
    if (stream.ReadI32() != 1) {
      KitLog().Log(llCritical, ReaderSource, "Image version missmatch.");
      return;
    }
    std::string name = stream.ReadKitString();
    stream.ReadI32();        // stored width and height: the picture's own size wins
    stream.ReadI32();
    const int32_t count = stream.ReadI32();
    // Checked before the loop, so a damaged count cannot drive it. The early returns here leave
    // the image as Clear left it.
    if (count < 0 || count > MaxPatterns) {
      KitLog().Log(llCritical, ReaderSource, Format("Pattern count %d out of range.", count));
      return;
    }
    // Gathered locally and moved in only after the last read, so a stream that breaks off midway
    // never leaves half a table, and the image keeps its earlier name.
    std::vector<TKitPattern> patterns;
    for (int32_t i = 0; i < count; ++i) {
      TKitPattern p;
      p.Name = stream.ReadKitString();
      p.X = stream.ReadI32();
      p.Y = stream.ReadI32();
      p.Width = stream.ReadI32();
      p.Height = stream.ReadI32();
      patterns.push_back(std::move(p));
    }
    // Must be read all the same: the size field starts right behind it.
    stream.ReadKitString();  // texture name, informational only
    const int64_t size = stream.ReadI64();
    const QImage picture = DecodeKitPicture(stream.ReadBytes(size));
    SetTexture(picture);
    FPatterns = std::move(patterns);
    FName = std::move(name);
    Build();
  } catch (...) {
    Clear();
    throw;
  }
}

void TKitImage::LoadFromFile(const std::string& fileName) {
  TKitStream stream = TKitStream::FromFile(fileName);
  LoadFromStream(stream);
}

void TKitImage::LoadFromPicture(const std::string& fileName) { AssignPicture(ReadKitPicture(fileName)); }

void TKitImage::AssignPicture(const QImage& picture) {
  Clear();
  SetTexture(picture);
  // With no texture the pattern list stays empty, as Clear left it.
  if (!FTexture) return;
  FPatterns.resize(1);
  FPatterns[0].X = FPatterns[0].Y = 0;
  FPatterns[0].Width = FWidth;
  FPatterns[0].Height = FHeight;
  Build();
}

void TKitImage::SaveToStream() const {
  throw Exception("The default implementation of TKitImage doesnt store any pixeldata, thus saving is not supported.");
}

void TKitImage::Build() {
  FQuads.clear();
  FQuads.reserve(FPatterns.size());
  // Each quad starts at minus its pivot, so adding the drawing position later puts the pivot
  // there: pivot (8, 4) drawn at (100, 50) puts the top-left corner at (92, 46).
  for (const TKitPattern& p : FPatterns)
    FQuads.push_back(TexturedQuad(-float(p.PivotX), -float(p.PivotY), {p.X, p.Y, p.Width, p.Height}, FWidth, FHeight));
}

bool TKitImage::PatternSprite(int pattern, float x, float y, const TKitColor& tint, TKitSprite& sprite) const {
  // Tested against the quads, not the patterns: a pattern added since the last Build draws
  // nothing.
  if (!FTexture || pattern < 0 || pattern >= int(FQuads.size())) return false;
  TKitQuad q = FQuads[std::size_t(pattern)];
  q.X0 += x, q.X1 += x, q.Y0 += y, q.Y1 += y;
  sprite = {q, tint, pattern};
  return true;
}

bool TKitImage::StretchedSprite(int pattern, float x, float y, float width, float height, const TKitColor& tint,
                                TKitSprite& sprite) const {
  if (!FTexture || pattern < 0 || pattern >= int(FQuads.size())) return false;
  TKitQuad q = FQuads[std::size_t(pattern)];
  const TKitPattern& p = FPatterns[std::size_t(pattern)];
  // The pivot scales with the pattern, so a stretched pattern stays anchored at the same point.
  const float sx = p.Width ? width / float(p.Width) : 0.0f;
  // A pattern with no height gets scale 0 instead of a division by zero.
  const float sy = p.Height ? height / float(p.Height) : 0.0f;
  // Only the corners are replaced; the texture coordinates stay as built. A 32 wide pattern with
  // pivot 8 stretched to 64 has scale 2, so it runs from x - 16 to x + 48.
  q.X0 = x - float(p.PivotX) * sx;
  q.Y0 = y - float(p.PivotY) * sy;
  q.X1 = q.X0 + width;
  q.Y1 = q.Y0 + height;
  sprite = {q, tint, pattern};
  return true;
}

void TKitImage::Draw(int pattern, float x, float y, const TKitColor& tint) const {
  TKitSprite sprite;
  if (PatternSprite(pattern, x, y, tint, sprite)) FTexture->DrawSprites({&sprite, 1});
}

void TKitImage::DrawStretched(int pattern, float x, float y, float width, float height,
                              const TKitColor& tint) const {
  TKitSprite sprite;
  if (StretchedSprite(pattern, x, y, width, height, tint, sprite)) FTexture->DrawSprites({&sprite, 1});
}

TKitImage* TKitImageList::Find(const std::string& name) const {
  const int index = IndexOf(name);
  if (index >= 0) return At(index);
  KitLog().Log(llWarning, "TKitImageList.Find", Format("Image %s not found.", name));
  return nullptr;
}
