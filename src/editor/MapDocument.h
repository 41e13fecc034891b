#pragma once
// The map page's map and everything the page keeps about it: its display name, the file it was
// loaded from or saved to, the unit clones placed on it, and the undo history of its edits. No
// widgets: the page shows it, tests drive it directly.
#include <functional>
#include <memory>
#include <vector>
#include <string>
#include <unordered_map>

#include <QObject>
#include <QRect>
#include <QUndoStack>

#include "MapEdit.h"

class TMapPiece;

class TMapDocument : public QObject {
  Q_OBJECT
public:
  explicit TMapDocument(QObject* Parent = nullptr);
  ~TMapDocument() override;

  TGameMap& Map() const { return *FMap; }
  const std::string& Name() const { return FName; }
  // The file "Save Map" writes to; empty until the map was loaded or saved under a name.
  const std::string& FileName() const { return FFileName; }
  QUndoStack& UndoStack() { return FUndoStack; }
  // Unsaved edits exist (undoing back to the saved state clears it again).
  bool Modified() const { return !FUndoStack.isClean() || FRestored; }
  // Counts every change of the map's content; the recovery copy is rewritten when it moves.
  int Revision() const { return FRevision; }
  int PlacedUnitCount() const { return static_cast<int>(FUnits.size()); }

  TCellContent Cell(int X, int Y) const;
  TMapProps Props() const;

  // An edit in progress: each cell change is applied at once (painting shows as the mouse moves) and
  // the whole becomes one undo step at EndEdit. RevertEdit takes the cells back, keeping the edit open.
  void BeginEdit(const std::string& Text);
  bool Editing() const { return FPending.has_value(); }
  void EditCell(int X, int Y, const TCellContent& After);
  void RevertEdit();
  void EndEdit();

  // A new clone of a unit piece, owned by the page (nullptr when the piece is no unit).
  std::shared_ptr<TUnit> NewUnit(const TMapPiece& Piece);

  // One-step edits.
  // A unit piece places a new clone of itself; tiles and objects place the catalog piece.
  void PlacePiece(int X, int Y, const TMapPiece& Piece);
  void ClearCell(int X, int Y);
  void SetStartPosition(int Index, TMapPoint Cell);
  void Resize(int Width, int Height);
  void Rename(const std::string& Name);
  // An empty map of that size, start positions 0;0, named "New Map", saved nowhere yet.
  void NewMap(int Width, int Height);

  // An empty 8 x 8 map named "New Map" with no history (another project's catalogs come).
  void Reset();
  // Every clone the page still owns, on the map or kept by the history.
  void ForEachUnit(const std::function<void(TUnit&)>& Action);

  // Replaces the map with the file's (the previous map stays when the load fails); the history
  // starts again. Unknown receives the piece names the catalogs lack.
  void Load(const std::string& FileName, TMapUnknownNames* Unknown = nullptr);
  // Saves under the name (its extension made ".gamemap"); the map counts as saved from here.
  void SaveAs(const std::string& FileName);
  // A map read back from a recovery copy: unsaved, remembering the file it belongs to.
  void Restore(const std::string& RecoveryFile, const std::string& FileName);

  // Used by the undo command.
  void Apply(const TMapEdit& Edit, bool Forward);

signals:
  // Cells, start positions or the name changed. Cells: the rectangle of cells holding every change when
  // only cells changed, else a null rectangle (anything may look different).
  void Changed(const QRect& Cells);
  // The map was replaced or resized: scroll ranges and spin boxes follow.
  void Reshaped();
  void ModifiedChanged(bool Modified);

private:
  void SetCellContent(int X, int Y, const TCellContent& Content);
  void ApplyProps(const TMapProps& Props);
  void Push(TMapEdit Edit);
  void Replace(std::unique_ptr<TGameMap> Map, const std::string& Name, const std::string& FileName);
  TMapPiece* Catalog(bool Tile, const std::string& Name) const;

  std::unique_ptr<TGameMap> FMap;
  std::string FName = "New Map";
  std::string FFileName;
  // The clones on the map, by address; history holds the ones taken off it.
  std::unordered_map<const TUnit*, std::shared_ptr<TUnit>> FUnits;
  std::vector<std::weak_ptr<TUnit>> FClones;  // every clone made, alive or not
  QUndoStack FUndoStack;
  std::optional<TMapEdit> FPending;
  std::unordered_map<int, size_t> FPendingIndex;  // cell -> its change in FPending
  bool FRestored = false;
  int FRevision = 0;
};
