#pragma once
// The browser's three thumbnails of a piece (16, 32 and 64 pixels), cut from its picture strip: the
// strip holds the piece at three sizes side by side, each square taken from its own zoom level.
#include <QImage>

class TImageData;
class TMapPiece;

struct TPieceThumbnails {
  QImage Small;   // 16 x 16
  QImage Normal;  // 32 x 32
  QImage Large;   // 64 x 64
};

// Side lengths of the three thumbnails, smallest first.
inline constexpr int ThumbnailSizes[3] = {16, 32, 64};

// A strip W x H has cells of U = W div 7 by V = H div 4 pixels: the cut-outs (0, 0, U, V),
// (U, 0, 2U, 2V) and (3U, 0, 4U, 4V), scaled by nearest neighbour. A picture whose cells are not square
// is no strip: it is scaled whole, keeping its proportions. A missing picture, or one narrower than 7 or
// lower than 4 pixels, gets the neutral placeholder.
TPieceThumbnails MakeThumbnails(const TImageData* Picture);
// The first picture of the piece's image, or nothing.
TPieceThumbnails MakePieceThumbnails(const TMapPiece& Piece);
// The placeholder of one size: a plain grey tile with a darker frame.
QImage PlaceholderThumbnail(int Size);
