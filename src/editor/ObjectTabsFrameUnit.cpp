// The piece browser frame: tab bar, category and name filters, view modes and the list itself.
#include "ObjectTabsFrameUnit.h"

#include <QActionGroup>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTabBar>
#include <QToolButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "DataUnit.h"
#include "ErrorGuard.h"
#include "GameHost.h"
#include "GameProjects.h"
#include "GameUnits.h"
#include "PieceListModel.h"
#include "PieceThumbnails.h"

// The order must match the cases of TabClass: tabs are added in this order, and a tab's index
// picks its piece class.
const char* const TObjectTabs::STabCaptions[4] = {"Map Tiles", "Map Objects", "Minions", "Heroes"};

namespace {

// An index outside the four tabs, such as the -1 of an empty tab bar, gives nullptr, and
// TabBarTabSelected then keeps the class it had.
TMapPieceClass TabClass(int AIndex) {
  switch (AIndex) {
    case 0: return TMapTile::ClassInfo();
    case 1: return TMapObject::ClassInfo();
    case 2: return TMinion::ClassInfo();
    case 3: return THero::ClassInfo();
    default: return nullptr;
  }
}

}  // namespace

// Creates all the controls before connecting them, so the currentChanged that Qt emits for the
// first tab added does not reach a handler while the list and model are still missing. The call at
// the end loads that first tab instead.
TObjectTabs::TObjectTabs(TDataMod& ADataMod, QWidget* AParent)
    : QWidget(AParent), FDataMod(ADataMod), FPieceClass(TMapTile::ClassInfo()) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);

  TabBar = new QTabBar(this);
  TabBar->setObjectName("TabBar");
  TabBar->setExpanding(false);
  TabBar->setDrawBase(false);
  TabBar->setUsesScrollButtons(false);  // the four tabs always show whole
  for (const char* caption : STabCaptions) TabBar->addTab(tr(caption));
  layout->addWidget(TabBar);

  auto* filterRow = new QHBoxLayout;
  Label1 = new QLabel(tr("Cat Filter:"), this);
  filterRow->addWidget(Label1);
  ComboCat = new QComboBox(this);
  ComboCat->setObjectName("ComboCat");
  ComboCat->setEditable(false);
  filterRow->addWidget(ComboCat, 1);
  layout->addLayout(filterRow);

  auto* toolRow = new QHBoxLayout;
  EditFilter = new QLineEdit(this);
  EditFilter->setObjectName("EditFilter");
  EditFilter->setPlaceholderText(tr("Filter by name"));
  EditFilter->setClearButtonEnabled(true);
  toolRow->addWidget(EditFilter, 1);
  ToolButton1 = new QToolButton(this);
  ToolButton1->setText(tr("Item View"));
  ToolButton1->setPopupMode(QToolButton::InstantPopup);
  ToolButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  PopupSize = new QMenu(ToolButton1);
  auto* sizes = new QActionGroup(PopupSize);
  sizes->setExclusive(true);
  // The number goes to SetViewMode as the icon size. 0 means the list, which uses pictures of 16
  // pixels like the small icons but is laid out differently.
  const std::pair<const char*, int> modes[] = {{"Small Icons", 16}, {"Normal Icons", 32}, {"Large Icons", 64}, {"List", 0}};
  for (const auto& [caption, size] : modes) {
    QAction* action = PopupSize->addAction(tr(caption));
    action->setCheckable(true);
    sizes->addAction(action);
    const int iconSize = size;
    ConnectGuarded(action, &QAction::triggered, this, [this, iconSize] { SetViewMode(iconSize); });
  }
  ToolButton1->setMenu(PopupSize);
  toolRow->addWidget(ToolButton1);
  layout->addLayout(toolRow);

  FModel = new TPieceListModel(FDataMod, [this](TMapPiece& piece) { BuildThumbnails(piece); }, this);
  ListView = new QListView(this);
  ListView->setObjectName("ListView");
  ListView->setModel(FModel);
  ListView->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Entries are measured by the first one (all are alike): a long list lays out without cutting pictures.
  ListView->setUniformItemSizes(true);
  ListView->setResizeMode(QListView::Adjust);
  ListView->setMovement(QListView::Static);
  layout->addWidget(ListView, 1);

  Panel2 = new QLabel(this);
  Panel2->setObjectName("Panel2");
  layout->addWidget(Panel2);

  ConnectGuarded(TabBar, &QTabBar::currentChanged, this, [this](int index) { CurrentTabChanged(index); });
  // activated fires only when the user picks an entry, not on setCurrentIndex, so code that
  // changes the category must refresh the list itself.
  ConnectGuarded(ComboCat, &QComboBox::activated, this, [this](int) { ComboCatSelect(); });
  ConnectGuarded(EditFilter, &QLineEdit::textChanged, this, [this](const QString&) { RefreshList(SelectedPiece()); });
  connect(ListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { emit ListViewSelectItem(); });
  // Mouse events of a scroll area arrive at its viewport, so a filter on ListView itself would
  // miss the clicks.
  ListView->viewport()->installEventFilter(this);

  // Loaded: normal icons, the first tab.
  FIconSize = 32;
  TabBarTabSelected(TabBar->currentIndex());
}

// The bar has already switched when this runs, so a refusal by OnTabSelecting must switch it back
// to FCurrentTab. That emits currentChanged again, and FRevertingTab makes the nested call return
// at once. FCurrentTab changes only after consent, so it still names the old tab when it is
// needed; with no OnTabSelecting set, each switch passes.
void TObjectTabs::CurrentTabChanged(int AIndex) {
  if (FRevertingTab) return;
  if (OnTabSelecting && !OnTabSelecting()) {
    FRevertingTab = true;
    TabBar->setCurrentIndex(FCurrentTab);
    FRevertingTab = false;
    return;
  }
  FCurrentTab = AIndex;
  TabBarTabSelected(AIndex);
  emit TabSelected(AIndex);
}

// Categories come before the list, because RefreshList reads the chosen category from ComboCat.
// The old tab's category would otherwise be looked up among the new class's pieces.
void TObjectTabs::TabBarTabSelected(int AIndex) {
  if (TMapPieceClass pieceClass = TabClass(AIndex)) FPieceClass = pieceClass;
  ApplyViewMode();
  RefreshCategories(nullptr);
  RefreshList(nullptr);
}

void TObjectTabs::ComboCatSelect() { RefreshList(nullptr); }

void TObjectTabs::SetViewMode(int AIconSize) {
  FIconSize = AIconSize;
  ApplyViewMode();
}

// Brings the model and the view to FIconSize together: the model needs the picture and entry
// sizes, the view the grid and flow. It can be repeated freely, and RefreshList runs it each time.
void TObjectTabs::ApplyViewMode() {
  // Any size other than 64 or 32 falls back to 16, which covers the list's 0.
  const int side = FIconSize == 64 ? 64 : FIconSize == 32 ? 32 : 16;
  FModel->SetIconSize(side);
  ListView->setIconSize(QSize(side, side));
  if (FIconSize >= 32) {
    // Icons: pictures above captions in a grid.
    ListView->setViewMode(QListView::IconMode);
    // The extra width and height make room for the caption. Pictures of 32 pixels get cells of 88
    // by 66 and entries of 84 by 62, which leaves 4 pixels between neighbours.
    const QSize cell(side + 56, side + 34);
    ListView->setGridSize(cell);
    FModel->SetItemSize(cell - QSize(4, 4));
    ListView->setWordWrap(true);
  } else {
    ListView->setViewMode(QListView::ListMode);
    // An empty size turns the grid off; rows would otherwise keep the large cells of an icon mode.
    ListView->setGridSize(QSize());
    FModel->SetItemSize(QSize());
    ListView->setWordWrap(false);
    // Small icons run in rows across, the list runs down.
    ListView->setFlow(FIconSize == 16 ? QListView::LeftToRight : QListView::TopToBottom);
    ListView->setWrapping(FIconSize == 16);
  }
  // Qt's icon mode moves entries freely by default; Static keeps them where the layout puts them.
  ListView->setMovement(QListView::Static);
}

// Hands out pointers to lists that FDataMod returns by reference, so the caller must not delete
// them.
void TObjectTabs::GetImageLists(TMapPieceClass AClass, TThumbnailList*& ASmall, TThumbnailList*& ANormal,
                                TThumbnailList*& ALarge) const {
  ASmall = &FDataMod.Images(AClass, 16);
  ANormal = &FDataMod.Images(AClass, 32);
  ALarge = &FDataMod.Images(AClass, 64);
}

// With a piece, its own class and category decide and AText is ignored; without one, the current
// tab's class and AText do. The first category equal to the wanted one, ignoring ASCII case, is
// selected; if there is none, the box ends with no current entry.
void TObjectTabs::FillCategories(QComboBox* ABox, const TMapPiece* APiece, const std::string& AText) const {
  const TMapPieceClass pieceClass = APiece ? APiece->ClassType() : FPieceClass;
  const std::string wanted = APiece ? APiece->Category() : AText;
  ABox->clear();
  int selected = -1;
  for (const std::string& category : GameHost().Project->GetCategories(pieceClass)) {
    // Read before addItem, count() is the index the new entry is about to get.
    if (selected < 0 && AsciiSameText(category, wanted)) selected = ABox->count();
    ABox->addItem(QString::fromStdString(category));
  }
  // Needed for -1 as well: Qt makes the first entry added to an empty box current, which would
  // pass for a match.
  ABox->setCurrentIndex(selected);
  // An editable box keeps showing the wanted text even when no entry matches it.
  if (ABox->isEditable() && selected < 0) ABox->setEditText(QString::fromStdString(wanted));
}

void TObjectTabs::RefreshCategories(const TMapPiece* APiece) {
  FillCategories(ComboCat, APiece, std::string());
  // No entry matched, so the first category is taken. Setting it in code does not emit activated,
  // hence the direct call to refresh the list.
  if (ComboCat->currentIndex() < 0 && ComboCat->count() > 0) {
    ComboCat->setCurrentIndex(0);
    ComboCatSelect();
  }
}

// Takes the pieces of one class in the category ComboCat shows, drops those the name filter
// rejects, hands the rest to the model and selects APiece if it has a row there. A piece from
// another category gets no row, so call RefreshCategories with it first.
void TObjectTabs::RefreshList(const TMapPiece* APiece) {
  const TMapPieceClass pieceClass = APiece ? APiece->ClassType() : FPieceClass;
  ApplyViewMode();
  TNamedObjectList temp(true, false, true);
  GameHost().Project->GetPiecesByCategory(pieceClass, ComboCat->currentText().toStdString(), temp);
  QString filter = EditFilter->text().trimmed();
  const auto passes = [&filter](const TMapPiece* piece) {
    return filter.isEmpty() || QString::fromStdString(piece->Name()).contains(filter, Qt::CaseInsensitive);
  };
  // The piece to select must be seen: a name filter that hides it is cleared.
  if (APiece && temp.HasObject(APiece) && !passes(APiece)) {
    // Clearing emits textChanged, which would start a second RefreshList inside this one; the
    // blocker holds it back until the block ends.
    const QSignalBlocker blocker(EditFilter);
    EditFilter->clear();
    filter.clear();
  }
  std::vector<TMapPiece*> pieces;
  pieces.reserve(static_cast<size_t>(temp.Count()));
  for (TNamedObject* object : temp) {
    // The cast is unchecked and relies on GetPiecesByCategory filling the list with pieces only.
    auto* piece = static_cast<TMapPiece*>(object);
    if (passes(piece)) pieces.push_back(piece);
  }
  FModel->SetPieces(std::move(pieces));
  const int row = FModel->RowOf(APiece);
  if (row >= 0) {
    const QModelIndex index = FModel->index(row);
    ListView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    ListView->scrollTo(index);
  }
  // Counts the whole class, across categories and whatever the filter, so 12 rows out of 40 tiles
  // read "12 of 40 pieces".
  const int total = GameHost().Project->GetPieceList(pieceClass)->Count();
  Panel2->setText(FModel->rowCount() == total ? tr("%n piece(s)", "", total)
                                              : tr("%1 of %2 pieces").arg(FModel->rowCount()).arg(total));
}

// Cuts all three sizes at once and stores them on both paths. An exception from one picture stops
// here, so the rest of the list can still be shown.
void TObjectTabs::BuildThumbnails(const TMapPiece& APiece) {
  TPieceThumbnails thumbnails;
  try {
    thumbnails = MakePieceThumbnails(APiece);
  } catch (const std::exception&) {
    // A picture that cannot be cut is shown like a missing one.
    thumbnails = MakeThumbnails(nullptr);
  }
  FDataMod.SetThumbnails(APiece, QPixmap::fromImage(thumbnails.Small), QPixmap::fromImage(thumbnails.Normal),
                         QPixmap::fromImage(thumbnails.Large));
}

// Returns nullptr when nothing is selected. Single selection means the first index is the only
// one.
TMapPiece* TObjectTabs::SelectedPiece() const {
  const QModelIndexList selected = ListView->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? nullptr : FModel->Piece(selected.first().row());
}

QString TObjectTabs::TabCaption() const { return TabBar->tabText(TabBar->currentIndex()); }

void TObjectTabs::ClearList() { FModel->Clear(); }

// The model is filled with bare pointers, so a piece should be taken out here before it is
// deleted.
void TObjectTabs::ForgetPiece(const TMapPiece* APiece) { FModel->RemovePiece(APiece); }

bool TObjectTabs::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // A click beside the entries clears the selection; the pages hear of both kinds of click.
  if (AWatched == ListView->viewport() && AEvent->type() == QEvent::MouseButtonRelease) emit ListViewClick();
  // The event is only observed and then passed on, so the list still handles the release itself.
  return QWidget::eventFilter(AWatched, AEvent);
}
