#pragma once
// The entries of a piece browser's list: one per piece, captioned by its name, carrying the catalog
// piece itself. Thumbnails are made when the view first asks for an entry's picture, so a catalog of
// thousands of pieces fills the list at once and only visible entries cost a cut-out.
#include <functional>
#include <vector>

#include <QAbstractListModel>
#include <QSize>

class TDataMod;
class TMapPiece;

class TPieceListModel : public QAbstractListModel {
public:
  // PieceRole gives the entry's TMapPiece* (as a pointer-sized integer).
  static constexpr int PieceRole = Qt::UserRole + 1;

  // MakeThumbnails gives a piece its thumbnails in the data module when it has none yet.
  TPieceListModel(TDataMod& ADataMod, std::function<void(TMapPiece&)> AMakeThumbnails, QObject* AParent);

  void SetPieces(std::vector<TMapPiece*> APieces);
  void Clear() { SetPieces({}); }
  // Takes the entry of a piece about to be freed out of the list.
  void RemovePiece(const TMapPiece* APiece);
  // The side of the pictures the view shows: 16, 32 or 64.
  void SetIconSize(int ASize);
  // The size every entry claims (none when invalid). Views measure entries by asking for their
  // picture; a fixed size lets a view lay out thousands of entries without making their thumbnails.
  void SetItemSize(QSize ASize) { FItemSize = ASize; }

  TMapPiece* Piece(int ARow) const;
  int RowOf(const TMapPiece* APiece) const;
  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& AIndex, int ARole) const override;

private:
  TDataMod& FDataMod;
  std::function<void(TMapPiece&)> FMakeThumbnails;
  std::vector<TMapPiece*> FPieces;  // not owned: the catalogs own them
  int FIconSize = 32;
  QSize FItemSize;
};
