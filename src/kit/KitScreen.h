#pragma once
// The kit's screen: the drawing surface's size, its clear colour, the 2D projection (origin top-left,
// y downwards, one unit a logical pixel) and the clip rectangle. Device pixels and logical pixels
// meet here only: viewport and scissor go to the GPU in device pixels, everything else is logical.
#include "KitTypes.h"

class TKitContext;

class TKitScreen {
public:
  explicit TKitScreen(TKitContext& context) : FContext(context) {}

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Device pixels per logical pixel (2 on a HiDPI screen scaled by 200 %).
  double PixelRatio() const { return FPixelRatio; }
  // Sets viewport and projection; a side below 1 is taken as 1, a ratio below or at 0 as 1.
  void SetSize(int width, int height, double pixelRatio = 1.0);

  const TKitColor& ClearColor() const { return FClearColor; }
  void SetClearColor(const TKitColor& color) { FClearColor = color; }
  // Clears colour, depth and stencil with the clear colour.
  void Clear();

  // Only the rectangle is drawn to: x from the left, y from the bottom, in logical pixels.
  void SetClipRect(int x, int y, int width, int height);
  void ClipOff();
  bool Clipping() const { return FClipping; }
  const TKitRect& ClipRect() const { return FClipRect; }

  // A frame that redraws only part of the screen: until LimitOff, clearing and drawing reach only the
  // rectangle (same units as SetClipRect), and a clip rectangle is cut to it.
  void LimitTo(const TKitRect& rect);
  void LimitOff();

private:
  // The scissor the clip rectangle and the limit leave, in device pixels.
  void ApplyScissor();

  TKitContext& FContext;
  int FWidth = 1, FHeight = 1;
  double FPixelRatio = 1.0;
  TKitColor FClearColor{0, 0, 0, 1};
  bool FClipping = false;
  TKitRect FClipRect;
  bool FLimited = false;
  TKitRect FLimit;
};
