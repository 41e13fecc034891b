// Cutting and scaling the thumbnails; all pixel work is nearest neighbour, so pixel art stays crisp.
#include "PieceThumbnails.h"

#include <algorithm>

#include <QPainter>

#include "GameBase.h"
#include "GameGraphics.h"
#include "ImageData.h"

namespace {

// Turns a picture into three square thumbnails, either cut from a strip or scaled whole. A strip
// is 7 cells wide because its zoom levels take 1 + 2 + 4 cells side by side, and 4 high for the
// largest. MakePieceThumbnails picks the picture, MakeThumbnails chooses between strip, whole
// picture and placeholder.
constexpr int StripColumns = 7;
constexpr int StripRows = 4;

// Size is the zoom level in cells: X = 96, Size = 4 and Cell = 32 cut a 128 x 128 square. The deep
// copy gives the result its own pixels, since cut ends with the call.
QImage ScaledCut(const TImageData& Source, int X, int Size, int Cell, int Side) {
  TImageData cut = Source.CopyRect(X, 0, Cell * Size, Cell * Size);
  cut.Resize(Side, Side, rfNearest);
  return cut.QtImage().copy();
}

// The whole picture inside a Side x Side square, centred on transparency.
QImage ScaledWhole(const TImageData& Source, int Side) {
  const int w = Source.Width(), h = Source.Height();
  // The longer side fills the square: 100 x 50 at Side 32 becomes 32 x 16, drawn at (0, 8). A very
  // flat 400 x 4 at Side 16 would round to height 0, so 1 is the least.
  const int scaledW = std::max(1, w >= h ? Side : w * Side / h);
  const int scaledH = std::max(1, h >= w ? Side : h * Side / w);
  TImageData scaled = Source;
  scaled.Resize(scaledW, scaledH, rfNearest);
  QImage result(Side, Side, QImage::Format_ARGB32);
  result.fill(Qt::transparent);
  QPainter painter(&result);
  painter.drawImage((Side - scaledW) / 2, (Side - scaledH) / 2, scaled.QtImage());
  return result;
}

}  // namespace

QImage PlaceholderThumbnail(int Size) {
  QImage image(Size, Size, QImage::Format_ARGB32);
  image.fill(QColor(0xC8, 0xC8, 0xC8));
  QPainter painter(&image);
  painter.setPen(QColor(0x80, 0x80, 0x80));
  painter.drawRect(0, 0, Size - 1, Size - 1);
  painter.drawLine(0, 0, Size - 1, Size - 1);
  painter.drawLine(0, Size - 1, Size - 1, 0);
  return image;
}

TPieceThumbnails MakeThumbnails(const TImageData* Picture) {
  TPieceThumbnails result;
  QImage* outputs[3] = {&result.Small, &result.Normal, &result.Large};
  if (!Picture || Picture->Empty() || Picture->Width() < StripColumns || Picture->Height() < StripRows) {
    for (int i = 0; i < 3; ++i) *outputs[i] = PlaceholderThumbnail(ThumbnailSizes[i]);
    return result;
  }
  TImageData source = *Picture;
  source.ConvertTo(ifA8R8G8B8);
  // Remainders are dropped: 230 x 130 still gives cells of 32 x 32.
  const int u = source.Width() / StripColumns;
  const int v = source.Height() / StripRows;
  if (u != v) {
    for (int i = 0; i < 3; ++i) *outputs[i] = ScaledWhole(source, ThumbnailSizes[i]);
    return result;
  }
  // Zoom 1 at x = 0, zoom 2 at x = U, zoom 4 at x = 3U.
  const int left[3] = {0, u, 3 * u};
  const int scale[3] = {1, 2, 4};
  for (int i = 0; i < 3; ++i) *outputs[i] = ScaledCut(source, left[i], scale[i], u, ThumbnailSizes[i]);
  return result;
}

TPieceThumbnails MakePieceThumbnails(const TMapPiece& Piece) {
  const TPieceImage* image = Piece.Image();
  if (!image || image->Image().Empty()) return MakeThumbnails(nullptr);
  return MakeThumbnails(&image->Image().Images(0));
}
