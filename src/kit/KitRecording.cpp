/*
 * Appends a record for each sprite, text, line, fill and state change instead of drawing it.
 * Drawing methods update the counters first and return early while recording is off, so the counts
 * go on without FRecords growing. A texture handle is its index in FTextureSizes plus one, so 0
 * never names a texture.
 */
#include "KitRecording.h"

uint32_t TKitRecordingContext::CreateTexture(const QImage& pixels) {
  ++FLive;
  FTextureSizes.push_back({0, 0, pixels.width(), pixels.height()});
  return uint32_t(FTextureSizes.size());
}

void TKitRecordingContext::DeleteTexture(uint32_t handle) {
  --FLive;
  // Blanks the entry rather than erasing it, which would shift the sizes of later handles. The
  // table never shrinks, so a deleted handle is not given out again.
  if (handle >= 1 && handle <= FTextureSizes.size()) FTextureSizes[handle - 1] = {};
}

TKitRect TKitRecordingContext::TextureSize(uint32_t handle) const {
  return handle >= 1 && handle <= FTextureSizes.size() ? FTextureSizes[handle - 1] : TKitRect{};
}

void TKitRecordingContext::ClearRecords() {
  FRecords.clear();
  FQuadsDrawn = 0;
  FLastQuad = {};
  ResetDrawCalls();
}

// The reference holds only until the next Add, since the vector may move its records as it grows.
TKitRecord& TKitRecordingContext::Add(TKitRecordKind kind) {
  TKitRecord& record = FRecords.emplace_back();
  record.Kind = kind;
  return record;
}

void TKitRecordingContext::Count(std::span<const TKitSprite> sprites) {
  CountDrawCall();
  FQuadsDrawn += int(sprites.size());
  if (!sprites.empty()) FLastQuad = sprites.back().Quad;
}

void TKitRecordingContext::DrawSprites(uint32_t texture, std::span<const TKitSprite> sprites, bool opaque) {
  // Counting comes first so that DrawCalls() already includes this call when the records are
  // stamped; all sprites of a batch share that number.
  Count(sprites);
  if (!FRecording) return;
  for (const TKitSprite& s : sprites) {
    TKitRecord& r = Add(rkSprite);
    r.Texture = texture;
    r.Quad = s.Quad;
    r.Color = s.Tint;
    r.Pattern = s.Pattern;
    r.Opaque = opaque;
    r.Call = DrawCalls();
  }
}

void TKitRecordingContext::DrawText(uint32_t texture, std::string_view text, float x, float y,
                                    const TKitColor& color, std::span<const TKitSprite> glyphs) {
  // The glyphs only feed the counters; the text itself becomes a single record.
  Count(glyphs);
  if (!FRecording) return;
  TKitRecord& r = Add(rkText);
  r.Texture = texture;
  r.Quad.X0 = x;
  r.Quad.Y0 = y;
  r.Color = color;
  r.Text = std::string(text);
  r.Call = DrawCalls();
}

void TKitRecordingContext::SetColor(const TKitColor& color) {
  // Kept even while recording is off, so lines and fills recorded later still get the current
  // colour.
  FColor = color;
  if (FRecording) Add(rkColor).Color = color;
}

void TKitRecordingContext::DrawLines(std::span<const TKitLine> lines) {
  CountDrawCall();
  if (!FRecording) return;
  for (const TKitLine& line : lines) {
    TKitRecord& r = Add(rkLine);
    r.Quad = {line.X0, line.Y0, line.X1, line.Y1};
    r.Color = FColor;
    r.Call = DrawCalls();
  }
}

void TKitRecordingContext::FillRect(float x0, float y0, float x1, float y1) {
  CountDrawCall();
  if (!FRecording) return;
  TKitRecord& r = Add(rkFill);
  r.Quad = {x0, y0, x1, y1};
  r.Color = FColor;
  r.Call = DrawCalls();
}

void TKitRecordingContext::SetViewport(int deviceWidth, int deviceHeight, float, float) {
  if (FRecording) Add(rkViewport).Rect = {0, 0, deviceWidth, deviceHeight};
}

void TKitRecordingContext::SetScissor(bool enabled, const TKitRect& deviceRect) {
  if (FRecording) Add(enabled ? rkClip : rkClipOff).Rect = deviceRect;
}

void TKitRecordingContext::Clear(const TKitColor& color) {
  if (FRecording) Add(rkClear).Color = color;
}
