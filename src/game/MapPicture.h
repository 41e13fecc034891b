#pragma once
// The map drawn headless (OSMesa) through its own Render into a picture of exactly some cells' pixels,
// handed over in strips of whole rows, top to bottom, so a caller can write each strip as it comes.
#include <functional>

#include <QImage>

#include "KitTypes.h"

class TGameMap;

// Rows of pixels drawn at a time. The GL driver keeps buffers of its own, so a surface of a whole large
// picture would hold it three times over; and at coordinates near 8000 pixels its precision moves glyph
// pixels by a shade, which strips of this height avoid.
constexpr int MapStripHeight = 1024;

// Receives rows First .. First + Count - 1 of Strip (ARGB32, not premultiplied): the picture's next
// Count rows.
using TMapStripSink = std::function<void(const QImage& strip, int first, int count)>;

// Draws the cells at the zoom (cells without a tile transparent), as the map's own Render draws them with
// its current grid setting and loaded images; the map's zoom, viewport and scroll position are left
// changed. The picture is Cells.Width x Cells.Height cells of TileSizeOf(Zoom) pixels; the caller checks
// that the cells lie inside the map and that no side exceeds TKitOSMesaSurface::MaxSide.
void DrawMapStrips(TGameMap& map, const TKitRect& cells, int zoom, const TMapStripSink& sink);

// The whole picture at once, as DrawMapStrips draws it. Raises Exception when it cannot be held.
QImage DrawMapPicture(TGameMap& map, const TKitRect& cells, int zoom);
