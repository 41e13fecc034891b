/*
 * Turns each change of the map into a TMapEdit that holds its state before and after, so undo and
 * redo can replay it in either direction. One-step edits are built whole and go through Push,
 * which applies them and then stores them. Live edits run from BeginEdit through EditCell to
 * EndEdit, with cells applied on the way. Undo and redo come back through Apply. Loading,
 * restoring and resetting go through Replace, which drops the history. Units are shared between
 * FUnits, for those on the map, and the edits that mention them.
 */
#include "MapDocument.h"

#include <algorithm>

#include "Configs.h"
#include "Errors.h"
#include "Format.h"
#include "GameHost.h"
#include "GameProjects.h"
#include "GameUnits.h"
#include "MapEditCommand.h"

namespace {
// The map page keeps no limit on what a long session may undo, but a bound keeps memory in check.
constexpr int UndoLimit = 500;

// Refused before any edit starts, so a bad size never leaves an edit half applied.
void CheckSize(int Width, int Height) {
  if (Width < 0 || Height < 0 || Width > TGameMap::MaxSize || Height > TGameMap::MaxSize)
    throw EListError(Format("Invalid map size %d x %d (each side 0 to %d)", Width, Height, TGameMap::MaxSize));
}

// The smallest rectangle of cells holding every changed cell (a null one for none).
QRect CellBounds(const std::vector<TCellChange>& Cells) {
  QRect bounds;
  // A null rectangle adds nothing to a union, so the first cell sets the bounds. Cells (2,3) and
  // (5,4) give x 2, y 3, width 4, height 2.
  for (const TCellChange& change : Cells) bounds |= QRect(change.X, change.Y, 1, 1);
  return bounds;
}

// Ownership leaves the unique_ptr only after the cast has succeeded; a clone that is no unit is
// destroyed on return.
std::shared_ptr<TUnit> CloneUnit(const TMapPiece& Piece) {
  std::unique_ptr<TMapPiece> copy = Clone(Piece);
  auto* unit = dynamic_cast<TUnit*>(copy.get());
  if (!unit) return nullptr;
  copy.release();
  return std::shared_ptr<TUnit>(unit);
}
}  // namespace

TMapDocument::TMapDocument(QObject* Parent) : QObject(Parent), FMap(std::make_unique<TGameMap>()) {
  FMap->SetShowGrid(true);
  FMap->SetSize(8, 8);
  // Qt accepts an undo limit only while the stack is empty, so it is set before the first push.
  FUndoStack.setUndoLimit(UndoLimit);
  // Passes on Modified() rather than the stack's own flag, because a restored map counts as
  // unsaved even with a clean stack.
  connect(&FUndoStack, &QUndoStack::cleanChanged, this, [this] { emit ModifiedChanged(Modified()); });
}

TMapDocument::~TMapDocument() {
  // Clearing the history below changes the clean state; whoever listens may be half destroyed.
  blockSignals(true);
  // The history holds units; they leave the map before the map goes.
  FUndoStack.clear();
  FUnits.clear();
}

TCellContent TMapDocument::Cell(int X, int Y) const {
  TCellContent content;
  if (const TMapPiece* tile = FMap->TileAt(X, Y)) content.Tile = tile->Name();
  if (const TMapPiece* object = FMap->ObjectAt(X, Y)) content.Object = object->Name();
  if (const TUnit* unit = FMap->UnitAt(X, Y)) {
    // The map knows units by raw pointer only; the lookup finds the shared owner, so a cell
    // content taken here keeps its unit alive.
    auto it = FUnits.find(unit);
    if (it != FUnits.end()) content.Unit = it->second;
  }
  return content;
}

TMapProps TMapDocument::Props() const {
  TMapProps props;
  props.Width = FMap->Width();
  props.Height = FMap->Height();
  for (int i = 0; i < 4; ++i) props.StartPositions[i] = FMap->StartPosition(i);
  props.Name = FName;
  return props;
}

TMapPiece* TMapDocument::Catalog(bool Tile, const std::string& Name) const {
  if (Name.empty()) return nullptr;
  return (Tile ? GameHost().Project->Tiles() : GameHost().Project->Objects()).Objects(Name);
}

// Sets all three layers of a cell; an empty name or a null unit clears its layer. It records
// nothing, so callers must have the old content saved already.
void TMapDocument::SetCellContent(int X, int Y, const TCellContent& Content) {
  TGameMap& map = *FMap;
  if (TMapPiece* tile = Catalog(true, Content.Tile))
    map.PlacePiece(X, Y, tile);
  else
    map.ClearCell(X, Y, TMapTile::ClassInfo());
  if (TMapPiece* object = Catalog(false, Content.Object))
    map.PlacePiece(X, Y, object);
  else
    map.ClearCell(X, Y, TMapObject::ClassInfo());
  TUnit* old = map.UnitAt(X, Y);
  if (old == Content.Unit.get()) return;
  if (old) {
    // Off the map first: the erase may drop the last owner and destroy the unit while the map
    // still pointed to it.
    map.RemoveUnit(old);
    FUnits.erase(old);
  }
  if (Content.Unit) {
    map.PlacePiece(X, Y, Content.Unit.get());
    FUnits[Content.Unit.get()] = Content.Unit;
  }
}

void TMapDocument::ApplyProps(const TMapProps& Props) {
  // A resize resets the map's view, so edits that leave the size alone must not trigger one.
  if (Props.Width != FMap->Width() || Props.Height != FMap->Height()) {
    // Cells beyond the new size were emptied by the edit itself, so no clone is left behind unseen.
    FMap->SetSize(Props.Width, Props.Height);
  }
  for (int i = 0; i < 4; ++i) FMap->SetStartPosition(i, Props.StartPositions[i]);
  FName = Props.Name;
}

void TMapDocument::Apply(const TMapEdit& Edit, bool Forward) {
  const bool reshaped = Edit.Before.Width != Edit.After.Width || Edit.Before.Height != Edit.After.Height;
  // Cells change while the map has its larger size. Shrinking from 10 to 8 empties cell (9,9)
  // before the size drops; undo grows the map back first and then refills that cell.
  if (Forward) {
    for (const TCellChange& change : Edit.Cells) SetCellContent(change.X, change.Y, change.After);
    ApplyProps(Edit.After);
    if (Edit.FileName) FFileName = Edit.FileName->second;
  } else {
    ApplyProps(Edit.Before);
    for (auto it = Edit.Cells.rbegin(); it != Edit.Cells.rend(); ++it) SetCellContent(it->X, it->Y, it->Before);
    if (Edit.FileName) FFileName = Edit.FileName->first;
  }
  ++FRevision;
  if (reshaped) emit Reshaped();
  // With equal props only cells changed and their bounds are enough; otherwise the null rectangle
  // asks for a full redraw.
  emit Changed(Edit.Before == Edit.After ? CellBounds(Edit.Cells) : QRect());
}

// For edits built whole before anything is touched. An edit without changes leaves no undo step.
// The command is pushed as already applied, so the redo that the stack runs on push does not apply
// it twice.
void TMapDocument::Push(TMapEdit Edit) {
  if (!Edit.Changes()) return;
  Apply(Edit, true);
  FUndoStack.push(new TMapEditCommand(*this, std::move(Edit), true));
}

// End an open edit before starting another: the pending one is overwritten here, and cells it
// already changed would have no undo step.
void TMapDocument::BeginEdit(const std::string& Text) {
  FPending = TMapEdit{};
  FPending->Text = Text;
  // Both sides start from the current props, so a cell edit compares equal there and is reported
  // by its cells alone.
  FPending->Before = FPending->After = Props();
  FPendingIndex.clear();
}

void TMapDocument::EditCell(int X, int Y, const TCellContent& After) {
  // Painting may run past the edge; cells outside the map are ignored. The bounds also keep the
  // index key unique, since Y stays below the factor that X is multiplied by.
  if (!FPending || X < 0 || Y < 0 || X >= FMap->Width() || Y >= FMap->Height()) return;
  // A cell met again in the same edit keeps its first before.
  const auto [it, added] = FPendingIndex.try_emplace(X * (TGameMap::MaxSize + 1) + Y, FPending->Cells.size());
  if (added)
    FPending->Cells.push_back({X, Y, Cell(X, Y), After});
  else
    FPending->Cells[it->second].After = After;
  // Must follow the recording above, which reads the old content from the map.
  SetCellContent(X, Y, After);
  ++FRevision;
  emit Changed(QRect(X, Y, 1, 1));
}

void TMapDocument::RevertEdit() {
  if (!FPending || FPending->Cells.empty()) return;
  for (auto it = FPending->Cells.rbegin(); it != FPending->Cells.rend(); ++it) SetCellContent(it->X, it->Y, it->Before);
  // Taken before the list is cleared, since the listeners need the area that just changed back.
  const QRect reverted = CellBounds(FPending->Cells);
  FPending->Cells.clear();
  FPendingIndex.clear();
  ++FRevision;
  emit Changed(reverted);
}

void TMapDocument::EndEdit() {
  if (!FPending) return;
  TMapEdit edit = std::move(*FPending);
  // Closed before the push, so listeners notified by the stack already see no edit in progress.
  FPending.reset();
  FPendingIndex.clear();
  // A cell painted and then painted back to its first content is no change. Units compare by
  // pointer, so a fresh clone of the same piece still counts as one.
  std::erase_if(edit.Cells, [](const TCellChange& c) { return c.Before == c.After; });
  if (edit.Changes()) FUndoStack.push(new TMapEditCommand(*this, std::move(edit), true));
}

std::shared_ptr<TUnit> TMapDocument::NewUnit(const TMapPiece& Piece) {
  std::shared_ptr<TUnit> unit = CloneUnit(Piece);
  if (!unit) return nullptr;
  // FClones holds weak pointers and keeps no unit alive; the dead entries are dropped here so the
  // list does not grow with every unit placed.
  std::erase_if(FClones, [](const std::weak_ptr<TUnit>& c) { return c.expired(); });
  FClones.push_back(unit);
  return unit;
}

void TMapDocument::PlacePiece(int X, int Y, const TMapPiece& Piece) {
  // Starting from the present content keeps the other layers: placing an object leaves the cell's
  // tile and unit as they are.
  TCellContent after = Cell(X, Y);
  if (Piece.ClassType()->InheritsFrom(TUnit::ClassInfo())) {
    after.Unit = NewUnit(Piece);
  } else if (Piece.ClassType()->InheritsFrom(TMapTile::ClassInfo())) {
    after.Tile = Piece.Name();
  } else if (Piece.ClassType()->InheritsFrom(TMapObject::ClassInfo())) {
    after.Object = Piece.Name();
  } else {
    return;
  }
  BeginEdit("Place " + Piece.Name());
  EditCell(X, Y, after);
  EndEdit();
}

void TMapDocument::ClearCell(int X, int Y) {
  BeginEdit("Clear Cell");
  EditCell(X, Y, {});
  EndEdit();
}

// Index counts from 0 and the menu text from 1. An index outside 0 to 3 makes at() throw before
// anything is applied.
void TMapDocument::SetStartPosition(int Index, TMapPoint Cell) {
  TMapEdit edit;
  edit.Text = "Set Start Position " + std::to_string(Index + 1);
  edit.Before = edit.After = Props();
  edit.After.StartPositions.at(Index) = Cell;
  Push(std::move(edit));
}

// Shrinking 8 x 8 to 4 x 4 visits the 48 cells with x or y of 4 and up and records those that hold
// something. Growing records no cells; the changed size alone is the edit.
void TMapDocument::Resize(int Width, int Height) {
  CheckSize(Width, Height);
  TMapEdit edit;
  edit.Text = "Resize Map";
  edit.Before = edit.After = Props();
  edit.After.Width = Width;
  edit.After.Height = Height;
  // The cells that fall away are emptied first, so undo brings them back.
  for (int x = 0; x < FMap->Width(); ++x)
    for (int y = 0; y < FMap->Height(); ++y)
      if (x >= Width || y >= Height) {
        TCellContent before = Cell(x, y);
        if (!before.Empty()) edit.Cells.push_back({x, y, std::move(before), {}});
      }
  Push(std::move(edit));
  // The map resets its view on every resize, even to the same size.
  emit Reshaped();
}

// The same name again makes no undo step, so callers need not compare first.
void TMapDocument::Rename(const std::string& Name) {
  TMapEdit edit;
  edit.Text = "Rename Map";
  edit.Before = edit.After = Props();
  edit.After.Name = Name;
  Push(std::move(edit));
}

void TMapDocument::NewMap(int Width, int Height) {
  CheckSize(Width, Height);
  TMapEdit edit;
  edit.Text = "New Map";
  edit.Before = Props();
  edit.After = TMapProps{Width, Height, {}, "New Map"};
  // Undo brings back the old path along with the old cells, so a later save goes to the file that
  // map came from.
  edit.FileName = std::pair{FFileName, std::string()};
  for (int x = 0; x < FMap->Width(); ++x)
    for (int y = 0; y < FMap->Height(); ++y) {
      TCellContent before = Cell(x, y);
      if (!before.Empty()) edit.Cells.push_back({x, y, std::move(before), {}});
    }
  Push(std::move(edit));
  // Nothing of an empty map can be lost: it starts out saved.
  FUndoStack.setClean();
  // Cleared after the stack was marked clean, so a signal sent by setClean may still have reported
  // a restored map as modified; the explicit signal below gives the final state.
  FRestored = false;
  emit Reshaped();
  emit ModifiedChanged(Modified());
}

// Takes over a finished, non-null map. This cannot be undone, and an edit in progress is dropped.
void TMapDocument::Replace(std::unique_ptr<TGameMap> Map, const std::string& Name, const std::string& FileName) {
  FPending.reset();
  FUndoStack.clear();
  // The units go while the old map still exists; the next line destroys it.
  FUnits.clear();
  FMap = std::move(Map);
  FMap->SetShowGrid(true);
  FName = Name;
  FFileName = FileName;
  FRestored = false;
  ++FRevision;
  emit Reshaped();
  emit Changed(QRect());
  emit ModifiedChanged(Modified());
}

void TMapDocument::Reset() {
  auto map = std::make_unique<TGameMap>();
  map->SetSize(8, 8);
  Replace(std::move(map), "New Map", "");
}

void TMapDocument::ForEachUnit(const std::function<void(TUnit&)>& Action) {
  // Action must not call NewUnit, which changes this list during the loop. The locked pointer
  // keeps each unit alive for its call.
  for (const std::weak_ptr<TUnit>& clone : FClones)
    if (std::shared_ptr<TUnit> unit = clone.lock()) Action(*unit);
}

void TMapDocument::Load(const std::string& FileName, TMapUnknownNames* Unknown) {
  std::string name;
  // Read into a local first: if this throws, the map, its history and its names are untouched.
  std::unique_ptr<TGameMap> map = LoadMapForEditor(FileName, *GameHost().Project, name, Unknown);
  Replace(std::move(map), name, FileName);
}

void TMapDocument::SaveAs(const std::string& FileName) {
  // A failed save throws here, before the path or the clean state changes.
  FFileName = SaveMapToFile(*FMap, FName, FileName);
  FRestored = false;
  FUndoStack.setClean();
  // Sent explicitly because the stack stays silent when it was clean already, as with a restored
  // map that was not edited.
  emit ModifiedChanged(Modified());
}

void TMapDocument::Restore(const std::string& RecoveryFile, const std::string& FileName) {
  std::string name;
  std::unique_ptr<TGameMap> map = LoadMapForEditor(RecoveryFile, *GameHost().Project, name);
  Replace(std::move(map), name, FileName);
  // Set after Replace, which clears it and reports the map as unmodified; the signal below
  // corrects that.
  FRestored = true;
  emit ModifiedChanged(true);
}
