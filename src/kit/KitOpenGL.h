#pragma once
// The kit's context on OpenGL 1.x (fixed function, compatibility profile): textures, sprites as
// client-side vertex arrays (one draw call per batch), lines, filled rectangles, scissor, clear.
//
// The GL entry points are fetched through the window system that made the context (Qt, GLFW or
// OSMesa), never linked by name: a program may hold libGL and OSMesa at once, and their exported
// symbols would otherwise reach the wrong library.
#include <functional>
#include <string>
#include <vector>

#include "KitContext.h"

using TKitGLProc = void (*)();
using TKitGLResolver = std::function<TKitGLProc(const char* name)>;

struct TKitGLFunctions;

class TKitOpenGLContext : public TKitContext {
public:
  // Resolves the entry points with the window system's context current; raises Exception
  // "OpenGL function <name> not available" when one is missing. Sets up blending and texturing.
  explicit TKitOpenGLContext(const TKitGLResolver& resolve);
  ~TKitOpenGLContext() override;

  uint32_t CreateTexture(const QImage& pixels) override;
  void DrawSprites(uint32_t texture, std::span<const TKitSprite> sprites, bool opaque) override;
  void SetColor(const TKitColor& color) override;
  void DrawLines(std::span<const TKitLine> lines) override;
  void FillRect(float x0, float y0, float x1, float y1) override;

  // Waits for the GPU and reads the whole framebuffer, top row first, as premultiplied ARGB (what
  // blending leaves where the clear colour was transparent).
  QImage ReadPixels(int deviceWidth, int deviceHeight) const;
  // Waits until every command has been carried out.
  void Finish() const;
  // "GL_VENDOR / GL_RENDERER / GL_VERSION".
  std::string Description() const;

protected:
  void DeleteTexture(uint32_t handle) override;
  void SetViewport(int deviceWidth, int deviceHeight, float logicalWidth, float logicalHeight) override;
  void SetScissor(bool enabled, const TKitRect& deviceRect) override;
  void Clear(const TKitColor& color) override;

private:
  struct TVertex {
    float X, Y, U, V, R, G, B, A;
  };
  void DrawVertices(unsigned mode, bool textured);

  std::unique_ptr<TKitGLFunctions> FGL;
  std::vector<TVertex> FVertices;  // reused by every draw call
  TKitColor FColor;
};
