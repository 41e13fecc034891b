#pragma once
// The piece browser: the pieces of one class of the open project (tiles, objects, minions or heroes)
// as a list with thumbnails, narrowed by category and by a name filter. The map page and the pieces
// page each have one; both share the data module's thumbnails, so a picture is cut once per piece.
#include <functional>
#include <string>

#include <QWidget>

#include "GameBase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QTabBar;
class QToolButton;
class TDataMod;
class TPieceListModel;

class TObjectTabs : public QWidget {
  Q_OBJECT
public:
  TObjectTabs(TDataMod& ADataMod, QWidget* AParent = nullptr);

  // The tab captions, by tab index: "Map Tiles", "Map Objects", "Minions", "Heroes".
  static const char* const STabCaptions[4];

  TMapPieceClass PieceClass() const { return FPieceClass; }
  // 0 (list), 16 (small icons), 32 (normal icons) or 64 (large icons).
  int IconSize() const { return FIconSize; }

  // The tab was selected: its class, the view mode, the categories with the first one chosen, the list.
  void TabBarTabSelected(int AIndex);
  void ComboCatSelect();
  // "Small Icons", "Normal Icons", "Large Icons", "List".
  void SetViewMode(int AIconSize);
  void ApplyViewMode();

  // The class's 16, 32 and 64 pixel lists of the data module (classes outside the four are refused).
  void GetImageLists(TMapPieceClass AClass, class TThumbnailList*& ASmall, TThumbnailList*& ANormal,
                     TThumbnailList*& ALarge) const;
  // Box's items := the categories of Piece's class (or of the browser's when Piece is nil), with Piece's
  // category selected, or Text when Piece is nil (letter case ignored; none selected when absent).
  void FillCategories(QComboBox* ABox, const TMapPiece* APiece, const std::string& AText) const;
  // The filter's categories for Piece (or the browser's class); the first is chosen when Piece's is absent.
  void RefreshCategories(const TMapPiece* APiece);
  // Refills the list from the catalog of Piece's class (or the browser's) with the chosen category and
  // the name filter; Piece becomes the selected entry.
  void RefreshList(const TMapPiece* APiece);
  // Cuts the piece's three thumbnails from its picture into the data module (replacing its old ones).
  void BuildThumbnails(const TMapPiece& APiece);

  // The piece of the selected entry, or nullptr.
  TMapPiece* SelectedPiece() const;
  // The caption of the selected tab.
  QString TabCaption() const;
  // Empties the list (another project is about to replace the catalogs).
  void ClearList();
  // The piece is about to be freed: its entry goes.
  void ForgetPiece(const TMapPiece* APiece);

  // Asked before the tab changes; the change is refused when it answers false.
  std::function<bool()> OnTabSelecting;

  QTabBar* TabBar = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* ComboCat = nullptr;
  QLineEdit* EditFilter = nullptr;
  QToolButton* ToolButton1 = nullptr;
  QMenu* PopupSize = nullptr;
  QListView* ListView = nullptr;
  QLabel* Panel2 = nullptr;

signals:
  // After the browser has handled a tab change.
  void TabSelected(int AIndex);
  // The selected entry changed (also when the list selects it).
  void ListViewSelectItem();
  // The list was clicked, on an entry or beside them.
  void ListViewClick();

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void CurrentTabChanged(int AIndex);

  TDataMod& FDataMod;
  TPieceListModel* FModel = nullptr;
  TMapPieceClass FPieceClass;
  int FIconSize = 32;
  int FCurrentTab = 0;
  bool FRevertingTab = false;
};
