/*
 * Turns logical sizes and rectangles into device pixels and passes them to the context. Clip and
 * limit are stored separately, and a change to either goes through ApplyScissor, which works out
 * the scissor afresh from both.
 */
#include "KitScreen.h"

#include <algorithm>
#include <cmath>

#include "KitContext.h"

namespace {
// Rounds to the nearest pixel, halves away from zero: 5 logical pixels at a ratio of 1.5 are 7.5,
// so 8.
int DevicePixels(double logical, double ratio) { return int(std::lround(logical * ratio)); }
}  // namespace

void TKitScreen::SetSize(int width, int height, double pixelRatio) {
  FWidth = width < 1 ? 1 : width;
  FHeight = height < 1 ? 1 : height;
  FPixelRatio = pixelRatio > 0 ? pixelRatio : 1.0;
  FContext.SetViewport(DevicePixels(FWidth, FPixelRatio), DevicePixels(FHeight, FPixelRatio), float(FWidth),
                       float(FHeight));
}

void TKitScreen::Clear() { FContext.Clear(FClearColor); }

void TKitScreen::SetClipRect(int x, int y, int width, int height) {
  FClipping = true;
  FClipRect = {x, y, width < 0 ? 0 : width, height < 0 ? 0 : height};
  ApplyScissor();
}

void TKitScreen::ClipOff() {
  FClipping = false;
  ApplyScissor();
}

void TKitScreen::LimitTo(const TKitRect& rect) {
  FLimited = true;
  FLimit = {rect.X, rect.Y, rect.Width < 0 ? 0 : rect.Width, rect.Height < 0 ? 0 : rect.Height};
  ApplyScissor();
}

void TKitScreen::LimitOff() {
  FLimited = false;
  ApplyScissor();
}

void TKitScreen::ApplyScissor() {
  if (!FClipping && !FLimited) {
    FContext.SetScissor(false, {});
    return;
  }
  const auto device = [this](const TKitRect& r) {
    return TKitRect{DevicePixels(r.X, FPixelRatio), DevicePixels(r.Y, FPixelRatio), DevicePixels(r.Width, FPixelRatio),
                    DevicePixels(r.Height, FPixelRatio)};
  };
  // Cut in device pixels: a limited frame touches exactly the pixels a whole one would, no rounding apart.
  TKitRect scissor = device(FClipping ? FClipRect : FLimit);
  if (FClipping && FLimited) {
    const TKitRect limit = device(FLimit);
    // Keeps the overlap: at ratio 1, a clip with X 10 and Width 20 and a limit with X 25 and Width
    // 20 leave X 25 and Width 5. Rectangles that do not meet get a size of 0, never a negative
    // one, so nothing is drawn.
    const int x0 = std::max(scissor.X, limit.X), y0 = std::max(scissor.Y, limit.Y);
    const int x1 = std::min(scissor.X + scissor.Width, limit.X + limit.Width);
    const int y1 = std::min(scissor.Y + scissor.Height, limit.Y + limit.Height);
    scissor = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  FContext.SetScissor(true, scissor);
}
