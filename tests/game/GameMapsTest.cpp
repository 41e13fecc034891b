/*
 * Checks the map's rules by calling it directly, without drawing: which cell holds which piece,
 * when a game ends, how scrolling and zoom are computed, and what a map file keeps. The map stores
 * plain pointers to pieces in separate tile, object and unit layers, so most checks compare
 * addresses. SetSize puts zoom and viewport back to their defaults, so the view tests set the size
 * first, then zoom and viewport, and scroll last. The file tests add a small catalogue of pieces
 * and a temporary directory, and compare loaded cells with the same catalogue pieces.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Configs.h"
#include "Errors.h"
#include "GameHost.h"
#include "GameMapsTestSupport.h"
#include "GameProjects.h"

namespace {

class GameMapTest : public TMapTestBase {};

// One tile pointer may stand in many cells, and a tile and an object share cell (3, 0) because
// each layer is written on its own.
TEST_F(GameMapTest, TilesAndObjectsArePlacedByReference) {
  FMap.SetSize(4, 4);
  TMapTile* grass = Tile("Grass");
  TMapObject tree("Tree");
  FMap.PlacePiece(1, 2, grass);
  FMap.PlacePiece(3, 0, grass);
  FMap.PlacePiece(3, 0, &tree);
  EXPECT_EQ(FMap.TileAt(1, 2), grass);
  EXPECT_EQ(FMap.TileAt(3, 0), grass);
  EXPECT_EQ(FMap.ObjectAt(3, 0), &tree);
  EXPECT_EQ(FMap.ObjectAt(1, 2), nullptr);
  // A shared piece only records the last cell it was placed on.
  EXPECT_EQ(grass->X(), 3);
  EXPECT_EQ(grass->Y(), 0);
  grass->Place(0, 1);  // through the host's map
  EXPECT_EQ(FMap.TileAt(0, 1), grass);
}

// A unit, unlike a tile, stands in one cell at a time: placing it again empties the cell it
// remembers, but only if that cell still points to this very unit.
TEST_F(GameMapTest, UnitsLeaveTheirOldCell) {
  FMap.SetSize(6, 6);
  TUnit u("U"), v("V");
  FMap.PlacePiece(2, 3, &u);
  FMap.PlacePiece(4, 4, &u);
  EXPECT_EQ(FMap.UnitAt(2, 3), nullptr);
  EXPECT_EQ(FMap.UnitAt(4, 4), &u);
  // V overwrites U's entry at (2,3); when U then moves, V stays registered.
  FMap.PlacePiece(2, 3, &u);
  FMap.PlacePiece(2, 3, &v);
  FMap.PlacePiece(4, 4, &u);
  EXPECT_EQ(FMap.UnitAt(2, 3), &v);
  EXPECT_EQ(FMap.UnitAt(4, 4), &u);
  // A unit never placed carries (0, 0) and leaves nothing behind there.
  TUnit w("W");
  // W's initial (0, 0) is also V's real cell. Clearing the old cell by coordinates alone, without
  // comparing the unit, would wipe V out here.
  FMap.PlacePiece(0, 0, &v);
  FMap.PlacePiece(1, 1, &w);
  EXPECT_EQ(FMap.UnitAt(0, 0), &v);
}

// Coordinates outside the grid are still recorded on the unit, while no layer is written and
// look-ups there answer null.
TEST_F(GameMapTest, PlacingOutsideTheGridWritesNothing) {
  FMap.SetSize(3, 3);
  TMapTile* grass = Tile("Grass");
  TUnit u("U");
  FMap.PlacePiece(1, 1, &u);
  // -1 and 3 are the first invalid indices on either side of a 3 x 3 grid. The first round takes
  // the unit off (1, 1); the later rounds start from a position already off the grid, so leaving
  // such a position must work too.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 3}, {100000, -100000}}) {
    FMap.PlacePiece(x, y, grass);
    FMap.PlacePiece(x, y, &u);
    EXPECT_EQ(u.X(), x);
    EXPECT_EQ(u.Y(), y);
    EXPECT_EQ(FMap.TileAt(x, y), nullptr);
    EXPECT_EQ(FMap.UnitAt(x, y), nullptr);
  }
  // The unit left its cell and stands nowhere on the grid.
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) {
      EXPECT_EQ(FMap.UnitAt(x, y), nullptr);
      EXPECT_EQ(FMap.TileAt(x, y), nullptr);
    }
  FMap.RemoveUnit(&u);  // harmless off the grid
}

TEST_F(GameMapTest, ClearCellGoesByExactClass) {
  // A class record that carries TMapPiece's record but is none of the known piece classes.
  // ClearCell must leave all layers alone for it.
  static const TMapPieceClassRec otherClass{"TOther", TMapPiece::ClassInfo(), nullptr};
  // The class argument selects the layers, not the piece standing there: null and TMapPiece empty
  // all three, and any of the three unit classes empties the unit layer, so asking for THero also
  // removes the TMinion placed below.
  const struct {
    TMapPieceClass Class;
    bool Tile, Object, Unit;  // what is left
  } cases[] = {
      {nullptr, false, false, false},
      {TMapPiece::ClassInfo(), false, false, false},
      {TUnit::ClassInfo(), true, true, false},
      {TMinion::ClassInfo(), true, true, false},
      {THero::ClassInfo(), true, true, false},
      {TMapTile::ClassInfo(), false, true, true},
      {TMapObject::ClassInfo(), true, false, true},
      {&otherClass, true, true, true},
  };
  FMap.SetSize(2, 2);
  TMapTile* grass = Tile("Grass");
  TMapObject tree("Tree");
  TMinion orc("Orc");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Class ? c.Class->ClassName : "nil");
    // All three layers are refilled for each case, since the case before may have emptied them.
    FMap.PlacePiece(1, 1, grass);
    FMap.PlacePiece(1, 1, &tree);
    FMap.PlacePiece(1, 1, &orc);
    FMap.ClearCell(1, 1, c.Class);
    EXPECT_EQ(FMap.TileAt(1, 1) != nullptr, c.Tile);
    EXPECT_EQ(FMap.ObjectAt(1, 1) != nullptr, c.Object);
    EXPECT_EQ(FMap.UnitAt(1, 1) != nullptr, c.Unit);
  }
}

// U still remembers (1, 1) after V has taken the entry, so removal has to compare the pointer in
// the cell before emptying it.
TEST_F(GameMapTest, RemoveUnitOnlyEmptiesTheCellThatHoldsIt) {
  FMap.SetSize(4, 4);
  TUnit u("U"), v("V");
  FMap.PlacePiece(1, 1, &u);
  FMap.PlacePiece(1, 1, &v);  // v overwrites u's entry
  FMap.RemoveUnit(&u);
  EXPECT_EQ(FMap.UnitAt(1, 1), &v);
  FMap.RemoveUnit(&v);
  EXPECT_EQ(FMap.UnitAt(1, 1), nullptr);
}

// Going from 10 x 10 to 5 x 12 keeps the overlap of 5 x 10 cells. Start positions are kept as they
// are, even when they lie outside the grid.
TEST_F(GameMapTest, ResizeKeepsTheCellsInsideBothSizes) {
  FMap.SetSize(10, 10);
  TMapTile* grass = Tile("Grass");
  Fill(grass);
  FMap.SetStartPosition(2, {7, 12});
  FMap.SetStartPosition(3, {-5, 300});
  FMap.SetZoom(3);
  FMap.SetViewport(10, 10, 100, 100);
  FMap.SetSize(5, 12);
  EXPECT_EQ(FMap.Width(), 5);
  EXPECT_EQ(FMap.Height(), 12);
  // Rows 10 and 11 did not exist before, so they start empty; rows 0 to 9 keep the grass.
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 12; ++y) EXPECT_EQ(FMap.TileAt(x, y), y < 10 ? grass : nullptr) << x << "," << y;
  EXPECT_EQ(FMap.TileAt(5, 0), nullptr);
  EXPECT_EQ(FMap.StartPosition(2), (TMapPoint{7, 12}));
  EXPECT_EQ(FMap.StartPosition(3), (TMapPoint{-5, 300}));
  // The zoom of 3 and the 100 x 100 viewport set above are gone: resizing returns to zoom 2 and a
  // 512 x 384 view.
  EXPECT_EQ(FMap.Zoom(), 2);
  EXPECT_EQ(FMap.ViewWidth(), 512);
  EXPECT_EQ(FMap.ViewHeight(), 384);
  EXPECT_EQ(FMap.MapX(), 0);
  // Growing back finds the dropped cells empty.
  FMap.SetSize(10, 10);
  // Column 7 was cut off by the shrink to 5 columns and must not reappear, while (4, 9) was inside
  // every size used.
  EXPECT_EQ(FMap.TileAt(7, 7), nullptr);
  EXPECT_EQ(FMap.TileAt(4, 9), grass);
  // A refused size throws before anything is changed, so the old width and cells are still there
  // afterwards.
  EXPECT_THROW(FMap.SetSize(-1, 4), EListError);
  EXPECT_THROW(FMap.SetSize(4, TGameMap::MaxSize + 1), EListError);
  EXPECT_EQ(FMap.Width(), 10);
  EXPECT_EQ(FMap.TileAt(4, 9), grass);
}

// Clear ends the game: players, teams, current player and size go, and the units that belonged to
// the game leave the unit layer.
TEST_F(GameMapTest, ClearFreesTheGameAndTakesItsUnitsOffTheGrid) {
  FMap.SetSize(5, 5);
  TTeam* a = Team("Team 1");
  TPlayer* p = Player("Amy", a);
  THero* hero = Hero(p, "Hero", 1, 1);
  Minion(hero, "Orc", 2, 1);
  TUnit editorUnit("Statue");
  FMap.PlacePiece(4, 4, &editorUnit);
  FMap.SetCurrentPlayer(p);
  FMap.Clear();
  EXPECT_EQ(FMap.Players().Count(), 0);
  EXPECT_EQ(FMap.Teams().Count(), 0);
  EXPECT_EQ(FMap.CurrentPlayer(), nullptr);
  EXPECT_EQ(FMap.Width(), 0);
  EXPECT_EQ(FMap.TileAt(0, 0), nullptr);
  // The game's units are gone from the layer; a unit nobody in the game owned stays.
  FMap.SetSize(5, 5);
  EXPECT_EQ(FMap.UnitAt(1, 1), nullptr);
  EXPECT_EQ(FMap.UnitAt(2, 1), nullptr);
  // The width was 0 after Clear, yet this entry is visible again once the grid is large enough.
  // Clear takes out the game's units one by one and does not wipe the layer.
  EXPECT_EQ(FMap.UnitAt(4, 4), &editorUnit);
  // The statue is a local variable and the map holds only its address, so the cell is emptied
  // before the variable goes out of scope.
  FMap.ClearCell(4, 4, nullptr);
}

// Teams are counted, not players: Cid has no units and changes nothing, and the game ends once
// Bob's only hero is gone and team A alone has units.
TEST_F(GameMapTest, GameIsOverWhenExactlyOneTeamHasUnits) {
  FMap.SetSize(6, 6);
  TTeam* a = Team("A");
  TTeam* b = Team("B");
  TPlayer* pa = Player("Amy", a);
  TPlayer* pb = Player("Bob", b);
  Player("Cid", b);  // no units
  Hero(pa, "HA", 0, 0);
  THero* hb = Hero(pb, "HB", 5, 5);
  EXPECT_FALSE(FMap.CheckGameOver());
  EXPECT_EQ(FMap.Winner(), nullptr);
  hb->Killed(nullptr);
  EXPECT_TRUE(FMap.CheckGameOver());
  EXPECT_EQ(FMap.Winner(), a);
  // Asking again after the end gives the same answer; only Clear resets the flag and the winner.
  EXPECT_TRUE(FMap.CheckGameOver());
  EXPECT_TRUE(FMap.GameOver());
  FMap.Clear();
  EXPECT_FALSE(FMap.GameOver());
  EXPECT_EQ(FMap.Winner(), nullptr);
}

// Zero teams with units is a different case from one, so a map whose teams have no units yet does
// not count as finished.
TEST_F(GameMapTest, NoTeamWithUnitsIsNotGameOver) {
  Team("A");
  EXPECT_FALSE(FMap.CheckGameOver());
}

// The two units stand in opposite corners with 0 and 1 points left. A sweep that missed the last
// row or column would leave one of them short of its 8.
TEST_F(GameMapTest, NextTurnRefreshesEveryUnitOnTheGrid) {
  FMap.SetSize(3, 3);
  TTeam* a = Team("A");
  TPlayer* p = Player("Amy", a);
  THero* hero = Hero(p, "H", 0, 2, 8);
  TMinion* orc = Minion(hero, "Orc", 2, 0, 8);
  hero->ActionPoints()->SetCurrent(0);
  orc->ActionPoints()->SetCurrent(1);
  FMap.NextTurn(2);
  EXPECT_EQ(hero->ActionPoints()->Current(), 8);
  EXPECT_EQ(orc->ActionPoints()->Current(), 8);
}

// The message list outlives both a resize and Clear, so text from before a reset can still be
// read.
TEST_F(GameMapTest, MessagesAreFormattedAndAppended) {
  FMap.AddMessage("%s deals %d damage to %s", "Orc", 3, "Elf");
  FMap.AddMessage("plain");
  FMap.SetSize(2, 2);
  FMap.Clear();
  ASSERT_EQ(FMap.Messages().size(), 2u);
  EXPECT_EQ(FMap.Messages()[0], "Orc deals 3 damage to Elf");
  EXPECT_EQ(FMap.Messages()[1], "plain");
}

// The valid indices are 0 to 3, and reading and writing both check them.
TEST_F(GameMapTest, StartPositionIndexIsChecked) {
  EXPECT_THROW(FMap.StartPosition(4), EListError);
  EXPECT_THROW(FMap.SetStartPosition(-1, {}), EListError);
}

// The view --------------------------------------------------------------------------------------

TEST_F(GameMapTest, ScrollingIsClampedToTheMap) {
  // The furthest scroll is the map's pixel size minus the view, and at least 0. At zoom 2 a cell
  // is 64 pixels, so 20 cells give 1280 - 512 = 768 across and 1280 - 384 = 896 down; at zoom 1
  // they give 640 - 512 = 128.
  const struct {
    int W, H, Zoom, X, Y, MapX, MapY;
  } cases[] = {
      {5, 5, 2, 100, 100, 0, 0},      // narrower than the view: always at the left edge
      {20, 10, 1, 1000, 0, 128, 0},   // 640 wide in 512: stops at the right edge
      {20, 20, 2, -50, -1, 0, 0},     // never negative
      {20, 20, 2, 300, 200, 300, 200},
      {20, 20, 2, 768, 896, 768, 896},  // exactly at the far edges
      {20, 20, 2, 769, 2000000000, 768, 896},
      {8, 6, 1, 10, 10, 0, 0},        // exactly as wide as the view
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.W << "x" << c.H << " zoom " << c.Zoom << " to " << c.X << "," << c.Y);
    FMap.SetSize(c.W, c.H);
    FMap.SetZoom(c.Zoom);
    // Only the last case has a width of 8. It gets a 256 x 192 view, exactly 8 * 32 by 6 * 32
    // pixels, which leaves no room to scroll.
    FMap.SetViewport(0, 0, c.W == 8 ? 256 : 512, c.W == 8 ? 192 : 384);
    FMap.ScrollTo(c.X, c.Y);
    EXPECT_EQ(FMap.MapX(), c.MapX);
    EXPECT_EQ(FMap.MapY(), c.MapY);
  }
}

// The scroll position is scaled by the ratio of the tile sizes: 130 at 64 pixels becomes 260 at
// 128, and 300 at 128 becomes 75 at 32. A requested zoom outside 1 to 3 is moved to the nearest
// end, so 7 acts as 3 and 0 as 1.
TEST_F(GameMapTest, ZoomKeepsTheTopLeftMapPoint) {
  const struct {
    int From, MapX, To, Zoom, Expected;
  } cases[] = {
      {2, 130, 3, 3, 260}, {2, 130, 7, 3, 260}, {2, 130, 0, 1, 65}, {2, 130, 1, 1, 65},
      {2, 131, 1, 1, 66},  // 65.5: the half goes to the even neighbour
      {2, 133, 1, 1, 66},  // 66.5
      {3, 300, 1, 1, 75},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.MapX << " to zoom " << c.To);
    FMap.SetSize(100, 100);
    FMap.SetZoom(c.From);
    FMap.ScrollTo(c.MapX, 0);
    // Stops the test if the starting position was itself clamped, because the expected result
    // would then mean nothing.
    ASSERT_EQ(FMap.MapX(), c.MapX);
    FMap.SetZoom(c.To);
    EXPECT_EQ(FMap.Zoom(), c.Zoom);
    EXPECT_EQ(FMap.TileSize(), 32 << (c.Zoom - 1));
    EXPECT_EQ(FMap.MapX(), c.Expected);
  }
  // The new scroll position is clamped to the new size.
  FMap.SetSize(10, 10);
  FMap.SetZoom(3);
  // 10 cells of 128 pixels less the 512 wide view allow exactly 768. At zoom 1 the map is only 320
  // pixels wide, narrower than the view, so the scaled value 192 falls back to 0.
  FMap.ScrollTo(768, 0);
  FMap.SetZoom(1);
  EXPECT_EQ(FMap.MapX(), 0);
}

TEST_F(GameMapTest, CenterOnPutsTheCellInTheMiddle) {
  FMap.SetSize(40, 40);
  FMap.CenterOn(10, 10);  // 10 * 64 + 32 - 256, 10 * 64 + 32 - 192
  EXPECT_EQ(FMap.MapX(), 416);
  EXPECT_EQ(FMap.MapY(), 480);
  // Near the edges centring gives way to the scroll limits: cell 0 would need 32 - 256 = -224 and
  // stops at 0, and cell 39 would need 2272 but stops at 2048.
  FMap.CenterOn(0, 0);
  EXPECT_EQ(FMap.MapX(), 0);
  FMap.CenterOn(39, 39);
  EXPECT_EQ(FMap.MapX(), 40 * 64 - 512);
  EXPECT_EQ(FMap.MapY(), 40 * 64 - 384);
}

// The viewport includes its left and top edge and excludes the right and bottom one: from 15 with
// a size of 200, pixel 214 is inside and 215 is not. At 64 pixels a cell, x 78 gives 63 / 64 = 0
// and y 79 gives 64 / 64 = 1.
TEST_F(GameMapTest, ScreenPointsToCells) {
  FMap.SetSize(10, 10);
  FMap.SetViewport(15, 15, 200, 200);
  const struct {
    int SX, SY;
    bool Result;
    int CX, CY;
  } cases[] = {
      {15, 15, true, 0, 0}, {78, 79, true, 0, 1}, {14, 15, false, -1, -1}, {15, 14, false, -1, -1},
      {215, 20, false, -1, -1}, {20, 215, false, -1, -1}, {214, 214, true, 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.SX << "," << c.SY);
    // The starting value 99 shows that both outputs are written even on failure, when a point
    // outside the viewport sets them to -1.
    int cx = 99, cy = 99;
    EXPECT_EQ(FMap.ScreenToCell(c.SX, c.SY, cx, cy), c.Result);
    EXPECT_EQ(cx, c.CX);
    EXPECT_EQ(cy, c.CY);
  }
  // Inside the viewport but beyond the map: the cell is computed, the answer is false.
  FMap.SetSize(2, 2);
  // Setting the size has just reset the viewport, so it is set again before the points are tried.
  FMap.SetViewport(15, 15, 200, 200);
  int cx = 0, cy = 0;
  // 150 / 64 is column 2, one past the last column of this 2 x 2 map. Callers must look at the
  // result, not only at the coordinates.
  EXPECT_FALSE(FMap.ScreenToCell(15 + 150, 16, cx, cy));
  EXPECT_EQ(cx, 2);
  EXPECT_EQ(cy, 0);
  TUnit u("U");
  FMap.PlacePiece(1, 0, &u);
  EXPECT_EQ(FMap.UnitAtScreen(15 + 70, 16), &u);
  EXPECT_EQ(FMap.UnitAtScreen(15 + 150, 16), nullptr);
  EXPECT_EQ(FMap.UnitAtScreen(0, 0), nullptr);
}

// Full visibility needs the whole cell inside the view, shared edges allowed: cell (1, 1) ends
// exactly at the bottom, 128. The looser test also accepts mere contact, so (-1, 0), which ends at
// x = 0, counts, while (3, 0) starts at 192, beyond 160, and does not.
TEST_F(GameMapTest, CellVisibility) {
  FMap.SetSize(20, 20);
  FMap.SetViewport(0, 0, 160, 128);  // zoom 2: 2.5 x 2 cells
  FMap.ScrollTo(0, 0);
  const struct {
    int X, Y;
    bool Fully, Touching;
  } cases[] = {
      {0, 0, true, true},   {1, 1, true, true},  {2, 0, false, true},  // half inside
      {2, 2, false, true},                                             // touches the bottom edge
      {3, 0, false, false}, {0, 3, false, false}, {-1, 0, false, true}, {-2, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.X << "," << c.Y);
    EXPECT_EQ(FMap.IsCellVisible(c.X, c.Y, true), c.Fully);
    EXPECT_EQ(FMap.IsCellVisible(c.X, c.Y, false), c.Touching);
  }
}

// First column and offset are the quotient and remainder of scroll by tile size: 100 at 64 gives
// column 1 and offset 36. The last column holds the view's last pixel: (100 + 512 - 1) / 64 = 9.
// An empty map gives a last index of -1, so a loop from first to last does not run at all.
TEST_F(GameMapTest, VisibleRangeStaysInsideTheGrid) {
  const struct {
    int W, H, Zoom, ViewW, ViewH, ScrollX, ScrollY;
    TVisibleRange Expected;
  } cases[] = {
      {20, 20, 2, 512, 384, 0, 0, {0, 0, 7, 5, 0, 0}},
      {20, 20, 2, 512, 384, 100, 70, {1, 1, 9, 7, 36, 6}},
      {5, 3, 2, 512, 384, 0, 0, {0, 0, 4, 2, 0, 0}},
      {0, 0, 2, 512, 384, 0, 0, {0, 0, -1, -1, 0, 0}},
      {20, 20, 1, 100, 33, 0, 0, {0, 0, 3, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.W << "x" << c.H << " scrolled " << c.ScrollX << "," << c.ScrollY);
    FMap.SetSize(c.W, c.H);
    FMap.SetZoom(c.Zoom);
    // The viewport's corner (7, 9) appears in none of the expected ranges: it affects where cells
    // are drawn, not which cells are visible.
    FMap.SetViewport(7, 9, c.ViewW, c.ViewH);
    FMap.ScrollTo(c.ScrollX, c.ScrollY);
    const TVisibleRange r = FMap.VisibleRange();
    EXPECT_EQ(r.FirstCol, c.Expected.FirstCol);
    EXPECT_EQ(r.FirstRow, c.Expected.FirstRow);
    EXPECT_EQ(r.LastCol, c.Expected.LastCol);
    EXPECT_EQ(r.LastRow, c.Expected.LastRow);
    EXPECT_EQ(r.OffX, c.Expected.OffX);
    EXPECT_EQ(r.OffY, c.Expected.OffY);
  }
  // A viewport that grew after scrolling still draws nothing beyond the last column and row.
  FMap.SetSize(20, 20);
  FMap.ScrollTo(10000, 10000);
  // 4000 pixels would hold more than 60 cells of 64, so only the cap at the last index, 19, keeps
  // the range on the grid.
  FMap.SetViewport(0, 0, 4000, 4000);
  const TVisibleRange r = FMap.VisibleRange();
  EXPECT_EQ(r.LastCol, 19);
  EXPECT_EQ(r.LastRow, 19);
  // Cell positions follow the range, also for cells outside it.
  FMap.SetViewport(7, 9, 512, 384);
  FMap.ScrollTo(100, 70);
  const TVisibleRange s = FMap.VisibleRange();
  // A cell's position is the viewport corner minus the offset, plus its distance from the first
  // visible cell in tiles. Column 3 is two past column 1, hence + 128; column -2 is three before
  // it, hence - 192.
  EXPECT_EQ(FMap.CellScreenPos(s, 1, 1), (TMapPoint{7 - 36, 9 - 6}));
  EXPECT_EQ(FMap.CellScreenPos(s, 3, 0), (TMapPoint{7 - 36 + 128, 9 - 6 - 64}));
  EXPECT_EQ(FMap.CellScreenPos(s, -2, 30), (TMapPoint{7 - 36 - 192, 9 - 6 + 29 * 64}));
}

// The map file -----------------------------------------------------------------------------------

class MapFileTest : public TMapTestBase {
protected:
  // Map files store pieces by name, so loading needs a catalogue to resolve them. The tile "empty"
  // is there on purpose: it differs only in case from the word "Empty" that the file uses for a
  // cell without a piece.
  void SetUp() override {
    TMapTestBase::SetUp();
    FData = std::make_unique<TTempDataDir>();
    for (const char* name : {"Grass", "Water", "empty"}) GameHost().Project->Tiles().AddObject(new TMapTile(name));
    GameHost().Project->Objects().AddObject(new TMapObject("Tree"));
  }
  // The directory is held by pointer so that it can be made after the base set-up and removed
  // before the base is torn down.
  void TearDown() override {
    FData.reset();
    TMapTestBase::TearDown();
  }
  TMapPiece* Catalog(const char* AName) { return GameHost().Project->FindPiece(AName); }
  std::string File(const std::string& AName) { return *FData / AName; }
  void Write(const std::string& AName, const std::string& AText) { FData->WriteFile(AName, AText); }
  // Adds the header and the root element around a fragment, so that each test spells out only the
  // keys it is about.
  static std::string Xml(const std::string& AInner) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config>" + AInner + "</Config>\n";
  }

  std::unique_ptr<TTempDataDir> FData;
};

// Both layers list every cell, with "Empty" where there is no piece. The unit on (1, 0) therefore
// leaves no trace, and the returned path shows the extension that was added to the chosen name.
TEST_F(MapFileTest, SaveWritesEveryCellAndTheInfo) {
  FMap.SetSize(2, 1);
  FMap.PlacePiece(0, 0, Catalog("Grass"));
  TUnit u("U");
  FMap.PlacePiece(1, 0, &u);  // units are not part of the file
  const std::string written = SaveMapToFile(FMap, "Arena", File("Arena"));
  EXPECT_EQ(written, File("Arena.gamemap"));
  // Read in binary mode so that line ends are compared as they were written.
  std::ifstream in(written, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<Config>\n"
            "  <Info>\n"
            "    <Name>Arena</Name>\n"
            "    <Width>2</Width>\n"
            "    <Height>1</Height>\n"
            "    <StartPos0>0;0</StartPos0>\n"
            "    <StartPos1>0;0</StartPos1>\n"
            "    <StartPos2>0;0</StartPos2>\n"
            "    <StartPos3>0;0</StartPos3>\n"
            "  </Info>\n"
            "  <Objects>\n"
            "    <Loc_0_0>Empty</Loc_0_0>\n"
            "    <Loc_1_0>Empty</Loc_1_0>\n"
            "  </Objects>\n"
            "  <Tiles>\n"
            "    <Loc_0_0>Grass</Loc_0_0>\n"
            "    <Loc_1_0>Empty</Loc_1_0>\n"
            "  </Tiles>\n"
            "</Config>\n");
}

// Only the part after the last dot of the file name counts as an extension, and anything other
// than the exact lower-case one is replaced. Dots in directory names do not count, with either
// kind of slash, so "maps.v2/Arena" gets its extension appended.
TEST(MapFileNameTest, OnlyTheExactExtensionIsKept) {
  const struct {
    const char* Chosen;
    const char* Written;
  } cases[] = {
      {"Arena", "Arena.gamemap"},         {"Arena.gamemap", "Arena.gamemap"},
      {"Arena.txt", "Arena.gamemap"},     {"Arena.GAMEMAP", "Arena.gamemap"},
      {"Arena.", "Arena.gamemap"},        {"maps.v2/Arena", "maps.v2/Arena.gamemap"},
      {"maps\\x.y\\Arena", "maps\\x.y\\Arena.gamemap"}, {"a.b.gamemap", "a.b.gamemap"},
  };
  for (const auto& c : cases) EXPECT_EQ(MapFileName(c.Chosen), c.Written) << c.Chosen;
}

// Saves and reloads through the same catalogue. Start positions outside the 6 x 4 grid, such as
// (7, 12) and (-3, 0), must come back unchanged too.
TEST_F(MapFileTest, SaveAndLoadKeepTilesObjectsAndStartPositions) {
  FMap.SetSize(6, 4);
  FMap.PlacePiece(0, 0, Catalog("Grass"));
  FMap.PlacePiece(5, 3, Catalog("Water"));
  FMap.PlacePiece(3, 2, Catalog("empty"));  // lower-case: a name like any other
  FMap.PlacePiece(5, 3, Catalog("Tree"));
  FMap.SetStartPosition(0, {1, 2});
  FMap.SetStartPosition(2, {7, 12});
  FMap.SetStartPosition(3, {-3, 0});
  TUnit u("U");
  FMap.PlacePiece(2, 2, &u);
  SaveMapToFile(FMap, "Two Rivers", File("m.gamemap"));

  std::string name;
  const std::unique_ptr<TGameMap> loaded = LoadMapForEditor(File("m.gamemap"), *GameHost().Project, name);
  EXPECT_EQ(name, "Two Rivers");
  EXPECT_TRUE(loaded->ShowGrid());
  EXPECT_EQ(loaded->Width(), 6);
  EXPECT_EQ(loaded->Height(), 4);
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 4; ++y) {
      // Equal pointers are expected, not just equal names, since the loader places the catalogue's
      // own pieces.
      EXPECT_EQ(loaded->TileAt(x, y), FMap.TileAt(x, y)) << x << "," << y;
      EXPECT_EQ(loaded->ObjectAt(x, y), FMap.ObjectAt(x, y)) << x << "," << y;
      EXPECT_EQ(loaded->UnitAt(x, y), nullptr);
    }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(loaded->StartPosition(i), FMap.StartPosition(i));

  // The game's load fills the existing map and leaves its grid flag alone.
  TGameMap game;
  // A new map has its grid switched off, whereas the editor's loader above switches it on.
  LoadMapForGame(game, File("m.gamemap"), *GameHost().Project);
  EXPECT_FALSE(game.ShowGrid());
  EXPECT_EQ(game.TileAt(5, 3), Catalog("Water"));
  EXPECT_EQ(game.ObjectAt(5, 3), Catalog("Tree"));
  EXPECT_EQ(game.StartPosition(2), (TMapPoint{7, 12}));
}

TEST_F(MapFileTest, MissingKeysTakeTheirDefaults) {
  Write("bare.gamemap", Xml("<Other>1</Other>"));
  std::string name;
  auto map = LoadMapForEditor(File("bare.gamemap"), *GameHost().Project, name);
  EXPECT_EQ(name, "New Map");
  EXPECT_EQ(map->Width(), 8);
  EXPECT_EQ(map->Height(), 8);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(map->StartPosition(i), (TMapPoint{0, 0}));
  EXPECT_EQ(map->TileAt(0, 0), nullptr);

  // A width that is no integer is the default too; unknown names and "Empty" leave cells empty.
  Write("odd.gamemap", Xml("<Info><Width>wide</Width><Height>2</Height></Info>"
                           "<Tiles><Loc_0_0>Lava</Loc_0_0><Loc_1_0>Empty</Loc_1_0><Loc_2_0>grass</Loc_2_0>"
                           "<Loc_3_1>empty</Loc_3_1></Tiles><Objects><Loc_0_1>Grass</Loc_0_1></Objects>"));
  map = LoadMapForEditor(File("odd.gamemap"), *GameHost().Project, name);
  EXPECT_EQ(map->Width(), 8);
  EXPECT_EQ(map->Height(), 2);
  EXPECT_EQ(map->TileAt(0, 0), nullptr);
  // "Empty" has to be recognised before the catalogue is asked: the look-up ignores case and would
  // otherwise put the tile "empty" here.
  EXPECT_EQ(map->TileAt(1, 0), nullptr);
  EXPECT_EQ(map->TileAt(2, 0), Catalog("Grass"));  // catalog look-up ignores case
  EXPECT_EQ(map->TileAt(3, 1), Catalog("empty"));
  EXPECT_EQ(map->ObjectAt(0, 1), nullptr);  // a tile's name in the object layer
}

TEST_F(MapFileTest, BadStartPositionsStopTheLoad) {
  // The value is split at its first semicolon, so "4;5;6" complains about "5;6", and a value
  // without one is reported whole, even a plain "7". Each half must be an optional single sign
  // followed by digits, without spaces, and must fit the integer type.
  const struct {
    const char* Value;
    const char* Message;
  } cases[] = {
      {"7", "'7' is not a valid integer value"},
      {"x;4", "'x' is not a valid integer value"},
      {"4;", "'' is not a valid integer value"},
      {"4;5;6", "'5;6' is not a valid integer value"},
      {" 4;5", "' 4' is not a valid integer value"},
      {"4;99999999999", "'99999999999' is not a valid integer value"},
      {"-;1", "'-' is not a valid integer value"},
      {"+-5;1", "'+-5' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    Write("bad.gamemap", Xml(std::string("<Info><Width>3</Width><Height>3</Height><StartPos0>1;1</StartPos0>"
                                         "<StartPos1>") + c.Value +
                             "</StartPos1></Info><Tiles><Loc_0_0>Grass</Loc_0_0></Tiles>"));
    TGameMap game;
    try {
      LoadMapForGame(game, File("bad.gamemap"), *GameHost().Project);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      // The message names the key and the file ahead of the faulty text, so a user can find the
      // entry to correct.
      EXPECT_EQ(e.Message(), "Info.StartPos1 in " + File("bad.gamemap") + ": " + c.Message);
    }
    // Read so far: the size and the first start cell; the cells stay empty.
    EXPECT_EQ(game.Width(), 3);
    EXPECT_EQ(game.StartPosition(0), (TMapPoint{1, 1}));
    EXPECT_EQ(game.TileAt(0, 0), nullptr);
  }
  Write("signs.gamemap", Xml("<Info><StartPos0>-4;+5</StartPos0></Info>"));
  TGameMap game;
  LoadMapForGame(game, File("signs.gamemap"), *GameHost().Project);
  EXPECT_EQ(game.StartPosition(0), (TMapPoint{-4, 5}));
}

// The size is checked before the map is touched, so a refused file leaves the current map as it
// was.
TEST_F(MapFileTest, SizesOutsideTheGridLimitsAreRefusedBeforeAnythingChanges) {
  FMap.SetSize(3, 3);
  FMap.PlacePiece(1, 1, Catalog("Grass"));
  // One below the lower limit, one above the upper limit, and a hexadecimal number far beyond
  // both. The last one is refused as a size and does not fall back to the default of 8 the way
  // "wide" does.
  for (const char* size : {"<Width>-1</Width>", "<Height>256</Height>", "<Width>0x7fffffffffff</Width>"}) {
    SCOPED_TRACE(size);
    Write("huge.gamemap", Xml(std::string("<Info>") + size + "</Info>"));
    EXPECT_THROW(LoadMapForGame(FMap, File("huge.gamemap"), *GameHost().Project), EFormatError);
    EXPECT_EQ(FMap.Width(), 3);
    EXPECT_EQ(FMap.TileAt(1, 1), Catalog("Grass"));
  }
  // Both limits are themselves allowed, and a map without any columns is a valid result.
  Write("flat.gamemap", Xml("<Info><Width>0</Width><Height>255</Height></Info>"));
  LoadMapForGame(FMap, File("flat.gamemap"), *GameHost().Project);
  EXPECT_EQ(FMap.Width(), 0);
  EXPECT_EQ(FMap.Height(), 255);
}

// Parse errors and absent files are both passed on as exceptions, and the caller's name is
// assigned only when the load succeeds.
TEST_F(MapFileTest, UnreadableFilesReachTheCaller) {
  Write("broken.gamemap", "<Config><Info>");
  std::string name = "kept";
  EXPECT_THROW(LoadMapForEditor(File("broken.gamemap"), *GameHost().Project, name), Exception);
  EXPECT_EQ(name, "kept");
  EXPECT_THROW(LoadMapForGame(FMap, File("missing.gamemap"), *GameHost().Project), Exception);
}

}  // namespace
