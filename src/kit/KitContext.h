#pragma once
// The drawing context the kit's textures live in. A program installs one when it has a drawing
// surface: the editor's map view an OpenGL one, tools and tests the headless one. Without a context
// the kit refuses to create textures ("OpenGL not initialized"), as pictures can only be drawn in one.
#include <cstdint>
#include <memory>

#include <QImage>

#include "KitTypes.h"

class TKitContext {
public:
  TKitContext();
  virtual ~TKitContext();
  TKitContext(const TKitContext&) = delete;
  TKitContext& operator=(const TKitContext&) = delete;
  // Unique for the program's run, so textures can tell whether their context still exists.
  uint64_t Serial() const { return FSerial; }
  // Uploads ARGB32 pixels; returns the context's non-zero handle for them.
  virtual uint32_t CreateTexture(const QImage& pixels) = 0;
  virtual void DeleteTexture(uint32_t handle) = 0;
  // Draws the texture's part given by the quad's texture coordinates, tinted by the colour.
  virtual void DrawQuad(uint32_t texture, const TKitQuad& quad, const TKitColor& tint) = 0;

private:
  uint64_t FSerial;
};

// Keeps textures as handles and draws nothing; it counts what it is asked to do, so tests can check
// that textures are freed and what a picture would put on the screen.
class TKitHeadlessContext : public TKitContext {
public:
  uint32_t CreateTexture(const QImage& pixels) override;
  void DeleteTexture(uint32_t handle) override;
  void DrawQuad(uint32_t texture, const TKitQuad& quad, const TKitColor& tint) override;

  int LiveTextures() const { return FLive; }
  int QuadsDrawn() const { return FQuadsDrawn; }
  const TKitQuad& LastQuad() const { return FLastQuad; }

private:
  uint32_t FNextHandle = 1;
  int FLive = 0;
  int FQuadsDrawn = 0;
  TKitQuad FLastQuad;
};

// The current context, nullptr while none is installed.
TKitContext* KitContext();
// Installs (or with nullptr removes) the current context; the caller keeps it alive while installed.
// Textures belong to the context they were made in and are freed there while it exists; once it is
// destroyed they keep only their pixels.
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

// A picture uploaded to the current context. It keeps its pixels, so tools and tests can see what
// was loaded and a later context can be given them again.
class TKitTexture {
public:
  // Raises Exception "OpenGL not initialized" when no context is installed.
  explicit TKitTexture(const QImage& pixels);
  ~TKitTexture();
  TKitTexture(const TKitTexture&) = delete;
  TKitTexture& operator=(const TKitTexture&) = delete;

  int Width() const { return FPixels.width(); }
  int Height() const { return FPixels.height(); }
  // ARGB32 (not premultiplied).
  const QImage& Pixels() const { return FPixels; }
  uint32_t Handle() const { return FHandle; }
  // Draws through the context the texture was made in; nothing when that context is gone.
  void Draw(const TKitQuad& quad, const TKitColor& tint) const;

private:
  QImage FPixels;
  TKitContext* FContext;
  uint64_t FSerial;
  uint32_t FHandle;
};
