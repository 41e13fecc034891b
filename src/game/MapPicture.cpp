/*
 * Renders a rectangle of map cells off screen, strip by strip, and can gather the strips into one
 * image. DrawMapStrips scrolls the map behind a fixed viewport and tells the sink which rows are
 * new; DrawMapPicture passes a sink that copies just those rows.
 */
#include "MapPicture.h"

#include <algorithm>
#include <cstring>

#include "Errors.h"
#include "GameMaps.h"
#include "KitOSMesa.h"

void DrawMapStrips(TGameMap& map, const TKitRect& cells, int zoom, const TMapStripSink& sink) {
  const int t = TGameMap::TileSizeOf(zoom);
  const int width = cells.Width * t, height = cells.Height * t;
  const int stripHeight = std::min(height, MapStripHeight);
  TKitOSMesaSurface surface{width, stripHeight, 0};
  surface.Context().Screen().SetClearColor({0, 0, 0, 0});
  map.SetZoom(zoom);
  map.SetViewport(0, 0, width, stripHeight);
  for (int top = 0; top < height; top += stripHeight) {
    // The last strip ends at the picture's bottom; it may overlap the one before.
    const int stripTop = std::min(top, height - stripHeight);
    surface.Context().Screen().Clear();
    map.ScrollTo(cells.X * t, cells.Y * t + stripTop);
    map.Render(0);
    // With a height of 2500 the last top is 2048 but the strip starts at 1476, so the sink gets
    // first = 572 and count = 452.
    sink(surface.Picture(), top - stripTop, std::min(height, top + stripHeight) - top);
  }
}

QImage DrawMapPicture(TGameMap& map, const TKitRect& cells, int zoom) {
  const int t = TGameMap::TileSizeOf(zoom);
  QImage picture(cells.Width * t, cells.Height * t, QImage::Format_ARGB32);
  if (picture.isNull()) throw Exception("Not enough memory for the picture");
  int next = 0;
  DrawMapStrips(map, cells, zoom, [&](const QImage& strip, int first, int count) {
    for (int y = 0; y < count; ++y, ++next)
      std::memcpy(picture.scanLine(next), strip.constScanLine(first + y), size_t(picture.bytesPerLine()));
  });
  return picture;
}
