#pragma once
// Drawing without a display: an OSMesa context rendering into memory, with the kit's OpenGL context
// on it. The command-line tool, the tests and the benchmarks draw through it exactly as the editor
// and the game draw on screen.
#include <memory>

#include <QImage>

#include "KitOpenGL.h"

class TKitOSMesaSurface {
public:
  // A width x height RGBA surface with a depth buffer of depthBits (the panel's 16, or none for
  // pictures, whose 2D drawing never tests depth), made current and installed as the kit's context,
  // the kit screen sized to it. Raises Exception "Could not create OSMesa context!" (or
  // "Could not make OSMesa context current!") when the library refuses, and "Surface too large"
  // beyond MaxSide a side.
  TKitOSMesaSurface(int width, int height, int depthBits = 16);
  // Frees the GL context; when its kit context is still current, the one current before it returns.
  ~TKitOSMesaSurface();
  TKitOSMesaSurface(const TKitOSMesaSurface&) = delete;
  TKitOSMesaSurface& operator=(const TKitOSMesaSurface&) = delete;

  // The largest side OSMesa renders (its viewport limit).
  static constexpr int MaxSide = 16384;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  TKitOpenGLContext& Context() { return *FContext; }
  // Makes this surface the current GL and kit context again (after another one was used).
  void MakeCurrent();
  // What has been drawn, top row first, ARGB32 (not premultiplied): a copy.
  QImage Picture() const;

private:
  struct TState;
  std::unique_ptr<TState> FState;
  TKitContext* FPrevious;
  int FWidth, FHeight;
  std::unique_ptr<TKitOpenGLContext> FContext;
};
