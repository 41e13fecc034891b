// Browser entries, with thumbnails made on first display.
#include "PieceListModel.h"

#include <algorithm>

#include "DataUnit.h"
#include "GameBase.h"

// Keeps the browser's rows as plain pointers in FPieces and answers the view's questions about
// them by row number. SetPieces swaps the whole list and RemovePiece takes out one row, both
// between Qt's begin and end calls so that attached views stay in step. A picture asked for
// through data is made by the callback on first need, then fetched by class, icon size and
// thumbnail index.
TPieceListModel::TPieceListModel(TDataMod& ADataMod, std::function<void(TMapPiece&)> AMakeThumbnails,
                                 QObject* AParent)
    : QAbstractListModel(AParent), FDataMod(ADataMod), FMakeThumbnails(std::move(AMakeThumbnails)) {}

void TPieceListModel::SetPieces(std::vector<TMapPiece*> APieces) {
  beginResetModel();
  FPieces = std::move(APieces);
  endResetModel();
}

// An unlisted piece gives row -1 and changes nothing. The lookup compares addresses and reads
// nothing from the piece.
void TPieceListModel::RemovePiece(const TMapPiece* APiece) {
  const int row = RowOf(APiece);
  if (row < 0) return;
  beginRemoveRows(QModelIndex(), row, row);
  FPieces.erase(FPieces.begin() + row);
  endRemoveRows();
}

void TPieceListModel::SetIconSize(int ASize) {
  if (ASize == FIconSize) return;
  FIconSize = ASize;
  if (!FPieces.empty()) emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole});
}

TMapPiece* TPieceListModel::Piece(int ARow) const {
  return ARow >= 0 && ARow < rowCount() ? FPieces[static_cast<size_t>(ARow)] : nullptr;
}

int TPieceListModel::RowOf(const TMapPiece* APiece) const {
  const auto found = std::find(FPieces.begin(), FPieces.end(), APiece);
  return found == FPieces.end() ? -1 : static_cast<int>(found - FPieces.begin());
}

int TPieceListModel::rowCount(const QModelIndex& AParent) const {
  return AParent.isValid() ? 0 : static_cast<int>(FPieces.size());
}

QVariant TPieceListModel::data(const QModelIndex& AIndex, int ARole) const {
  TMapPiece* piece = Piece(AIndex.row());
  if (!piece) return {};
  switch (ARole) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return QString::fromStdString(piece->Name());
    case Qt::SizeHintRole:
      return FItemSize.isValid() ? QVariant(FItemSize) : QVariant();
    case PieceRole:
      return QVariant::fromValue(reinterpret_cast<quintptr>(piece));
    case Qt::DecorationRole: {
      // The index is read again below because the callback is what gives the piece one; it must
      // not return with the index still negative.
      if (FDataMod.ThumbnailIndex(piece) < 0) FMakeThumbnails(*piece);
      return FDataMod.Images(piece->ClassType(), FIconSize)[FDataMod.ThumbnailIndex(piece)];
    }
    default:
      return {};
  }
}
