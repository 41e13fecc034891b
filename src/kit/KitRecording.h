#pragma once
// A context without a GPU that writes down what is drawn, in order, so tests can check draw order,
// positions, tints, patterns, texts, lines and clipping without OpenGL. Tools that only load pictures
// use it too: it keeps nothing of a texture but a handle.
#include <cstdint>
#include <string>
#include <vector>

#include "KitContext.h"

enum TKitRecordKind { rkSprite, rkText, rkLine, rkFill, rkColor, rkClip, rkClipOff, rkClear, rkViewport };

struct TKitRecord {
  TKitRecordKind Kind = rkSprite;
  uint32_t Texture = 0;  // rkSprite, rkText
  TKitQuad Quad;         // rkSprite: the sprite; rkLine, rkFill: X0, Y0, X1, Y1; rkText: X0, Y0 the pen
  TKitColor Color;       // rkSprite: the tint; the colour of everything else
  int Pattern = -1;      // rkSprite
  bool Opaque = false;   // rkSprite: its draw call was said to be opaque
  std::string Text;      // rkText
  TKitRect Rect;         // rkClip: device pixels, bottom-up; rkViewport: device width and height
  int Call = 0;          // the draw call it belonged to (counted from 1; 0 for state changes)
};

class TKitRecordingContext : public TKitContext {
public:
  uint32_t CreateTexture(const QImage& pixels) override;
  void DrawSprites(uint32_t texture, std::span<const TKitSprite> sprites, bool opaque) override;
  void DrawText(uint32_t texture, std::string_view text, float x, float y, const TKitColor& color,
                std::span<const TKitSprite> glyphs) override;
  void SetColor(const TKitColor& color) override;
  void DrawLines(std::span<const TKitLine> lines) override;
  void FillRect(float x0, float y0, float x1, float y1) override;

  const std::vector<TKitRecord>& Records() const { return FRecords; }
  // Forgets the records (and the counts of quads drawn), keeping the textures.
  void ClearRecords();
  // While off (it is on at creation) only the counts below are kept, so long runs stay small.
  void SetRecording(bool value) { FRecording = value; }

  int LiveTextures() const { return FLive; }
  // Sprites and glyphs drawn, and the last of them.
  int QuadsDrawn() const { return FQuadsDrawn; }
  const TKitQuad& LastQuad() const { return FLastQuad; }
  // The size of the texture behind a live handle, (0, 0) for any other.
  TKitRect TextureSize(uint32_t handle) const;

protected:
  void DeleteTexture(uint32_t handle) override;
  void SetViewport(int deviceWidth, int deviceHeight, float logicalWidth, float logicalHeight) override;
  void SetScissor(bool enabled, const TKitRect& deviceRect) override;
  void Clear(const TKitColor& color) override;

private:
  TKitRecord& Add(TKitRecordKind kind);
  void Count(std::span<const TKitSprite> sprites);

  std::vector<TKitRecord> FRecords;
  std::vector<TKitRect> FTextureSizes;  // by handle - 1
  TKitColor FColor;
  bool FRecording = true;
  int FLive = 0;
  int FQuadsDrawn = 0;
  TKitQuad FLastQuad;
};
