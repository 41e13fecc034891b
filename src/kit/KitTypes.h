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
