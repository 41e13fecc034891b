#pragma once
// The drawing context the kit draws through: an OpenGL one (editor panel, game window, OSMesa) or
// the recording one of the tests. Exactly one context is current at a time; a context is installed
// only while its window system's context is current too, so every call below may talk to the GPU.
//
// Textures keep their pixels and are uploaded to whichever context is current when they are drawn,
// so pictures can be loaded before any window exists (opening a project on the editor's project page)
// and survive a context being replaced (the map page makes a fresh one each time it is shown).
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <QImage>

#include "KitScreen.h"
#include "KitTypes.h"

// One textured rectangle: where, which part of the texture, in which tint. Pattern is the kit image
// pattern it shows, a font glyph's character code, or -1 for a whole picture; only the recording
// context looks at it.
struct TKitSprite {
  TKitQuad Quad;
  TKitColor Tint;
  int Pattern = -1;
};

// A line segment in screen pixels, drawn in the context's current colour. A vertical line at x covers
// the pixel column x from y0 up to (not including) y1; a horizontal one likewise.
struct TKitLine {
  float X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  friend bool operator==(const TKitLine&, const TKitLine&) = default;
};

class TKitContext {
public:
  TKitContext();
  virtual ~TKitContext();
  TKitContext(const TKitContext&) = delete;
  TKitContext& operator=(const TKitContext&) = delete;
  // Unique for the program's run, so textures can tell whether their context still exists.
  uint64_t Serial() const { return FSerial; }
  TKitScreen& Screen() { return FScreen; }

  // Uploads ARGB32 pixels; returns the context's non-zero handle for them.
  virtual uint32_t CreateTexture(const QImage& pixels) = 0;
  // Frees a handle now when this context is current, else the next time it is installed.
  void ReleaseTexture(uint32_t handle);

  // The sprites of one texture in one draw call, in order. Opaque: every texel they show and every
  // tint is opaque, so blending would leave each pixel as the sprite's own (a context may skip it).
  virtual void DrawSprites(uint32_t texture, std::span<const TKitSprite> sprites, bool opaque) = 0;
  // A text whose glyph sprites are given; the recording context keeps the text itself.
  virtual void DrawText(uint32_t texture, std::string_view text, float x, float y, const TKitColor& color,
                        std::span<const TKitSprite> glyphs);
  // The colour of lines and filled rectangles.
  virtual void SetColor(const TKitColor& color) = 0;
  virtual void DrawLines(std::span<const TKitLine> lines) = 0;
  virtual void FillRect(float x0, float y0, float x1, float y1) = 0;

  // Draw calls issued since the last ResetDrawCalls (a batch of sprites, lines or a text is one).
  int DrawCalls() const { return FDrawCalls; }
  void ResetDrawCalls() { FDrawCalls = 0; }

protected:
  friend class TKitScreen;
  friend void SetKitContext(TKitContext* context);
  virtual void DeleteTexture(uint32_t handle) = 0;
  // Viewport in device pixels, projection in logical pixels with the origin top-left, y downwards.
  virtual void SetViewport(int deviceWidth, int deviceHeight, float logicalWidth, float logicalHeight) = 0;
  // Scissor in device pixels, bottom-up; Enabled false switches it off.
  virtual void SetScissor(bool enabled, const TKitRect& deviceRect) = 0;
  virtual void Clear(const TKitColor& color) = 0;
  void CountDrawCall() { ++FDrawCalls; }

private:
  void DeletePendingTextures();

  uint64_t FSerial;
  TKitScreen FScreen;
  std::vector<uint32_t> FPendingDeletes;
  int FDrawCalls = 0;
};

// The current context, nullptr while none is installed.
TKitContext* KitContext();
// Installs (or with nullptr removes) the current context; the caller keeps it alive while installed.
void SetKitContext(TKitContext* context);

// Installs a context for a scope and restores the previous one after.
class TKitContextScope {
public:
  explicit TKitContextScope(TKitContext* context);
  ~TKitContextScope();
  TKitContextScope(const TKitContextScope&) = delete;
  TKitContextScope& operator=(const TKitContextScope&) = delete;

private:
  TKitContext* FPrevious;
};

// A picture for drawing. It keeps its pixels and is uploaded to the current context when first drawn
// there (at once when a context is current at creation); without a context it draws nothing.
class TKitTexture {
public:
  explicit TKitTexture(const QImage& pixels);
  ~TKitTexture();
  TKitTexture(const TKitTexture&) = delete;
  TKitTexture& operator=(const TKitTexture&) = delete;

  int Width() const { return FPixels.width(); }
  int Height() const { return FPixels.height(); }
  // ARGB32 (not premultiplied).
  const QImage& Pixels() const { return FPixels; }
  // The handle in the current context, uploading the pixels when they are not there yet; 0 without
  // a context.
  uint32_t Handle() const;
  void Draw(const TKitQuad& quad, const TKitColor& tint, int pattern = -1) const;
  void DrawSprites(std::span<const TKitSprite> sprites) const;
  // Every texel the quad's texture rectangle shows is opaque (alpha 255).
  bool ShowsOnlyOpaque(const TKitQuad& quad) const;
  void DrawText(std::string_view text, float x, float y, const TKitColor& color,
                std::span<const TKitSprite> glyphs) const;

private:
  void Release() const;

  QImage FPixels;
  // The texture rectangles asked about, and their answers: a frame draws a few rectangles (the
  // patterns) many times.
  struct TOpaqueRect {
    float U0, V0, U1, V1;
    bool Opaque;
  };
  mutable std::vector<TOpaqueRect> FOpaqueRects;
  bool FAllOpaque = false;
  // Where the pixels were last uploaded.
  mutable TKitContext* FContext = nullptr;
  mutable uint64_t FSerial = 0;
  mutable uint32_t FHandle = 0;
};
