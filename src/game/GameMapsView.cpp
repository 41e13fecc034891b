// The map's view state: viewport, scroll position, zoom and the conversions between screen
// points and cells. Quotients are taken in single precision where the drawing code expects it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "GameMaps.h"

namespace {

// Results beyond the int range stick at its limits instead of wrapping, so the callers below can
// compute in 64 bits and narrow once at the end.
int ClampToInt(int64_t Value) {
  return static_cast<int>(std::clamp<int64_t>(Value, std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max()));
}

// One axis of ScrollTo: never negative, and never past the far edge of a map wider than the view.
int ClampScroll(int Value, int Cells, int TileSize, int ViewSize) {
  const int64_t mapSize = int64_t{Cells} * TileSize;
  int64_t v = Value > 0 ? Value : 0;
  // A map smaller than the view is pinned to 0. Otherwise the last allowed position puts the map's
  // far edge on the view's: 20 cells of 64 make 1280, so in a view of 800 a request for 600
  // becomes 480.
  if (mapSize < ViewSize)
    v = 0;
  else if (v + ViewSize >= mapSize)
    v = mapSize - ViewSize;
  return ClampToInt(v);
}

// ceiling(Numerator / Denominator) of a single-precision quotient: truncation plus one when a
// positive fraction remains.
int CeilingOfSingle(int64_t Numerator, int Denominator) {
  // For example 900 / 64 is 14.06 and gives 15, while 960 / 64 is exactly 15 and stays 15.
  const float q = static_cast<float>(Numerator) / static_cast<float>(Denominator);
  const float whole = std::trunc(q);
  return ClampToInt(static_cast<int64_t>(whole) + (q - whole > 0.0f ? 1 : 0));
}

}  // namespace

int TGameMap::TileSizeOf(int AZoom) {
  switch (AZoom) {
    case 1: return 32;
    case 3: return 128;
    default: return 64;
  }
}

// The scroll position is left as it is; limits that depend on the view size are applied by the
// next ScrollTo.
void TGameMap::SetViewport(int Left, int Top, int AWidth, int AHeight) {
  FViewLeft = Left;
  FViewTop = Top;
  FViewWidth = AWidth;
  FViewHeight = AHeight;
}

void TGameMap::ScrollTo(int X, int Y) {
  const int t = TileSize();
  FMapX = ClampScroll(X, FWidth, t, FViewWidth);
  FMapY = ClampScroll(Y, FHeight, t, FViewHeight);
}

void TGameMap::CenterOn(int CellX, int CellY) {
  const int64_t t = TileSize();
  // The cell's centre minus half the view: cell 10 at tile size 64 in a view of 800 gives 640 + 32
  // - 400 = 272. Near the map's edges ScrollTo shifts this, so the cell may end up off centre.
  ScrollTo(ClampToInt(CellX * t + t / 2 - FViewWidth / 2), ClampToInt(CellY * t + t / 2 - FViewHeight / 2));
}

void TGameMap::SetZoom(int Value) {
  // Must be read before FZoom changes, because TileSize() follows the zoom.
  const int oldSize = TileSize();
  FZoom = std::clamp(Value, 1, 3);
  // Scaling the scroll position keeps the same map point at the view's top left, edges permitting:
  // 100 at tile size 32 becomes 200 at 64.
  const float scale = static_cast<float>(TileSize()) / static_cast<float>(oldSize);
  // lrint rounds exact halves to the even neighbour.
  ScrollTo(ClampToInt(std::lrint(static_cast<float>(FMapX) * scale)),
           ClampToInt(std::lrint(static_cast<float>(FMapY) * scale)));
}

bool TGameMap::ScreenToCell(int ScreenX, int ScreenY, int& CellX, int& CellY) const {
  CellX = -1;
  CellY = -1;
  // The right and bottom edges are exclusive. A point outside the viewport leaves both cells at
  // -1, whereas a point inside it but beyond the map still gets computed cell numbers along with
  // the false result.
  if (ScreenX < FViewLeft || ScreenY < FViewTop || int64_t{ScreenX} >= int64_t{FViewLeft} + FViewWidth ||
      int64_t{ScreenY} >= int64_t{FViewTop} + FViewHeight)
    return false;
  const float t = static_cast<float>(TileSize());
  CellX = ClampToInt(static_cast<int64_t>(
      std::floor(static_cast<float>(int64_t{ScreenX} + FMapX - FViewLeft) / t)));
  CellY = ClampToInt(static_cast<int64_t>(
      std::floor(static_cast<float>(int64_t{ScreenY} + FMapY - FViewTop) / t)));
  return CellX >= 0 && CellX < FWidth && CellY >= 0 && CellY < FHeight;
}

bool TGameMap::IsCellVisible(int CellX, int CellY, bool Fully) const {
  const int64_t t = TileSize();
  const int64_t left = CellX * t, top = CellY * t, right = left + t, bottom = top + t;
  const int64_t viewLeft = FMapX, viewTop = FMapY;
  const int64_t viewRight = viewLeft + FViewWidth, viewBottom = viewTop + FViewHeight;
  if (Fully) return left >= viewLeft && top >= viewTop && right <= viewRight && bottom <= viewBottom;
  // The comparisons are strict, so a cell that merely touches the view's edge counts as visible
  // here.
  return !(right < viewLeft || left > viewRight || bottom < viewTop || top > viewBottom);
}

TVisibleRange TGameMap::VisibleRange() const {
  const int t = TileSize();
  TVisibleRange r;
  const int64_t visW = std::min<int64_t>(FViewWidth, int64_t{FWidth} * t);
  const int64_t visH = std::min<int64_t>(FViewHeight, int64_t{FHeight} * t);
  r.FirstCol = FMapX / t;
  r.FirstRow = FMapY / t;
  r.OffX = FMapX % t;
  r.OffY = FMapY % t;
  // With scroll 100, view 800 and tile size 64, FirstCol is 1, OffX is 36 and LastCol is 15 - 1 =
  // 14, unless the map ends sooner. A map without columns gets a negative LastCol, so loops over
  // the range do not run.
  r.LastCol = std::min(CeilingOfSingle(visW + FMapX, t) - 1, FWidth - 1);
  r.LastRow = std::min(CeilingOfSingle(visH + FMapY, t) - 1, FHeight - 1);
  return r;
}

TMapPoint TGameMap::CellScreenPos(const TVisibleRange& Range, int CellX, int CellY) const {
  const int64_t t = TileSize();
  // Cells outside the range work too. With the view at 20, FirstCol 1 and OffX 36, column 1 starts
  // at -16, partly scrolled off, and column 3 at 112.
  return {ClampToInt(FViewLeft - Range.OffX + (int64_t{CellX} - Range.FirstCol) * t),
          ClampToInt(FViewTop - Range.OffY + (int64_t{CellY} - Range.FirstRow) * t)};
}
