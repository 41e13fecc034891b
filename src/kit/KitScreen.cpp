#include "KitScreen.h"

#include <cmath>

#include "KitContext.h"

namespace {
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
  FContext.SetScissor(true, {DevicePixels(x, FPixelRatio), DevicePixels(y, FPixelRatio),
                             DevicePixels(FClipRect.Width, FPixelRatio), DevicePixels(FClipRect.Height, FPixelRatio)});
}

void TKitScreen::ClipOff() {
  FClipping = false;
  FContext.SetScissor(false, {});
}
