#pragma once
// Small value types shared by the kit's drawing, images and fonts.
#include <cstdint>

// The kit's colour: four floats in 0..1. Stored colours are packed ARGB (see ARGBToColor in GameGraphics).
struct TKitColor {
  float R = 1.0f;
  float G = 1.0f;
  float B = 1.0f;
  float A = 1.0f;
  friend bool operator==(const TKitColor&, const TKitColor&) = default;
};

// One textured rectangle: screen corners (X0, Y0) top-left to (X1, Y1) bottom-right, in pixels with y
// growing downwards, and the matching texture coordinates (0..1 across the texture).
struct TKitQuad {
  float X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  float U0 = 0, V0 = 0, U1 = 0, V1 = 0;
  friend bool operator==(const TKitQuad&, const TKitQuad&) = default;
};

struct TKitRect {
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  friend bool operator==(const TKitRect&, const TKitRect&) = default;
};

// The quad that draws the texture's pixels Source with its top-left corner at (X0, Y0). A texture
// without pixels (a size of 0) gives texture coordinates of 0.
inline TKitQuad TexturedQuad(float X0, float Y0, const TKitRect& Source, int32_t TextureWidth, int32_t TextureHeight) {
  const auto fraction = [](int64_t value, int32_t size) { return size > 0 ? float(double(value) / size) : 0.0f; };
  TKitQuad q;
  q.X0 = X0;
  q.Y0 = Y0;
  q.X1 = X0 + float(Source.Width);
  q.Y1 = Y0 + float(Source.Height);
  q.U0 = fraction(Source.X, TextureWidth);
  q.V0 = fraction(Source.Y, TextureHeight);
  q.U1 = fraction(int64_t(Source.X) + Source.Width, TextureWidth);
  q.V1 = fraction(int64_t(Source.Y) + Source.Height, TextureHeight);
  return q;
}
