#pragma once
// Painting on the map page's map with the mouse: a press and drag paints every cell the pointer's
// path crosses (no gaps however fast it moves), Shift+drag fills the rectangle between the pressed
// cell and the pointer, and the clearing brush empties cells the same ways. A stroke is one undo step.
// A unit brush puts a clone of its own on every cell.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameMaps.h"

class TMapDocument;
class TMapPiece;
class TUnit;

// The cells a straight line between two points in map pixels passes through, in order, each
// neighbouring the one before by a side (a line through a corner takes one of the two side cells).
std::vector<TMapPoint> CellsAlong(TMapPoint From, TMapPoint To, int TileSize);

// The cell under a point given in map pixels (negative points lie in negative cells).
TMapPoint CellOfMapPixel(TMapPoint Pixel, int TileSize);

class TMapPainter {
public:
  explicit TMapPainter(TMapDocument& Document) : FDocument(Document) {}

  // Brush: a tile, object or unit to paint, or nullptr to clear cells. Points are in map pixels.
  void Press(TMapPoint Pixel, const TMapPiece* Brush, bool Rectangle);
  void Move(TMapPoint Pixel);
  void Release();
  bool Active() const { return FActive; }

private:
  void PaintCell(int X, int Y);
  void FillRectangle(TMapPoint To);

  TMapDocument& FDocument;
  bool FActive = false;
  bool FRectangle = false;
  const TMapPiece* FBrush = nullptr;
  enum class TBrushKind { Clear, Tile, Object, Unit } FKind = TBrushKind::Clear;
  TMapPoint FStartCell, FLastPixel, FLastCell;
  // The clones this stroke made, by cell: a cell met again (a rectangle redrawn) keeps its clone.
  std::map<std::pair<int, int>, std::shared_ptr<TUnit>> FStrokeUnits;
};
