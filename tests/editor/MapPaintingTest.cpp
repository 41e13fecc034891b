/*
 * Drives the map painter over a 40 x 40 document and checks what a drag leaves in the cells, the
 * units and the undo stack. A stroke runs as Press, then Move calls in map pixels, then Release,
 * and ends up as a single undo step. Plain tests beside these check the arithmetic a map view
 * needs: the cells between two points, the scroll bar range and the zoom steps of the wheel.
 */
#include <cstdlib>
#include <set>

#include "MapPainting.h"
#include "MapTestSupport.h"
#include "MapViewMath.h"

namespace {
class MapPaintingTest : public TMapCatalogTest {
protected:
  // The base set-up runs first because it creates the catalog pieces used as brushes. Forty cells
  // of 32 pixels make the map 1280 pixels wide, so a pointer at 1270 is still in column 39.
  void SetUp() override {
    TMapCatalogTest::SetUp();
    Doc.NewMap(40, 40);
    Doc.Map().SetZoom(1);  // 32-pixel cells
  }
  // Compares the tile layer alone; objects and units on a cell do not count.
  std::set<std::pair<int, int>> CellsWith(const std::string& Tile) const {
    std::set<std::pair<int, int>> cells;
    for (int x = 0; x < Doc.Map().Width(); ++x)
      for (int y = 0; y < Doc.Map().Height(); ++y)
        if (Doc.Cell(x, y).Tile == Tile) cells.insert({x, y});
    return cells;
  }
  // Painter is initialized from Doc, so Doc has to stay declared before it.
  TMapDocument Doc;
  TMapPainter Painter{Doc};
};
}  // namespace

TEST(CellsAlong, EveryStepCrossesOneSide) {
  struct TCase {
    TMapPoint From, To;
    // Expected length of the path, both ends included: 1 + columns moved + rows moved, because a
    // diagonal move costs two steps.
    int Cells;
  };
  // From (300, 300) to (0, 0) the path goes from cell (9, 9) to (0, 0): 9 + 9 + 1 = 19. Pixel -40
  // belongs to cell -2, as cells round down, so the last case crosses -2, -1, 0 and 1; rounding
  // towards zero would give three cells.
  for (const TCase& c : {TCase{{5, 5}, {5, 5}, 1}, TCase{{5, 5}, {300, 5}, 10}, TCase{{16, 16}, {16 + 32 * 20, 16 + 32 * 20}, 41},
                         TCase{{300, 300}, {0, 0}, 19}, TCase{{0, 31}, {31, 0}, 1}, TCase{{3, 1000}, {900, 7}, 28 + 31 + 1},
                         TCase{{-40, 10}, {40, 10}, 4}}) {
    const std::vector<TMapPoint> cells = CellsAlong(c.From, c.To, 32);
    ASSERT_EQ(static_cast<int>(cells.size()), c.Cells) << c.From.X << "," << c.From.Y << " -> " << c.To.X << "," << c.To.Y;
    EXPECT_EQ(cells.front(), CellOfMapPixel(c.From, 32));
    EXPECT_EQ(cells.back(), CellOfMapPixel(c.To, 32));
    for (size_t i = 1; i < cells.size(); ++i)
      EXPECT_EQ(std::abs(cells[i].X - cells[i - 1].X) + std::abs(cells[i].Y - cells[i - 1].Y), 1);
  }
}

TEST_F(MapPaintingTest, FastDiagonalDragPaintsWithoutGaps) {
  // Three moves far apart, as a quick flick of the mouse reports them.
  Painter.Press({10, 10}, Water, false);
  Painter.Move({400, 380});
  Painter.Move({900, 905});
  Painter.Move({1270, 1275});
  Painter.Release();
  const auto painted = CellsWith("Water");
  // Every cell from (0, 0) to (39, 39) on the diagonal, and a connected path between them.
  for (int k = 0; k < 40; ++k) EXPECT_TRUE(painted.count({k, k})) << k;
  // The moves end in cells (12, 11), (28, 28) and (39, 39): 23 + 33 + 22 side steps plus the
  // starting cell make 79.
  EXPECT_EQ(painted.size(), 79u);
  for (const auto& [x, y] : painted) {
    if (x == 0 && y == 0) continue;
    // The drag goes right and down, so a painted cell must have been entered from its left or
    // upper neighbour.
    EXPECT_TRUE(painted.count({x - 1, y}) || painted.count({x, y - 1})) << x << "," << y;
  }
  // One stroke, one undo step.
  EXPECT_EQ(Doc.UndoStack().undoText(), "Paint Water");
  Doc.UndoStack().undo();
  EXPECT_TRUE(CellsWith("Water").empty());
}

TEST_F(MapPaintingTest, ShiftDragFillsTheRectangleUnderThePointer) {
  for (int y = 0; y < 40; ++y) Doc.PlacePiece(2, y, *Grass);
  const int steps = Doc.UndoStack().index();
  Painter.Press({40, 40}, Water, true);  // cell (1, 1)
  Painter.Move({6 * 32 + 3, 4 * 32 + 3});  // (6, 4)
  // Columns 1 to 6 by rows 1 to 4.
  EXPECT_EQ(CellsWith("Water").size(), 24u);
  Painter.Move({3 * 32, 2 * 32});  // back to (3, 2): the rectangle shrinks, the grass comes back
  Painter.Release();
  EXPECT_EQ(CellsWith("Water"), (std::set<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}}));
  // This cell was water while the rectangle was large, so its grass had to be remembered during
  // the stroke.
  EXPECT_EQ(Doc.Cell(2, 4).Tile, "Grass");
  EXPECT_EQ(Doc.UndoStack().index(), steps + 1);
  Doc.UndoStack().undo();
  EXPECT_TRUE(CellsWith("Water").empty());
  EXPECT_EQ(CellsWith("Grass").size(), 40u);
}

TEST_F(MapPaintingTest, ObjectsPaintOverTilesAndTheClearingBrushEmpties) {
  for (int x = 0; x < 40; ++x) Doc.PlacePiece(x, 5, *Grass);
  Painter.Press({0, 5 * 32}, Tree, false);
  Painter.Move({10 * 32, 5 * 32 + 31});
  Painter.Release();
  EXPECT_EQ(Doc.Cell(4, 5).Tile, "Grass");
  EXPECT_EQ(Doc.Cell(4, 5).Object, "Tree");
  Painter.Press({2 * 32, 5 * 32}, nullptr, false);
  // Both ends count, so the null brush empties columns 2 to 6, tile and object alike.
  Painter.Move({6 * 32, 5 * 32});
  Painter.Release();
  EXPECT_EQ(Doc.UndoStack().undoText(), "Clear Cells");
  for (int x = 2; x <= 6; ++x) EXPECT_TRUE(Doc.Cell(x, 5).Empty()) << x;
  EXPECT_EQ(Doc.Cell(7, 5).Object, "Tree");
}

TEST(ScrollRange, EveryPartOfAWideMapIsReachableAtZoom3) {
  TGameMap map;
  map.SetSize(255, 10);
  map.SetZoom(3);
  map.SetViewport(0, 0, 1000, 700);
  const TScrollRange h = ScrollRange(map.Width() * map.TileSize(), map.ViewWidth());
  const TScrollRange v = ScrollRange(map.Height() * map.TileSize(), map.ViewHeight());
  // The maximum is content minus view, 32640 - 1000 = 31640, and the second value is the view
  // size.
  EXPECT_EQ(h, (TScrollRange{255 * 128 - 1000, 1000}));
  EXPECT_EQ(v, (TScrollRange{1280 - 700, 700}));
  // The end of the bar shows the last column whole, with no dead zone before it.
  map.ScrollTo(h.Maximum, v.Maximum);
  EXPECT_EQ(map.MapX(), h.Maximum);
  EXPECT_EQ(map.VisibleRange().LastCol, 254);
  map.ScrollTo(h.Maximum - 1, 0);
  EXPECT_EQ(map.MapX(), h.Maximum - 1);
  // A map smaller than the view does not scroll.
  EXPECT_EQ(ScrollRange(8 * 32, 1000), (TScrollRange{0, 1000}));
}

TEST(WheelZoom, StepsPerNotchInTheTurnedDirection) {
  struct TCase {
    std::vector<int> Deltas;
    std::vector<int> Steps;
  };
  // A notch is 120, and smaller deltas add up until they reach it. Turning the other way drops the
  // remainder: after 90, the -30 starts afresh and -90 completes -120, one step back. Without that
  // drop the sum would be -30 and no step.
  for (const TCase& c : {TCase{{120, 120, -120}, {1, 1, -1}}, TCase{{240}, {2}}, TCase{{30, 30, 30, 30, 30}, {0, 0, 0, 1, 0}},
                         TCase{{90, -30, -90}, {0, 0, -1}}, TCase{{-60, -60, 119, 1}, {0, -1, 0, 1}}}) {
    // A new wheel per case keeps a leftover, such as the last 30 of the third case, out of the
    // next one.
    TWheelZoom wheel;
    std::vector<int> steps;
    for (int d : c.Deltas) steps.push_back(wheel.Feed(d));
    EXPECT_EQ(steps, c.Steps);
  }
}

TEST_F(MapPaintingTest, AUnitBrushPutsAClonePerCellInOneUndoStep) {
  Painter.Press({16, 16}, Orc, false);
  Painter.Move({4 * 32 + 16, 16});  // cells (0, 0) .. (4, 0)
  Painter.Move({32 + 16, 16});      // back over cells already painted: their clones stay
  Painter.Release();
  std::set<const TUnit*> clones;
  for (int x = 0; x <= 4; ++x) {
    const TUnit* unit = Doc.Map().UnitAt(x, 0);
    ASSERT_TRUE(unit) << x;
    EXPECT_NE(unit, static_cast<const TUnit*>(Orc));
    EXPECT_EQ(unit->Name(), "Orc");
    clones.insert(unit);
  }
  EXPECT_EQ(clones.size(), 5u);
  EXPECT_EQ(Doc.PlacedUnitCount(), 5);
  EXPECT_EQ(Doc.UndoStack().undoText(), "Paint Orc");
  Doc.UndoStack().undo();
  EXPECT_EQ(Doc.PlacedUnitCount(), 0);
  Doc.UndoStack().redo();
  // Redo must bring back the very same clones, so an undone step has to keep them alive.
  for (int x = 0; x <= 4; ++x) EXPECT_TRUE(clones.count(Doc.Map().UnitAt(x, 0))) << x;

  // A rectangle that shrinks and grows again keeps the clones of the cells it covers once more.
  Painter.Press({16, 5 * 32 + 16}, Knight, true);
  Painter.Move({2 * 32 + 16, 6 * 32 + 16});
  // Remembered in mid-stroke, to compare the pointer after the rectangle has shrunk to one cell
  // and grown again.
  const TUnit* corner = Doc.Map().UnitAt(2, 6);
  Painter.Move({16, 5 * 32 + 16});
  EXPECT_EQ(Doc.Map().UnitAt(2, 6), nullptr);
  Painter.Move({2 * 32 + 16, 6 * 32 + 16});
  Painter.Release();
  ASSERT_TRUE(corner);
  EXPECT_EQ(Doc.Map().UnitAt(2, 6), corner);
  // Five orcs from the first stroke and 3 x 2 knights from the second.
  EXPECT_EQ(Doc.PlacedUnitCount(), 5 + 6);
}
