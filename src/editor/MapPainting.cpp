/*
 * Turns a mouse stroke in map pixels into cell edits on the document. Press opens one edit and
 * fixes the brush kind, Move paints on from the last pixel or refills the rectangle from the
 * pressed cell, and Release closes the edit. Both ways of painting end in PaintCell, which drops
 * cells outside the map, so a stroke may leave the map and come back.
 */
#include "MapPainting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "GameBase.h"
#include "GameUnits.h"
#include "MapDocument.h"

namespace {
// Rounds down where C++ division rounds toward zero: with a divisor of 32, -1 gives -((1 + 31) /
// 32) = -1, not cell 0. Divisor must be positive.
int FloorDiv(int Value, int Divisor) { return Value >= 0 ? Value / Divisor : -((-Value + Divisor - 1) / Divisor); }
}  // namespace

TMapPoint CellOfMapPixel(TMapPoint Pixel, int TileSize) {
  return {FloorDiv(Pixel.X, TileSize), FloorDiv(Pixel.Y, TileSize)};
}

// A grid walk (Amanatides and Woo): step into whichever neighbouring column or row the line reaches first.
std::vector<TMapPoint> CellsAlong(TMapPoint From, TMapPoint To, int TileSize) {
  TMapPoint cell = CellOfMapPixel(From, TileSize);
  const TMapPoint last = CellOfMapPixel(To, TileSize);
  // Pixel centres, so a line along a cell border stays in one row or column.
  const double x0 = From.X + 0.5, y0 = From.Y + 0.5;
  const double dx = To.X - From.X, dy = To.Y - From.Y;
  const int stepX = dx > 0 ? 1 : -1, stepY = dy > 0 ? 1 : -1;
  const double inf = std::numeric_limits<double>::infinity();
  const double t = TileSize;
  // nextX and nextY are the fractions of the line at which it meets its next column and row
  // border. From x 10 to 74 with tiles of 32 the first is (32 - 10.5) / 64 = 0.336, and deltaX
  // adds 0.5 per further column. Infinity stands for an axis without movement and avoids a
  // division by zero.
  double nextX = dx == 0 ? inf : ((cell.X + (stepX > 0 ? 1 : 0)) * t - x0) / dx;
  double nextY = dy == 0 ? inf : ((cell.Y + (stepY > 0 ? 1 : 0)) * t - y0) / dy;
  const double deltaX = dx == 0 ? inf : t / std::abs(dx), deltaY = dy == 0 ? inf : t / std::abs(dy);
  std::vector<TMapPoint> cells{cell};
  // Each step changes one coordinate by one, so this count ends the walk exactly on the last cell.
  const int steps = std::abs(last.X - cell.X) + std::abs(last.Y - cell.Y);
  cells.reserve(steps + 1);
  for (int i = 0; i < steps; ++i) {
    // Both directions still owe steps; never overshoot the last cell's column or row.
    const bool moveX = cell.Y == last.Y || (cell.X != last.X && nextX < nextY);
    if (moveX) {
      cell.X += stepX;
      nextX += deltaX;
    } else {
      cell.Y += stepY;
      nextY += deltaY;
    }
    cells.push_back(cell);
  }
  return cells;
}

void TMapPainter::Press(TMapPoint Pixel, const TMapPiece* Brush, bool Rectangle) {
  // A press during a stroke closes the old one first, so each BeginEdit gets its EndEdit.
  if (FActive) Release();
  FActive = true;
  FRectangle = Rectangle;
  FBrush = Brush;
  FKind = !Brush                                                ? TBrushKind::Clear
          : Brush->ClassType()->InheritsFrom(TMapTile::ClassInfo()) ? TBrushKind::Tile
          : Brush->ClassType()->InheritsFrom(TUnit::ClassInfo())    ? TBrushKind::Unit
                                                                    : TBrushKind::Object;
  const int t = FDocument.Map().TileSize();
  FStartCell = FLastCell = CellOfMapPixel(Pixel, t);
  FLastPixel = Pixel;
  FDocument.BeginEdit(!Brush ? std::string("Clear Cells") : (Rectangle ? "Fill " : "Paint ") + Brush->Name());
  PaintCell(FStartCell.X, FStartCell.Y);
}

void TMapPainter::Move(TMapPoint Pixel) {
  if (!FActive) return;
  const int t = FDocument.Map().TileSize();
  const TMapPoint cell = CellOfMapPixel(Pixel, t);
  if (FRectangle) {
    if (cell != FLastCell) FillRectangle(cell);
  } else {
    const std::vector<TMapPoint> path = CellsAlong(FLastPixel, Pixel, t);
    // The first cell is the one the last move ended in, painted already.
    for (size_t i = 1; i < path.size(); ++i) PaintCell(path[i].X, path[i].Y);
  }
  FLastPixel = Pixel;
  FLastCell = cell;
}

void TMapPainter::Release() {
  if (!FActive) return;
  FActive = false;
  // Kept clones would turn up again on cells the next stroke paints.
  FStrokeUnits.clear();
  FDocument.EndEdit();
}

void TMapPainter::PaintCell(int X, int Y) {
  const TGameMap& map = FDocument.Map();
  if (X < 0 || Y < 0 || X >= map.Width() || Y >= map.Height()) return;
  TCellContent content;
  // Clearing writes empty content; the other brushes start from the cell's own, so painting a tile
  // keeps its object and unit.
  if (FKind != TBrushKind::Clear) content = FDocument.Cell(X, Y);
  switch (FKind) {
    case TBrushKind::Clear: break;
    case TBrushKind::Tile: content.Tile = FBrush->Name(); break;
    case TBrushKind::Object: content.Object = FBrush->Name(); break;
    case TBrushKind::Unit: {
      std::shared_ptr<TUnit>& unit = FStrokeUnits[{X, Y}];
      if (!unit) unit = FDocument.NewUnit(*FBrush);
      content.Unit = unit;
      break;
    }
  }
  FDocument.EditCell(X, Y, content);
}

void TMapPainter::FillRectangle(TMapPoint To) {
  // The rectangle is painted anew from the state before the stroke, so cells it no longer covers
  // get their old content back.
  FDocument.RevertEdit();
  const TGameMap& map = FDocument.Map();
  // When the rectangle lies wholly beside the map, a lower bound exceeds its upper one and the
  // loops paint nothing.
  const int left = std::max(0, std::min(FStartCell.X, To.X)), right = std::min(map.Width() - 1, std::max(FStartCell.X, To.X));
  const int top = std::max(0, std::min(FStartCell.Y, To.Y)), bottom = std::min(map.Height() - 1, std::max(FStartCell.Y, To.Y));
  for (int x = left; x <= right; ++x)
    for (int y = top; y <= bottom; ++y) PaintCell(x, y);
}
