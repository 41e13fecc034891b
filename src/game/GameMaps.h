#pragma once
// The battlefield: a grid of cells holding a tile, an object and a unit each, the four player start
// positions, the players and teams of a running game, the message log, the view state (viewport,
// zoom, scroll position) and the map file.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Format.h"
#include "GameBase.h"

class TMapTile;
class TMapObject;
class TUnit;
class TPlayer;
class TTeam;
class TPlayerList;
class TTeamList;
class TPlanMaker;
class TConfig;
class TGameProject;
class TGameMap;
class TKitImage;
class TKitFont;
class TKitSpriteBatch;

struct TMapPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TMapPoint&) const = default;
};

// The cells the renderer draws for the current view, and the pixel offset of the first one.
struct TVisibleRange {
  int FirstCol = 0, FirstRow = 0;
  int LastCol = -1, LastRow = -1;  // inclusive; below the first when nothing is visible
  int OffX = 0, OffY = 0;
};

// One layer of cell references, indexed [X][Y]. It never owns what it references; it counts the
// cells holding each piece, so asking whether a piece is on the layer costs no pass over the grid.
template <class T>
class TMapLayer {
public:
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Contains(int X, int Y) const { return X >= 0 && Y >= 0 && X < FWidth && Y < FHeight; }
  T* At(int X, int Y) const { return Contains(X, Y) ? FCells[Index(X, Y)] : nullptr; }
  void Set(int X, int Y, T* Value) {
    if (!Contains(X, Y)) return;
    T*& cell = FCells[Index(X, Y)];
    if (cell == Value) return;
    Release(cell);
    cell = Value;
    if (Value) ++FHeld[Value];
  }
  // Cells inside both sizes keep their references; new cells are empty.
  void Resize(int AWidth, int AHeight) {
    std::vector<T*> cells(static_cast<size_t>(AWidth) * static_cast<size_t>(AHeight), nullptr);
    FHeld.clear();
    for (int x = 0; x < std::min(FWidth, AWidth); ++x)
      for (int y = 0; y < std::min(FHeight, AHeight); ++y) {
        T* value = FCells[Index(x, y)];
        cells[static_cast<size_t>(x) * AHeight + y] = value;
        if (value) ++FHeld[value];
      }
    FCells = std::move(cells);
    FWidth = AWidth;
    FHeight = AHeight;
  }
  bool Holds(const TMapPiece* Piece) const { return FHeld.count(Piece) > 0; }
  // Empties every cell holding one of the pieces, in one pass, and only when one of them is here.
  template <class TSet>
  void Forget(const TSet& Pieces) {
    if (std::none_of(Pieces.begin(), Pieces.end(), [this](const TMapPiece* p) { return Holds(p); })) return;
    for (T*& cell : FCells)
      if (cell && Pieces.count(cell)) {
        Release(cell);
        cell = nullptr;
      }
  }

private:
  size_t Index(int X, int Y) const { return static_cast<size_t>(X) * FHeight + Y; }
  void Release(const TMapPiece* Piece) {
    if (!Piece) return;
    auto held = FHeld.find(Piece);
    if (held != FHeld.end() && --held->second == 0) FHeld.erase(held);
  }
  std::vector<T*> FCells;  // column after column
  std::unordered_map<const TMapPiece*, int> FHeld;  // cells per piece, for pieces on the layer
  int FWidth = 0;
  int FHeight = 0;
};

// The in-game mouse cursor chosen from the plan under the mouse.
class TMapCursor {
public:
  explicit TMapCursor(TGameMap* AMap) : FMap(AMap) {}

  // The eleven cursor pictures, from the image manager.
  void LoadImages();
  // Chooses the cursor for a mouse position and the unit the current player commands (nullptr when
  // none), from the plan the map's plan maker holds.
  void Update(int ScreenX, int ScreenY, TUnit* AUnit);
  // nullptr: no special cursor (also once the image manager has freed the pictures).
  TKitImage* Image() const;

private:
  TKitImage* FImage = nullptr;
  uint64_t FImagesGeneration = 0;
  TGameMap* FMap;
  TKitImage *FCurGo = nullptr, *FCurGoFar = nullptr, *FCurFly = nullptr, *FCurFlyFar = nullptr;
  TKitImage *FCurSword = nullptr, *FCurSwordFar = nullptr, *FCurBow = nullptr, *FCurBowFar = nullptr;
  TKitImage *FCurSpell = nullptr, *FCurSpellFar = nullptr, *FCurSwitch = nullptr;
};

class TGameMap {
public:
  TGameMap();
  ~TGameMap();
  TGameMap(const TGameMap&) = delete;
  TGameMap& operator=(const TGameMap&) = delete;

  // The largest width or height a map may have; files asking for more are refused.
  static constexpr int MaxSize = 255;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

  // Clear, then resizes the three layers keeping the cells inside both sizes; zoom 2, viewport
  // 0, 0, 512 x 384, scrolled to the top left. A side outside 0..MaxSize raises EListError and
  // changes nothing.
  void SetSize(int AWidth, int AHeight);
  // Clears the plan, the size (the layers keep their storage), the game-over state, the players
  // and teams (their units leave the unit layer before they are freed) and the current player.
  void Clear();

  // Cell access; nullptr for an empty cell and for any cell outside the grid.
  TMapTile* TileAt(int X, int Y) const { return X < FWidth && Y < FHeight ? FTiles.At(X, Y) : nullptr; }
  TMapObject* ObjectAt(int X, int Y) const { return X < FWidth && Y < FHeight ? FObjects.At(X, Y) : nullptr; }
  TUnit* UnitAt(int X, int Y) const { return X < FWidth && Y < FHeight ? FUnits.At(X, Y) : nullptr; }
  // The unit under a screen point, or nullptr when the point is not on the map.
  TUnit* UnitAtScreen(int ScreenX, int ScreenY) const;

  // Puts the piece into the layer of its class and gives it the coordinates; a unit leaves its old
  // cell first. Outside the grid nothing is written (a unit still leaves its old cell).
  void PlacePiece(int X, int Y, TMapPiece* Piece);
  // Empties the unit cell at the unit's coordinates if, and only if, it holds this unit; a player
  // commanding the unit forgets it.
  void RemoveUnit(TUnit* AUnit);
  // Empties layers of one cell by exact class: nullptr or TMapPiece all three, a unit class the
  // unit, TMapTile the tile, TMapObject the object, any other class nothing.
  void ClearCell(int X, int Y, TMapPieceClass PieceClass);

  // Every live map forgets pieces about to be freed: the cells holding them become empty. (Players
  // are left alone: this also runs while a map frees its players' units.) One pass over each map that holds any of them, none over the
  // others, so freeing a whole catalog stays cheap.
  static void ForgetPieces(const std::unordered_set<const TMapPiece*>& Pieces);
  static void ForgetPiece(const TMapPiece* Piece) { ForgetPieces({Piece}); }

  // Start cells of players 1..4 at indices 0..3; unbounded and kept through a resize.
  TMapPoint StartPosition(int Index) const;
  void SetStartPosition(int Index, TMapPoint Value);

  TPlayerList& Players() const { return *FPlayers; }
  TTeamList& Teams() const { return *FTeams; }
  TPlayer* CurrentPlayer() const { return FCurrentPlayer; }
  void SetCurrentPlayer(TPlayer* Value) { FCurrentPlayer = Value; }

  // Calls OnNextTurn on every unit of the unit layer, column by column.
  void NextTurn(int TurnNumber);
  // Over when exactly one team still has a unit; stays over until Clear.
  bool CheckGameOver();
  bool GameOver() const { return FGameOver; }
  TTeam* Winner() const { return FWinner; }

  // Formats the line with Format and appends it to the log, which only grows.
  template <class... Args>
  void AddMessage(std::string_view Fmt, const Args&... args) {
    FMessages.push_back(Format(Fmt, args...));
  }
  const std::vector<std::string>& Messages() const { return FMessages; }

  TPlanMaker& PlanMaker() const { return *FPlanMaker; }

  bool ShowGrid() const { return FShowGrid; }
  void SetShowGrid(bool Value) { FShowGrid = Value; }

  // View state.
  int Zoom() const { return FZoom; }
  // Clamps to 1..3 and keeps the map point at the viewport's top-left.
  void SetZoom(int Value);
  // Cell size in screen pixels: 32, 64, 128 for zoom 1, 2, 3.
  int TileSize() const { return TileSizeOf(FZoom); }
  static int TileSizeOf(int AZoom);
  int ViewLeft() const { return FViewLeft; }
  int ViewTop() const { return FViewTop; }
  int ViewWidth() const { return FViewWidth; }
  int ViewHeight() const { return FViewHeight; }
  int MapX() const { return FMapX; }
  int MapY() const { return FMapY; }
  // Stores the viewport; the scroll position is not re-clamped.
  void SetViewport(int Left, int Top, int AWidth, int AHeight);
  // Sets the scroll position, clamped so the map never scrolls past its right or bottom edge.
  void ScrollTo(int X, int Y);
  // Scrolls the cell's centre to the viewport's centre as far as the clamp allows.
  void CenterOn(int CellX, int CellY);
  // The cell under a screen point; false (cell -1, -1) outside the viewport, false with the
  // computed cell when the point is in the viewport but beyond the map.
  bool ScreenToCell(int ScreenX, int ScreenY, int& CellX, int& CellY) const;
  // Fully: the cell lies inside the view, edges included; else it overlaps or touches the view.
  bool IsCellVisible(int CellX, int CellY, bool Fully) const;
  // The cells to draw: never beyond the last column and row.
  TVisibleRange VisibleRange() const;
  // Top-left screen position of a cell for the given range; also for cells outside it.
  TMapPoint CellScreenPos(const TVisibleRange& Range, int CellX, int CellY) const;

  // Drawing (GameMapsRender.cpp). LoadImages needs the font "Interface\Segoe16.phfnt" in the
  // interface fonts; without it, it raises "Font Interface\Segoe16.phfnt not found " and keeps the
  // images loaded before. It also loads the cursor's pictures.
  void LoadImages();
  // One frame into the viewport of the current kit context; FrameTime is not used. Images and the
  // font that are not loaded (or were freed since) are skipped.
  void Render(float FrameTime);
  // Every sprite of the last frame lay inside its cell, so a change to a cell shows within the cell
  // (true before the first frame).
  bool LastFrameInCells() const;
  // Whether a frame now would cover every pixel of the viewport with opaque tiles (the view within the
  // map, every visible cell's tile picture opaque and covering its cell): nothing under them shows.
  bool TilesCoverViewport() const;
  TMapCursor& Cursor() const { return *FCursor; }

private:
  struct TFrame;
  void RenderCells(const TVisibleRange& Range, TFrame& Frame) const;
  void RenderPlan(const TVisibleRange& Range, TFrame& Frame) const;
  void RenderGrid(const TVisibleRange& Range) const;
  void RenderStartPositions(const TVisibleRange& Range, TFrame& Frame) const;

  void Forget(const std::unordered_set<const TMapPiece*>& Pieces);

  int FWidth = 0;
  int FHeight = 0;
  int FZoom = 2;
  int FViewLeft = 0, FViewTop = 0, FViewWidth = 0, FViewHeight = 0;
  int FMapX = 0, FMapY = 0;
  TMapLayer<TMapObject> FObjects;
  TMapLayer<TMapTile> FTiles;
  TMapLayer<TUnit> FUnits;
  std::unique_ptr<TPlayerList> FPlayers;
  std::unique_ptr<TTeamList> FTeams;
  TPlayer* FCurrentPlayer = nullptr;
  std::unique_ptr<TPlanMaker> FPlanMaker;
  bool FGameOver = false;
  TTeam* FWinner = nullptr;
  std::vector<std::string> FMessages;
  bool FShowGrid = false;
  TMapPoint FStartPositions[4];
  std::unique_ptr<TMapCursor> FCursor;
  // Owned by the image manager and the interface fonts; valid while their generations are these.
  TKitImage *FMarkMove = nullptr, *FMarkMoveFar = nullptr, *FMarkAttack = nullptr, *FMarkAlly = nullptr;
  TKitImage *FUnitImage = nullptr, *FStartPosImage = nullptr;
  TKitFont* FFont = nullptr;
  uint64_t FImagesGeneration = 0, FFontsGeneration = 0;
  std::shared_ptr<TFrame> FFrame;  // memory reused from frame to frame (made by the first Render)
};

// The map file: a configuration tree written as XML, whatever the file's extension.
// Where the editor saves a map chosen as AFileName: the name itself when its extension is exactly
// "gamemap", else the name with its extension replaced by (or extended with) ".gamemap".
std::string MapFileName(const std::string& AFileName);
// Writes the map and its display name; returns the file name actually written.
std::string SaveMapToFile(const TGameMap& AMap, const std::string& AMapName, const std::string& AFileName);
// Piece names a map file holds that the project's catalogs lack, with the cells naming each.
struct TMapUnknownNames {
  std::map<std::string, int> Tiles;
  std::map<std::string, int> Objects;
  bool Empty() const { return Tiles.empty() && Objects.empty(); }
};
// The editor's load: a new map holding the file, with the grid shown; AMapName receives "Info.Name".
// Tiles and objects are looked up in AProject's catalogs; a name they do not hold leaves the cell empty
// and is counted in Unknown when given.
std::unique_ptr<TGameMap> LoadMapForEditor(const std::string& AFileName, const TGameProject& AProject,
                                           std::string& AMapName, TMapUnknownNames* Unknown = nullptr);
// The game's load into an existing map (the host's map): size, start positions, tiles, objects.
void LoadMapForGame(TGameMap& AMap, const std::string& AFileName, const TGameProject& AProject);
// Both loads read the tree through this: size checked before anything is allocated, then start
// positions, tiles and objects. A start position that is not "X;Y" raises EConvertError
// "<key>[ in <AFileName>]: '%s' is not a valid integer value" and leaves the cells not yet read empty.
void LoadMapFromConfig(TGameMap& AMap, const TConfig& AConfig, const TGameProject& AProject,
                       TMapUnknownNames* Unknown = nullptr, const std::string& AFileName = {});
// The tree the editor saves (exposed for the benchmark and the tool).
void SaveMapToConfig(const TGameMap& AMap, const std::string& AMapName, TConfig& AConfig);
