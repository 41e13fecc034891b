/*
 * Keeps the battlefield's cells in step with the pieces they refer to. The layers own nothing:
 * units belong to the players, so Clear empties their cells before freeing them, and a registry of
 * live maps lets ForgetPieces drop pieces about to be freed elsewhere. SetSize starts a map by
 * clearing the old game, PlacePiece and RemoveUnit then change the cells, and NextTurn and
 * CheckGameOver run over the units that remain.
 */
#include "GameMaps.h"

#include <algorithm>

#include "Errors.h"
#include "GamePlay.h"
#include "GameUnits.h"
#include "PlanMaker.h"

namespace {

// Every map alive, so a piece about to be freed can leave all of them.
std::vector<TGameMap*>& LiveMaps() {
  // Built by the first map's constructor, so it exists before a map with static lifetime is
  // complete and is destroyed after it.
  static std::vector<TGameMap*> maps;
  return maps;
}

}  // namespace

TGameMap::TGameMap()
    : FPlayers(std::make_unique<TPlayerList>(true, true, false)),
      FTeams(std::make_unique<TTeamList>(true, true, false)),
      FPlanMaker(std::make_unique<TPlanMaker>(*this)),
      FCursor(std::make_unique<TMapCursor>(this)) {
  LiveMaps().push_back(this);
}

TGameMap::~TGameMap() {
  // Units die with their players; none may stay behind in the unit layer.
  Clear();
  // The map stays registered through Clear, so a ForgetPieces call made while its units are freed
  // still reaches it; afterwards no call may find the dead pointer.
  std::erase(LiveMaps(), this);
}

void TGameMap::ForgetPieces(const std::unordered_set<const TMapPiece*>& Pieces) {
  if (Pieces.empty()) return;
  for (TGameMap* map : LiveMaps()) map->Forget(Pieces);
}

void TGameMap::Forget(const std::unordered_set<const TMapPiece*>& Pieces) {
  FTiles.Forget(Pieces);
  FObjects.Forget(Pieces);
  FUnits.Forget(Pieces);
}

void TGameMap::SetSize(int AWidth, int AHeight) {
  // Checked before Clear, so a refused size leaves the running game as it was.
  if (AWidth < 0 || AHeight < 0 || AWidth > MaxSize || AHeight > MaxSize)
    throw EListError(Format("Invalid map size %d x %d (each side 0 to %d)", AWidth, AHeight, MaxSize));
  Clear();
  FWidth = AWidth;
  FHeight = AHeight;
  FTiles.Resize(AWidth, AHeight);
  FObjects.Resize(AWidth, AHeight);
  FUnits.Resize(AWidth, AHeight);
  FPlanMaker->ResizeGraph();
  FZoom = 2;
  SetViewport(0, 0, 512, 384);
  // Comes last because the clamp depends on the map size, zoom and viewport set above.
  ScrollTo(0, 0);
}

void TGameMap::Clear() {
  FPlanMaker->Clear();
  FWidth = 0;
  FHeight = 0;
  FGameOver = false;
  FWinner = nullptr;
  FCurrentPlayer = nullptr;
  // The players own every unit of the game: take those units off the grid before they are freed,
  // so no cell keeps a reference to a freed unit.
  std::vector<const TUnit*> dying;
  for (TPlayer* player : *FPlayers) {
    player->RebuildUnits();
    for (TUnit* unit : player->Units()) dying.push_back(unit);
  }
  if (!dying.empty()) {
    std::sort(dying.begin(), dying.end());
    // Loops over the layer's own size, because FWidth and FHeight are already 0 and UnitAt would
    // report every cell empty.
    for (int x = 0; x < FUnits.Width(); ++x)
      for (int y = 0; y < FUnits.Height(); ++y)
        if (std::binary_search(dying.begin(), dying.end(), FUnits.At(x, y))) FUnits.Set(x, y, nullptr);
  }
  // Teams refer to players, so they go before the players are freed.
  FTeams->Clear();
  FPlayers->Clear();
}

TUnit* TGameMap::UnitAtScreen(int ScreenX, int ScreenY) const {
  int x = 0, y = 0;
  return ScreenToCell(ScreenX, ScreenY, x, y) ? UnitAt(x, y) : nullptr;
}

void TGameMap::PlacePiece(int X, int Y, TMapPiece* Piece) {
  if (!Piece) return;
  const bool inside = X >= 0 && Y >= 0 && X < FWidth && Y < FHeight;
  if (auto* tile = dynamic_cast<TMapTile*>(Piece)) {
    if (inside) FTiles.Set(X, Y, tile);
  } else if (auto* object = dynamic_cast<TMapObject*>(Piece)) {
    if (inside) FObjects.Set(X, Y, object);
  } else if (auto* unit = dynamic_cast<TUnit*>(Piece)) {
    // Only a cell that really holds this unit is emptied. A new unit has coordinates 0, 0 before
    // it is placed, and without the test it would push another unit off that cell.
    if (UnitAt(unit->X(), unit->Y()) == unit) FUnits.Set(unit->X(), unit->Y(), nullptr);
    if (inside) FUnits.Set(X, Y, unit);
  }
  // Stored even outside the grid. A tile or object may stand on many cells, so its coordinates
  // tell only the last placing.
  Piece->SetX(X);
  Piece->SetY(Y);
}

void TGameMap::RemoveUnit(TUnit* AUnit) {
  if (!AUnit) return;
  if (UnitAt(AUnit->X(), AUnit->Y()) == AUnit) FUnits.Set(AUnit->X(), AUnit->Y(), nullptr);
  // A unit taken off the map is commanded no more (it is usually about to be freed).
  for (TPlayer* player : *FPlayers)
    if (player->ActiveUnit() == AUnit) player->SetActiveUnit(nullptr);
}

void TGameMap::ClearCell(int X, int Y, TMapPieceClass PieceClass) {
  const bool all = !PieceClass || PieceClass == TMapPiece::ClassInfo();
  if (all || PieceClass == TMapTile::ClassInfo()) {
    // The map size is tested as well as the layer's, since after Clear the layer is still large
    // while the map is 0 x 0. Negative coordinates are turned away by Set.
    if (X < FWidth && Y < FHeight) FTiles.Set(X, Y, nullptr);
  }
  if (all || PieceClass == TMapObject::ClassInfo()) {
    if (X < FWidth && Y < FHeight) FObjects.Set(X, Y, nullptr);
  }
  // Any of these classes removes whatever unit is there: THero also clears a minion.
  if (all || PieceClass == TUnit::ClassInfo() || PieceClass == TMinion::ClassInfo() ||
      PieceClass == THero::ClassInfo()) {
    if (TUnit* unit = UnitAt(X, Y)) RemoveUnit(unit);
  }
}

TMapPoint TGameMap::StartPosition(int Index) const {
  if (Index < 0 || Index > 3) throw EListError(Format("List index out of bounds (%d)", Index));
  return FStartPositions[Index];
}

void TGameMap::SetStartPosition(int Index, TMapPoint Value) {
  if (Index < 0 || Index > 3) throw EListError(Format("List index out of bounds (%d)", Index));
  FStartPositions[Index] = Value;
}

// Cells are read as the pass reaches them, so a unit that OnNextTurn moved to a later cell would
// get a second call.
void TGameMap::NextTurn(int TurnNumber) {
  for (int x = 0; x < FWidth; ++x)
    for (int y = 0; y < FHeight; ++y)
      if (TUnit* unit = FUnits.At(x, y)) unit->OnNextTurn(TurnNumber);
}

bool TGameMap::CheckGameOver() {
  int count = 0;
  TTeam* remembered = nullptr;
  for (TTeam* team : *FTeams) {
    for (TPlayer* player : team->Players()) {
      player->RebuildUnits();
      if (player->Units().Count() > 0) {
        ++count;
        remembered = team;
        break;
      }
    }
  }
  // Teams with 2, 0 and 0 units give a count of 1 and a winner. With no units anywhere the count
  // is 0 and the state stays as it was.
  if (count == 1) {
    FGameOver = true;
    FWinner = remembered;
  }
  return FGameOver;
}
